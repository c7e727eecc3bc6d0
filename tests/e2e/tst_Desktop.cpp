// SPDX-License-Identifier: MIT
// The real program as a desktop session sees it: scaled up by QT_SCALE_FACTOR,
// with its console watched through ordinary use, closed by the window
// manager's message, and named and pictured to a task bar by its window's
// properties. A private X server big enough for the doubled window, no window
// manager, the X desktop to drive, screenshots and the X protocol to read back.

#include "SurfaceInk.h"
#include "XConnection.h"
#include "desktops/ProgramOnDesktop.h"
#include "desktops/XDesktop.h"

#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ink::describe;

constexpr int Doubled = 2;
// The X server's screen, which holds the doubled window.
constexpr QSize ServerScreen{2560, 1600};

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

class DesktopSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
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
    bool startProgram(int scale, const QStringList& arguments = {});
    Shown shownAt(int scale);
    // The main window on the X server, in its own pixels.
    QRect serverGeometry();
    xcb_window_t mainWindow() { return desktop_.windowId(program_->windows().main); }
    bool cancelColourDialog();

    XDesktop desktop_{QStringLiteral("none")};
    // Each test's own, so that no setting one test gives it reaches the next.
    std::optional<ProgramOnDesktop> program_;
    XConnection x_;
    Shown one_, two_;
};

// A driving step that can fail; the desktop keeps the reason.
#define STEP(expr) QVERIFY2((expr), qPrintable(desktop_.failure()))

void DesktopSession::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("KRESLIVO_BINARY"),
             "KRESLIVO_BINARY must name the program");
    QVERIFY2(x_.isOpen(), "cannot connect to the X server");
    // The program's environment is the test's: what it is told about
    // scaling comes from the test alone.
    for (const char* variable : ScalingVariables)
        qunsetenv(variable);
    // The scaled checks compare one run at each scale.
    init();
    one_ = shownAt(1);
    QVERIFY2(!one_.client.isNull(), qPrintable(desktop_.failure()));
    init();
    two_ = shownAt(Doubled);
    QVERIFY2(!two_.client.isNull(), qPrintable(desktop_.failure()));
}

void DesktopSession::init()
{
    program_.emplace(desktop_);
}

// A failed check leaves what it looked at beside the test: the screen if
// the program still runs, else the two windows the scaled checks compare.
void DesktopSession::cleanup()
{
    if (QTest::currentTestFailed()) {
        if (program_->process().state() != QProcess::NotRunning) {
            x_.grab(QRect(QPoint(), ServerScreen)).save(failurePicture());
        } else {
            one_.client.save(failurePicture("at-scale-1"));
            two_.client.save(failurePicture("at-scale-2"));
        }
        qInfo("pictures saved to %s", qPrintable(failurePicture("*")));
    }
    program_->stop();
}

// Starts the program at `scale`, the desktop's whole screen its own, with
// `arguments`, and waits until its window is painted.
bool DesktopSession::startProgram(int scale, const QStringList& arguments)
{
    // Parked where it touches no window, the pointer highlights nothing.
    return desktop_.start(ServerScreen / scale, scale) && desktop_.park()
        && program_->start(scale, arguments);
}

QRect DesktopSession::serverGeometry()
{
    if (!program_->findWindows())
        return {};
    return x_.clientRect(mainWindow());
}

// A run at `scale` started, looked at and stopped; a null picture on failure.
Shown DesktopSession::shownAt(int scale)
{
    Shown shown;
    if (!startProgram(scale))
        return shown;
    shown.geometry = serverGeometry();
    if (shown.geometry.isEmpty()) {
        program_->fail("the window's place on the X server is unknown");
        return shown;
    }
    const QImage client = program_->clientShot();
    program_->stop();
    if (program_->process().state() != QProcess::NotRunning)
        program_->fail("the program did not go away");
    else
        shown.client = client;
    return shown;
}

// Opens the colour dialog and closes it with Escape once it has the
// keyboard focus.
bool DesktopSession::cancelColourDialog()
{
    return program_->openColourDialog() && desktop_.key("Escape")
        && program_->waitUntilColourDialogCloses("Escape");
}

void DesktopSession::scaledWindowIsTwiceAsLarge()
{
    const QRect expected = scaled(one_.geometry, Doubled);
    QVERIFY2(two_.geometry == expected,
             qPrintable(QStringLiteral("at scale 2 the window is %1; at scale 1 it is %2")
                            .arg(describe(two_.geometry), describe(one_.geometry))));
}

void DesktopSession::scaledTextIsTwiceAsLarge_data()
{
    QTest::addColumn<QRect>("area");
    for (const TextArea& area : TextAreas)
        QTest::newRow(area.name) << area.rect;
}

// Text drawn for the doubled window covers twice the width and twice the
// height it covers at scale 1, in the same place. Fonts are hinted for their
// size, so the doubled text may be off by a few pixels, never by half.
void DesktopSession::scaledTextIsTwiceAsLarge()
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
void DesktopSession::scaledSurfaceIsItsPixelsDoubled()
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
void DesktopSession::consoleStaysQuietThroughUse()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
    program_->setEnvironment("XDG_RUNTIME_DIR", runtime.path());
    STEP(startProgram(1));

    STEP(program_->setRandomMode(false));
    for (Tool tool : {Tool::Line, Tool::Squares, Tool::Ellipses}) {
        STEP(program_->chooseTool(tool));
        STEP(program_->dragOnSurface({{40, 60}, {200, 90}, {380, 200}}));
        STEP(program_->dragOnSurface({{500, 300}, {650, 120}, {800, 250}}));
    }
    STEP(program_->setRandomMode(true));
    STEP(program_->dragOnSurface({{100, 300}, {300, 340}}));
    STEP(program_->clickClient(Button2.center()));
    STEP(cancelColourDialog());
    STEP(program_->clickClient(Edit1.center()));
    STEP(desktop_.type("58"));
    STEP(desktop_.key("BackSpace"));
    STEP(desktop_.key("Tab"));

    STEP(program_->findWindows());
    STEP(desktop_.close(program_->windows().main));
    const QString fault = faultInEnding(program_->process());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void DesktopSession::windowIsNamedAfterTheProgram_data()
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
void DesktopSession::windowIsNamedAfterTheProgram()
{
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, expected);
    STEP(startProgram(1));
    STEP(program_->findWindows());
    QCOMPARE(x_.property(mainWindow(), property.constData()), expected);
}

// _NET_WM_ICON: one picture for each size drawn for the desktop, each with
// something opaque in it.
void DesktopSession::windowCarriesTheIcon()
{
    QFile sizesFile(QStringLiteral(KRESLIVO_ICON_SIZES));
    QVERIFY2(sizesFile.open(QIODevice::ReadOnly), qPrintable(sizesFile.errorString()));
    QList<int> drawn;
    for (const QByteArray& size : sizesFile.readAll().simplified().split(' '))
        drawn << size.toInt();
    std::sort(drawn.begin(), drawn.end());

    STEP(startProgram(1));
    STEP(program_->findWindows());
    const xcb_window_t window = mainWindow();
    // The icon is set once the window is first drawn.
    QByteArray value;
    QTRY_VERIFY2_WITH_TIMEOUT(!(value = x_.property(window, "_NET_WM_ICON")).isEmpty(),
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

// How many pixels of `colour` `window` shows: a dialog, read by itself, since
// it shows as black on the root window here.
qsizetype pixelsInWindow(xcb_window_t window, QRgb colour)
{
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
void DesktopSession::customColoursLeaveNoFileBehind()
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
    const QString config = program_->configHome();
    QVERIFY(!config.isEmpty());
    for (const QString& folder : session.keys())
        program_->setEnvironment(folder, session.value(folder));
    STEP(startProgram(1));
    STEP(program_->openColourDialog());
    const xcb_window_t dialog = desktop_.windowId(program_->windows().dialog);
    // Alt+H: the HTML box; Alt+A: "Add to Custom Colors".
    STEP(desktop_.key("alt+h"));
    STEP(desktop_.type("#123456"));
    STEP(desktop_.key("alt+a"));
    QTRY_VERIFY2(pixelsInWindow(dialog, Distinct) > 0, "the custom colour was not added");
    STEP(desktop_.key("Return"));
    STEP(program_->waitUntilColourDialogCloses("Return"));
    STEP(desktop_.close(program_->windows().main));
    const QString fault = faultInEnding(program_->process());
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
void DesktopSession::customColoursOfOtherProgramsAreNotShown()
{
    const QString config = program_->configHome();
    QVERIFY(!config.isEmpty());
    QFile settings(QDir(config).filePath("QtProject.conf"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Qt]\n");
    for (int i = 0; i < 16; ++i)
        settings.write(QStringLiteral("customColors\\%1=%2\n").arg(i).arg(Distinct).toLatin1());
    settings.close();

    STEP(startProgram(1));
    STEP(program_->openColourDialog());
    const qsizetype saved
        = pixelsInWindow(desktop_.windowId(program_->windows().dialog), Distinct);
    QVERIFY2(saved == 0,
             qPrintable(QStringLiteral("%1 pixels of the saved custom colour in the dialog")
                            .arg(saved)));
    STEP(desktop_.key("Escape"));
    STEP(program_->waitUntilColourDialogCloses("Escape"));
}

void DesktopSession::qtOptionsChangeNothing_data()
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
void DesktopSession::qtOptionsChangeNothing()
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
    STEP(startProgram(1, arguments));
    const QRect geometry = serverGeometry();
    QVERIFY2(geometry == one_.geometry,
             qPrintable(QStringLiteral("the window lies at %1, not %2")
                            .arg(describe(geometry), describe(one_.geometry))));
    QImage shown = program_->clientShot();
    QImage plain = one_.client;
    QPainter(&shown).fillRect(Edit1, Qt::black);
    QPainter(&plain).fillRect(Edit1, Qt::black);
    const std::optional<QPoint> changed = ink::firstDifference(shown, plain);
    QVERIFY2(!changed, qPrintable(QStringLiteral("the client differs at %1")
                                      .arg(describe(changed.value_or(QPoint())))));
}

// A drop on the thickness box from another program is refused, so the
// program it came from keeps its text.
void DesktopSession::boxRefusesDropsFromOtherPrograms()
{
    DragSource source;
    source.setGeometry(400, 900, 200, 100);
    source.show();
    QVERIFY(QTest::qWaitForWindowExposed(&source));
    STEP(startProgram(1));

    const QPoint from = source.geometry().center();
    const QPoint to = program_->onClient(Edit1.center());
    const auto moveArgs = [](QPoint p) {
        return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())};
    };
    QStringList args = moveArgs(from) << "mousedown" << "1";
    for (int step = 1; step <= 10; ++step)
        args << "sleep" << "0.05" << moveArgs(from + (to - from) * step / 10);
    args << "sleep" << "0.3" << "mouseup" << "1";
    // Not the desktop's steps, which wait for each event in this process's
    // loop, where the drag runs: xdotool, not waited for, drags meanwhile.
    QProcess xdotool;
    xdotool.start("xdotool", args);
    QTRY_VERIFY2_WITH_TIMEOUT(source.result.has_value(), "the drag never ended", 10000);
    xdotool.waitForFinished(5000);
    QVERIFY2(*source.result == Qt::IgnoreAction,
             qPrintable(QStringLiteral("the box took the drop (action %1)").arg(*source.result)));
}

void DesktopSession::pasteNeverWaitsForTheClipboard_data()
{
    QTest::addColumn<QString>("paste"); // keys, or "middle click" on the box
    QTest::addColumn<bool>("menu"); // opens the box's menu, closed with Escape
    QTest::newRow("Ctrl+V") << "ctrl+v" << false;
    QTest::newRow("Shift+Insert") << "shift+Insert" << false;
    QTest::newRow("middle click") << "middle click" << false;
    QTest::newRow("the menu, opened and closed") << "Menu" << true;
}

// The clipboard and the selection belong to a program that never answers.
// Pasting into the box asks it for nothing, so the window goes on at once:
// a stroke right after the paste shows well within the time the window
// would wait for an answer (five seconds each time).
void DesktopSession::pasteNeverWaitsForTheClipboard()
{
    QFETCH(QString, paste);
    QFETCH(bool, menu);
    STEP(startProgram(1));
    STEP(program_->chooseToolWithSteadyPen(Tool::Line));
    STEP(program_->clickClient(Edit1.center()));
    XConnection hung;
    QVERIFY2(hung.isOpen(), "cannot connect to the X server");
    hung.ownSelectionWithoutAnswering("CLIPBOARD");
    hung.ownSelectionWithoutAnswering("PRIMARY");

    const int windows = desktop_.shownWindows(program_->process().processId());
    STEP(windows >= 0);
    if (paste == QLatin1String("middle click"))
        STEP(desktop_.click(program_->onClient(Edit1.center()), 2));
    else
        STEP(desktop_.key(paste));
    if (menu) {
        STEP(desktop_.waitUntilShownWindows(program_->process().processId(), windows + 1));
        STEP(desktop_.key("Escape"));
        STEP(desktop_.waitUntilShownWindows(program_->process().processId(), windows));
    }
    const QList<QPoint> path = {{100, 200}, {400, 200}};
    STEP(program_->dragOnSurface(path));
    const QImage surface = program_->surfaceOnceDrawnAt({250, 200}, 2500);
    QVERIFY2(ink::isDrawnAt(surface, {250, 200}),
             "the stroke after the paste did not show within 2.5 s");
}

QTEST_MAIN(DesktopSession)
#include "tst_Desktop.moc"
