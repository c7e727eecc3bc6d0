// SPDX-License-Identifier: MIT
// The program natively on Wayland, used as a user would: a headless sway
// (wlroots) with a virtual pointer and keyboard, read back from sway's own
// screenshots. The window starts tiled, as sway puts new windows; the rows
// about the colour dialog float it, where a window can cover its dialog.
// What sway shares with every desktop is in tst_Scenarios; here is what
// sway's tiling and its activation policies decide. Each test function gets
// a fresh instance of the program.

#include "OwnHome.h"
#include "SurfaceInk.h"
#include "Unit1Landmarks.h"
#include "Unit1Layout.h"
#include "desktops/ProgramOnDesktop.h"
#include "desktops/SwayDesktop.h"

#include <QElapsedTimer>
#include <QtTest>

using ink::describe;

namespace {

constexpr QSize Screen{1280, 1024};

} // namespace

class WaylandInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowKeepsItsSurfaceAndLayout_data();
    void windowKeepsItsSurfaceAndLayout();
    void wipeClearsTheSurface();
    void dialogComesBackWhenItsWindowIsActivated_data();
    void dialogComesBackWhenItsWindowIsActivated();

private:
    // sway's own view of the program's windows: the main one in window_,
    // the colour dialog, if open, in `dialog`.
    bool findWindows(SwayWindow* dialog = nullptr);
    bool setFloating(bool floating);

    OwnHome home_; // outlives sway, which may write there to the end
    SwayDesktop sway_;
    ProgramOnDesktop program_{sway_};
    SwayWindow window_;
};

// A driving step on the desktop, which keeps the reason of a failure.
#define DESKTOP_STEP(expr) QVERIFY2((expr), qPrintable(sway_.failure()))

void WaylandInput::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("KRESLIVO_BINARY"),
             "KRESLIVO_BINARY must name the program");
    for (const char* tool : {"sway", "swaymsg", "wtype", "grim", "setpriv"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 qPrintable(
                     QStringLiteral("%1 is missing: scripts/install-deps --tests installs it")
                         .arg(tool)));
    QVERIFY2(home_.enter(), "cannot make the test's home and XDG folders");
    DESKTOP_STEP(sway_.start(Screen));
}

void WaylandInput::init()
{
    DESKTOP_STEP(program_.start() && findWindows());
}

void WaylandInput::cleanup()
{
    if (QTest::currentTestFailed()) {
        const QString name = failurePicture("wayland");
        sway_.grab(QRect(QPoint(0, 0), Screen)).save(name);
        qInfo("screen saved to %s\n%s\nsway said:\n%s", qPrintable(name),
              qPrintable(consoleOutput(program_.process())), qPrintable(sway_.log()));
    }
    program_.stop();
}

bool WaylandInput::findWindows(SwayWindow* dialog)
{
    bool mainFound = false, dialogFound = false;
    for (const SwayWindow& w : sway_.windowsOf(program_.process().processId())) {
        if (w.title == QLatin1String(Unit1Layout::Caption)) {
            window_ = w;
            mainFound = true;
        } else if (dialog && w.title == QLatin1String(Unit1Landmarks::ColourDialogTitle)) {
            *dialog = w;
            dialogFound = true;
        }
    }
    return mainFound && (!dialog || dialogFound);
}

bool WaylandInput::setFloating(bool floating)
{
    const QString criteria = QStringLiteral("[con_id=%1]").arg(window_.id);
    if (!sway_.swaymsg({criteria, "floating", floating ? "enable" : "disable"}))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!findWindows() || window_.floating != floating) {
        if (waited.elapsed() > 5000)
            return sway_.fail("the window did not change to floating or back");
        QTest::qWait(50);
    }
    return program_.findWindows() && program_.waitUntilPainted();
}

void WaylandInput::windowKeepsItsSurfaceAndLayout_data()
{
    QTest::addColumn<bool>("floating");
    QTest::addColumn<QSize>("size");
    QTest::newRow("tiled, as big as the output") << false << Screen;
    QTest::newRow("floating, as designed") << true << ClientSize;
}

// Whatever size sway gives the window, the surface keeps its own size and
// place, white but for the title, with the window's background around it,
// and each control's text shows where it is laid out.
void WaylandInput::windowKeepsItsSurfaceAndLayout()
{
    QFETCH(bool, floating);
    QFETCH(QSize, size);
    if (floating)
        DESKTOP_STEP(setFloating(true));
    QCOMPARE(window_.client.size(), size);

    const QImage client = program_.clientShot();
    const QImage surface = program_.surfaceOf(client);
    const std::optional<QPoint> drawn = ink::drawnOutside(surface, {TitleArea});
    QVERIFY2(!drawn, qPrintable(QStringLiteral("the surface is drawn at %1 at start")
                                    .arg(describe(drawn.value_or(QPoint())))));
    const QRgb background = ink::rgbAt(client, BackgroundInClient);
    // The window's far corner too, clear of the parked cursor.
    QList<QPoint> beyond = aroundSurface();
    beyond << QPoint(size.width() - 40, size.height() - 40);
    for (QPoint p : beyond)
        QVERIFY2(ink::rgbAt(client, p) == background,
                 qPrintable(QStringLiteral("%1 at client %2, not the window's background %3")
                                .arg(describe(ink::rgbAt(client, p)), describe(p),
                                     describe(background))));
    for (const TextArea& area : TextAreas)
        QVERIFY2(!ink::inkBox(client, area.rect, ink::isTextInk).isEmpty(),
                 qPrintable(QStringLiteral("no \"%1\" where it is laid out").arg(area.name)));
}

// The wipe leaves the surface white inside a frame in the pen's colour and
// width, and writes the title again.
void WaylandInput::wipeClearsTheSurface()
{
    DESKTOP_STEP(program_.chooseToolWithSteadyPen(Tool::Line));
    const QList<QPoint> path = {{60, 80}, {500, 300}, {800, 40}};
    DESKTOP_STEP(program_.dragOnSurface(path));
    QVERIFY2(ink::isDrawnAt(program_.surfaceOnceDrawnAt(path[1]), path[1]), "nothing drawn");

    DESKTOP_STEP(program_.clickClient(Button2.center()));
    const int frame = int(LineReach);
    const QRect inside
        = QRect(QPoint(0, 0), SurfaceInClient.size()).adjusted(frame, frame, -frame, -frame);
    const auto drawnInside = [&](const QImage& client) {
        return ink::drawnOutside(program_.surfaceOf(client).copy(inside),
                                 {TitleArea.translated(-inside.topLeft())});
    };
    QImage shot;
    const bool wiped = program_.waitFor([&](const QImage& s) { return !drawnInside(s); }, &shot);
    QVERIFY2(wiped, qPrintable(QStringLiteral("still drawn at %1 after the wipe")
                                   .arg(describe(drawnInside(shot).value_or(QPoint())
                                                 + inside.topLeft()))));
    QVERIFY2(!ink::inkBox(program_.surfaceOf(shot), TitleArea, ink::isTextInk).isEmpty(),
             "no title after the wipe");
}

void WaylandInput::dialogComesBackWhenItsWindowIsActivated_data()
{
    // sway's choice of what an activation request does: "smart" grants it
    // for a window on a visible workspace, "urgent" (its default) only
    // marks the window.
    QTest::addColumn<QString>("policy");
    QTest::newRow("sway grants activation") << "smart";
    QTest::newRow("sway's default: urgency") << "urgent";
}

// A click on the blocked window of a floating pair raises that window over
// the dialog and gives it the keyboard; the dialog asks for it back at once.
// sway 1.7 hands a granted activation the keyboard but leaves the stacking
// as it is, so the dialog stays under the window: the keys are what shows
// that it came back.
void WaylandInput::dialogComesBackWhenItsWindowIsActivated()
{
    QFETCH(QString, policy);
    DESKTOP_STEP(sway_.swaymsg({"focus_on_window_activation", policy}));
    DESKTOP_STEP(setFloating(true));
    SwayWindow dialog;
    DESKTOP_STEP(program_.openColourDialog() && findWindows(&dialog));

    const QPoint beside = program_.onSurface({40, 40});
    QVERIFY2(!dialog.client.contains(beside),
             qPrintable(QStringLiteral("the dialog at %1 covers the window's surface at %2")
                            .arg(describe(dialog.client), describe(beside))));
    DESKTOP_STEP(sway_.click(beside));
    DESKTOP_STEP(sway_.park());

    if (policy == QLatin1String("urgent")) {
        QVERIFY2(waitUntil([&] { return findWindows(&dialog) && dialog.urgent; }, 3000),
                 "the dialog did not ask to be activated");
        return;
    }
    QVERIFY2(waitUntil([&] { return findWindows(&dialog) && dialog.focused; }, 3000),
             "the dialog did not get the keyboard back");
    DESKTOP_STEP(sway_.wtype({"-k", "Escape"}));
    DESKTOP_STEP(program_.waitUntilColourDialogCloses("Escape"));
}

QTEST_GUILESS_MAIN(WaylandInput)
#include "tst_WaylandInput.moc"
