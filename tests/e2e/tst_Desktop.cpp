// SPDX-License-Identifier: MIT
// The real program as a desktop session sees it: scaled up by QT_SCALE_FACTOR,
// with its console watched through ordinary use, closed by the window
// manager's message, and named and pictured to a task bar by its window's
// properties. A private X server big enough for the doubled window, no window
// manager, xdotool to drive, screenshots and the X protocol to read back.

#include "ProgramOnScreen.h"
#include "SurfaceInk.h"
#include "XConnection.h"

#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ink::describe;

constexpr int Doubled = 2;

// What the program is told about scaling comes from the test alone.
const char* const ScalingVariables[] = {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                                        "QT_ENABLE_HIGHDPI_SCALING", "QT_USE_PHYSICAL_DPI",
                                        "QT_FONT_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY"};

// What the window showed once painted, at one scale.
struct Shown {
    QRect geometry; // of the window, on the screen
    QImage client;
};

} // namespace

class Desktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void scaledWindowIsTwiceAsLarge();
    void scaledTextIsTwiceAsLarge_data();
    void scaledTextIsTwiceAsLarge();
    void scaledSurfaceIsItsPixelsDoubled();

    void consoleStaysQuietThroughUse();

    void windowIsNamedAfterTheProgram_data();
    void windowIsNamedAfterTheProgram();
    void windowCarriesTheIcon();

    void customColoursLeaveNoFileBehind();
    void customColoursOfOtherProgramsAreNotShown();
    void qtOptionsChangeNothing_data();
    void qtOptionsChangeNothing();
    void boxRefusesDropsFromOtherPrograms();
    void pasteNeverWaitsForTheClipboard_data();
    void pasteNeverWaitsForTheClipboard();

private:
    bool startProgram(int scale, const QProcessEnvironment& extra = {},
                      const QStringList& arguments = {});
    bool waitUntilPainted();
    Shown shownAt(int scale);

    bool click(QPoint client);
    bool cancelColourDialog();

    ProgramOnScreen program_;
    Shown one_, two_;
};

// A driving step that can fail; the helper has put the reason in failure().

void Desktop::initTestCase()
{
    // The doubled window must fit on the screen.
    const QString missing = missingPrerequisite(
        (QSize(ClientOrigin.x(), ClientOrigin.y()) + ClientSize) * Doubled);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // The scaled checks compare one run at each scale.
    one_ = shownAt(1);
    QVERIFY2(!one_.client.isNull(), qPrintable(program_.failure()));
    two_ = shownAt(Doubled);
    QVERIFY2(!two_.client.isNull(), qPrintable(program_.failure()));
}

// A failed check leaves what it looked at beside the test: the screen if
// the program still runs, else the two windows the scaled checks compare.
void Desktop::cleanup()
{
    if (QTest::currentTestFailed()) {
        if (program_.process().state() != QProcess::NotRunning) {
            grab().save(failurePicture());
        } else {
            one_.client.save(failurePicture("at-scale-1"));
            two_.client.save(failurePicture("at-scale-2"));
        }
        qInfo("pictures saved to %s", qPrintable(failurePicture("*")));
    }
    program_.stop();
}

// Starts the program at `scale` with the test's environment and `extra`, and
// `arguments`, and waits until its window is painted.
bool Desktop::startProgram(int scale, const QProcessEnvironment& extra,
                           const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : ScalingVariables)
        env.remove(variable);
    env.insert("QT_SCALE_FACTOR", QString::number(scale));
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    // Parked where it touches no window, the pointer highlights nothing.
    const QPoint parked
        = QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(10, 10);
    return program_.xdo(moveArgs(parked)) && program_.start(env, scale, arguments)
        && waitUntilPainted();
}

// The window is mapped before it is painted: wait until every text shows.
bool Desktop::waitUntilPainted()
{
    QImage shot;
    if (waitFor(
            [&](const QImage& s) {
                const QImage client = clientOf(s, program_.scale());
                return std::all_of(std::begin(TextAreas), std::end(TextAreas),
                                   [&](const TextArea& area) {
                                       return !ink::inkBox(client,
                                                           scaled(area.rect, program_.scale()),
                                                           ink::isTextInk)
                                                   .isEmpty();
                                   });
            },
            &shot, 10000))
        return true;
    return program_.fail(QStringLiteral("the window at scale %1 was never painted")
                             .arg(program_.scale()));
}

// A run at `scale` started, looked at and stopped; a null picture on failure.
Shown Desktop::shownAt(int scale)
{
    Shown shown;
    if (!startProgram(scale))
        return shown;
    QString geometry;
    if (!program_.xdo({"getwindowgeometry", "--shell", program_.windowId()}, &geometry))
        return shown;
    const auto number = [&](const char* name) {
        const QRegularExpression line(QStringLiteral("^%1=(\\d+)$").arg(QLatin1String(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(geometry).captured(1).toInt();
    };
    shown.geometry = QRect(number("X"), number("Y"), number("WIDTH"), number("HEIGHT"));
    const QImage client = clientOf(grab(), program_.scale());
    if (program_.stop())
        shown.client = client;
    return shown;
}

bool Desktop::click(QPoint client)
{
    return program_.click(screenOfClient(client, program_.scale()));
}

// Opens the colour dialog and closes it with Escape once it has the
// keyboard focus.
bool Desktop::cancelColourDialog()
{
    return click(Button1.center()) && program_.waitForColourDialogFocus()
        && program_.xdo({"key", "Escape"}) && program_.waitUntilColourDialogCloses("Escape");
}

void Desktop::scaledWindowIsTwiceAsLarge()
{
    const QRect expected = scaled(one_.geometry, Doubled);
    QVERIFY2(two_.geometry == expected,
             qPrintable(QStringLiteral("at scale 2 the window is %1; at scale 1 it is %2")
                            .arg(describe(two_.geometry), describe(one_.geometry))));
}

void Desktop::scaledTextIsTwiceAsLarge_data()
{
    QTest::addColumn<QRect>("area");
    for (const TextArea& area : TextAreas)
        QTest::newRow(area.name) << area.rect;
}

// Text drawn for the doubled window covers twice the width and twice the
// height it covers at scale 1, in the same place. Fonts are hinted for their
// size, so the doubled text may be off by a few pixels, never by half.
void Desktop::scaledTextIsTwiceAsLarge()
{
    QFETCH(QRect, area);
    const QRect once = ink::inkBox(one_.client, area, ink::isTextInk);
    const QRect twice = ink::inkBox(two_.client, scaled(area, Doubled), ink::isTextInk);
    const QRect expected = scaled(once, Doubled);
    const auto sizeNear = [](int shown, int wanted) {
        return std::abs(shown - wanted) <= std::max(4, wanted / 10);
    };
    const auto placeNear = [](int shown, int wanted) { return std::abs(shown - wanted) <= 6; };
    QVERIFY2(!once.isEmpty(), "no text at scale 1");
    QVERIFY2(sizeNear(twice.width(), expected.width())
                 && sizeNear(twice.height(), expected.height())
                 && placeNear(twice.left(), expected.left())
                 && placeNear(twice.top(), expected.top()),
             qPrintable(QStringLiteral("at scale 2 the text covers %1, not about %2 (%3 doubled)")
                            .arg(describe(twice), describe(expected), describe(once))));
}

// The surface is one picture enlarged as a whole: at scale 2 each of its
// pixels is a 2x2 block of one colour, the blocks make up exactly what it
// shows at scale 1, and the window's background starts right after them.
void Desktop::scaledSurfaceIsItsPixelsDoubled()
{
    const QRect surface = scaled(SurfaceInClient, Doubled);
    const QImage twice = two_.client.copy(surface);
    const QString uneven = ink::unevenBlock(twice, Doubled);
    QVERIFY2(uneven.isEmpty(), qPrintable(uneven));
    const QImage once = one_.client.copy(SurfaceInClient);
    const std::optional<QPoint> changed
        = ink::firstDifference(ink::shrunk(twice, Doubled), once);
    QVERIFY2(!changed,
             qPrintable(QStringLiteral("the doubled surface's pixel %1 is not the one shown at "
                                       "scale 1")
                            .arg(describe(changed.value_or(QPoint())))));

    const QRgb background = ink::rgbAt(two_.client, BackgroundInClient * Doubled);
    for (QPoint p : aroundSurface(Doubled))
        QVERIFY2(ink::rgbAt(two_.client, p) == background,
                 qPrintable(QStringLiteral("%1 next to the doubled surface at client %2")
                                .arg(describe(ink::rgbAt(two_.client, p)), describe(p))));
}

// Ordinary use in a session like a desktop's (a private runtime folder, a
// fresh configuration folder) writes nothing to either stream, and closing
// the window the way a window manager does ends the program with 0.
void Desktop::consoleStaysQuietThroughUse()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
    QProcessEnvironment session;
    session.insert("XDG_RUNTIME_DIR", runtime.path());
    program_.process().setProcessChannelMode(QProcess::SeparateChannels);
    STEP(startProgram(1, session));

    STEP(program_.setRandomMode(false));
    for (Tool tool : {Tool::Line, Tool::Squares, Tool::Ellipses}) {
        STEP(program_.chooseTool(tool));
        STEP(program_.dragOnSurface({{40, 60}, {200, 90}, {380, 200}}));
        STEP(program_.dragOnSurface({{500, 300}, {650, 120}, {800, 250}}));
    }
    STEP(program_.setRandomMode(true));
    STEP(program_.dragOnSurface({{100, 300}, {300, 340}}));
    STEP(click(Button2.center()));
    STEP(cancelColourDialog());
    STEP(click(Edit1.center()));
    STEP(program_.xdo({"type", "58"}));
    STEP(program_.xdo({"key", "BackSpace", "Tab"}));

    XConnection x;
    QVERIFY2(x.isOpen(), "cannot connect to the X server");
    x.askToClose(program_.windowId().toUInt());
    const QString fault = faultInEnding(program_.process());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void Desktop::windowIsNamedAfterTheProgram_data()
{
    // WM_CLASS holds two NUL-terminated strings: instance, then class.
    const QByteArray program
        = QFileInfo(qEnvironmentVariable("KRESLIVO_BINARY")).fileName().toUtf8();
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("class") << QByteArray("WM_CLASS") << program + '\0' + program + '\0';
    // The caption alone, with no application name added by Qt.
    QTest::newRow("title") << QByteArray("_NET_WM_NAME") << QByteArray(Unit1Layout::Caption);
    QTest::newRow("title for old task bars") << QByteArray("WM_NAME") << QByteArray(Unit1Layout::Caption);
}

// Task bars group windows by their class and match them to the desktop
// entry through it (StartupWMClass); they show the title as it is.
void Desktop::windowIsNamedAfterTheProgram()
{
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, expected);
    STEP(startProgram(1));
    XConnection x;
    QVERIFY2(x.isOpen(), "cannot connect to the X server");
    QCOMPARE(x.property(program_.windowId().toUInt(), property.constData()), expected);
}

// _NET_WM_ICON: one picture for each size drawn for the desktop, each with
// something opaque in it.
void Desktop::windowCarriesTheIcon()
{
    QFile sizesFile(QStringLiteral(KRESLIVO_ICON_SIZES));
    QVERIFY2(sizesFile.open(QIODevice::ReadOnly), qPrintable(sizesFile.errorString()));
    QList<int> drawn;
    for (const QByteArray& size : sizesFile.readAll().simplified().split(' '))
        drawn << size.toInt();
    std::sort(drawn.begin(), drawn.end());

    STEP(startProgram(1));
    XConnection x;
    QVERIFY2(x.isOpen(), "cannot connect to the X server");
    // The icon is set once the window is first drawn.
    QByteArray value;
    QTRY_VERIFY2_WITH_TIMEOUT(
        !(value = x.property(program_.windowId().toUInt(), "_NET_WM_ICON")).isEmpty(),
        "the window has no icon", 5000);
    // For each picture: its width, its height, then width x height ARGB
    // pixels, all 32-bit items.
    const auto* items = reinterpret_cast<const quint32*>(value.constData());
    const qsizetype count = value.size() / 4;
    QList<int> carried;
    for (qsizetype i = 0; i + 2 <= count;) {
        const quint32 width = items[i], height = items[i + 1];
        const qsizetype pixels = qsizetype(width) * height;
        QVERIFY2(width == height && i + 2 + pixels <= count,
                 qPrintable(QStringLiteral("a %1x%2 picture in %3 items")
                                .arg(width)
                                .arg(height)
                                .arg(count - i - 2)));
        const quint32* first = items + i + 2;
        QVERIFY2(std::any_of(first, first + pixels, [](quint32 argb) { return qAlpha(argb) > 0; }),
                 qPrintable(QStringLiteral("the %1x%1 picture is all transparent").arg(width)));
        carried << int(width);
        i += 2 + pixels;
    }
    std::sort(carried.begin(), carried.end());
    QCOMPARE(carried, drawn);
}

namespace {

// A colour the dialog shows nowhere of its own: neither a basic colour nor
// one of its spectrum, which lies at full value.
constexpr QRgb Distinct = qRgb(0x12, 0x34, 0x56);

// Files under `folder` and below, hidden ones included.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// How many pixels of `colour` the window with the keyboard focus shows: a
// dialog, read by itself, since it shows as black on the root window here.
qsizetype pixelsInFocusedWindow(QRgb colour)
{
    QProcess focused;
    focused.start("xdotool", {"getwindowfocus"});
    if (!focused.waitForFinished(5000))
        return -1;
    const WId window = focused.readAllStandardOutput().trimmed().toULong();
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window).toImage()
                             .convertToFormat(QImage::Format_RGB32);
    qsizetype count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            count += ink::rgbAt(shown, {x, y}) == colour;
    return count;
}

// A window of the test's own, standing for another program: pressed, it
// drags its text out as a move, as an editor does.
class DragSource : public QRasterWindow {
public:
    std::optional<Qt::DropAction> result;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
    }
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setText(QStringLiteral("precious text"));
        QDrag drag(this);
        drag.setMimeData(data);
        result = drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }
};

} // namespace

// A custom colour added in the dialog and confirmed, and the window closed
// as a window manager closes it: nothing is left in the home and XDG folders
// the program was given.
void Desktop::customColoursLeaveNoFileBehind()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment session;
    for (const char* folder : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                               "XDG_RUNTIME_DIR"}) {
        const QString path = root.filePath(QString::fromLatin1(folder).toLower());
        QVERIFY(QDir().mkpath(path));
        session.insert(folder, path);
    }
    QVERIFY(QFile::setPermissions(session.value("XDG_RUNTIME_DIR"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner));
    const QString config = program_.configHome();
    QVERIFY(!config.isEmpty());
    program_.process().setProcessChannelMode(QProcess::SeparateChannels);
    STEP(startProgram(1, session));
    STEP(click(Button1.center()));
    STEP(program_.waitForColourDialogFocus());
    // Alt+H: the HTML box; Alt+A: "Add to Custom Colors".
    STEP(program_.xdo({"key", "alt+h"}));
    STEP(program_.xdo({"type", "#123456"}));
    STEP(program_.xdo({"key", "alt+a"}));
    QTRY_VERIFY2(pixelsInFocusedWindow(Distinct) > 0, "the custom colour was not added");
    STEP(program_.xdo({"key", "Return"}));
    STEP(program_.waitUntilColourDialogCloses("Return"));
    XConnection x;
    QVERIFY2(x.isOpen(), "cannot connect to the X server");
    x.askToClose(program_.windowId().toUInt());
    const QString fault = faultInEnding(program_.process());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // With no session bus, D-Bus may start one and note it under ~/.dbus:
    // that is the desktop's, not the program's.
    QStringList left = filesUnder(root.path()) + filesUnder(config);
    const QString busNotes = root.filePath("home/.dbus/");
    left.removeIf([&](const QString& file) { return file.startsWith(busNotes); });
    QVERIFY2(left.isEmpty(), qPrintable("the program left " + left.join(", ")));
}

// Custom colours another Qt program saved in the user's shared settings
// stay out of the dialog.
void Desktop::customColoursOfOtherProgramsAreNotShown()
{
    const QString config = program_.configHome();
    QVERIFY(!config.isEmpty());
    QFile settings(QDir(config).filePath("QtProject.conf"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Qt]\n");
    for (int i = 0; i < 16; ++i)
        settings.write(QStringLiteral("customColors\\%1=%2\n").arg(i).arg(Distinct).toLatin1());
    settings.close();

    STEP(startProgram(1));
    STEP(click(Button1.center()));
    STEP(program_.waitForColourDialogFocus());
    const qsizetype saved = pixelsInFocusedWindow(Distinct);
    QVERIFY2(saved == 0,
             qPrintable(QStringLiteral("%1 pixels of the saved custom colour in the dialog")
                            .arg(saved)));
    STEP(program_.xdo({"key", "Escape"}));
    STEP(program_.waitUntilColourDialogCloses("Escape"));
}

void Desktop::qtOptionsChangeNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("-reverse") << QStringList{"-reverse"};
    QTest::newRow("-qwindowtitle") << QStringList{"-qwindowtitle", "Hello"};
    QTest::newRow("-geometry") << QStringList{"-geometry", "400x300+10+10"};
    QTest::newRow("-style") << QStringList{"-style", "windows"};
    QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "%stylesheet%"};
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen"};
}

// Qt's own options on the command line leave the window as it is without
// them: its caption, place, size and every pixel but the random digit.
void Desktop::qtOptionsChangeNothing()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile styleSheet(folder.filePath("red.qss"));
    QVERIFY(styleSheet.open(QIODevice::WriteOnly));
    styleSheet.write("QWidget { background: #ff0000; }\n");
    styleSheet.close();
    arguments.replaceInStrings("%stylesheet%", styleSheet.fileName());

    // start() finds the window by its caption.
    STEP(startProgram(1, {}, arguments));
    QString geometry;
    STEP(program_.xdo({"getwindowgeometry", "--shell", program_.windowId()}, &geometry));
    QVERIFY2(geometry.contains(QStringLiteral("X=%1\nY=%2\nWIDTH=%3\nHEIGHT=%4")
                                   .arg(one_.geometry.x())
                                   .arg(one_.geometry.y())
                                   .arg(one_.geometry.width())
                                   .arg(one_.geometry.height())),
             qPrintable("the window lies at " + geometry.simplified()));
    QImage shown = clientOf(grab());
    QImage plain = one_.client;
    QPainter(&shown).fillRect(Edit1, Qt::black);
    QPainter(&plain).fillRect(Edit1, Qt::black);
    const std::optional<QPoint> changed = ink::firstDifference(shown, plain);
    QVERIFY2(!changed, qPrintable(QStringLiteral("the client differs at %1")
                                      .arg(describe(changed.value_or(QPoint())))));
}

// A drop on the thickness box from another program is refused, so the
// program it came from keeps its text.
void Desktop::boxRefusesDropsFromOtherPrograms()
{
    DragSource source;
    source.setGeometry(400, 900, 200, 100);
    source.show();
    QVERIFY(QTest::qWaitForWindowExposed(&source));
    STEP(startProgram(1));

    const QPoint from = source.geometry().center();
    const QPoint to = screenOfClient(Edit1.center());
    QStringList args = moveArgs(from) << "mousedown" << "1";
    for (int step = 1; step <= 10; ++step)
        args << "sleep" << "0.05" << moveArgs(from + (to - from) * step / 10);
    args << "sleep" << "0.3" << "mouseup" << "1";
    QProcess xdotool; // not waited for: the drag runs in this process's loop
    xdotool.start("xdotool", args);
    QTRY_VERIFY2_WITH_TIMEOUT(source.result.has_value(), "the drag never ended", 10000);
    xdotool.waitForFinished(5000);
    QVERIFY2(*source.result == Qt::IgnoreAction,
             qPrintable(QStringLiteral("the box took the drop (action %1)").arg(*source.result)));
}

void Desktop::pasteNeverWaitsForTheClipboard_data()
{
    QTest::addColumn<QString>("paste"); // xdotool, with the box focused
    QTest::addColumn<bool>("menu"); // opens the box's menu, closed with Escape
    QTest::newRow("Ctrl+V") << "key ctrl+v" << false;
    QTest::newRow("Shift+Insert") << "key shift+Insert" << false;
    QTest::newRow("middle click") << "click 2" << false;
    QTest::newRow("the menu, opened and closed") << "key Menu" << true;
}

// The clipboard and the selection belong to a program that never answers.
// Pasting into the box asks it for nothing, so the window goes on at once:
// a stroke right after the paste shows well within the time the window
// would wait for an answer (five seconds each time).
void Desktop::pasteNeverWaitsForTheClipboard()
{
    QFETCH(QString, paste);
    QFETCH(bool, menu);
    STEP(startProgram(1));
    STEP(program_.chooseToolWithSteadyPen(Tool::Line));
    STEP(click(Edit1.center()));
    XConnection hung;
    QVERIFY2(hung.isOpen(), "cannot connect to the X server");
    hung.ownSelectionWithoutAnswering("CLIPBOARD");
    hung.ownSelectionWithoutAnswering("PRIMARY");

    const int windows = program_.visibleWindows();
    STEP(program_.xdo(paste.split(' ')));
    if (menu) {
        STEP(program_.waitForVisibleWindows(windows + 1));
        STEP(program_.xdo({"key", "Escape"}));
        STEP(program_.waitForVisibleWindows(windows));
    }
    const QList<QPoint> path = {{100, 200}, {400, 200}};
    STEP(program_.dragOnSurface(path));
    const QImage surface = program_.surfaceOnceDrawnAt({250, 200}, 2500);
    QVERIFY2(ink::isDrawnAt(surface, {250, 200}),
             "the stroke after the paste did not show within 2.5 s");
}

QTEST_MAIN(Desktop)
#include "tst_Desktop.moc"
