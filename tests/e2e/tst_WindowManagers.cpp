// SPDX-License-Identifier: MIT
// The program under a real window manager, the one named in
// KRESLIVO_WINDOW_MANAGER (tests/e2e/with-window-manager starts it in the
// test's own X server): what the managers alone decide. Where its frame
// first lands and with what gravity, whether the manager's maximise,
// fullscreen, restore and moves are kept, a stroke across a desktop switch,
// and whether the colour dialog is told as transient and modal. What every
// desktop shares, strokes and a quiet close among it, is in tst_Scenarios.
// One program runs through the whole table, in order.

#include "SurfaceInk.h"
#include "XConnection.h"
#include "desktops/ProgramOnDesktop.h"
#include "desktops/RunTool.h"
#include "desktops/XDesktop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

namespace {

using ink::describe;

constexpr QSize Screen{1280, 1024};

// The outer frame, decorations included, that the window is designed with.
constexpr QRect DesignedFrame = Unit1Layout::OuterFrame;

// How long a state the manager has set must hold for the test to call it
// kept: the program used to undo it within a few event rounds.
constexpr int KeptForMs = 1000;

} // namespace

class WindowManagers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void frameLandsWhereDesigned();
    void penIsLiftedByADesktopSwitch();
    void colourDialogIsTransientAndModal();
    void managersStateIsKeptThenRestored_data();
    void managersStateIsKeptThenRestored();
    void moveIsKept_data();
    void moveIsKept();

private:
    xcb_window_t window() const { return window_; }
    QImage surfaceOnScreen() { return program_.surfaceOf(program_.clientShot()); }
    bool wmctrl(const QStringList& args);
    // As a script does it. The size is given as it is: fluxbox reads "keep
    // the size" (-1) as the frame's height, and grows any window by its
    // title bar and border.
    bool moveFrameTo(QPoint topLeft);
    // A manager that takes focus on a click may hold the pointer for a
    // moment and merge what moves come meanwhile: each move gets its time.
    bool dragSlowly(const QList<QPoint>& path);
    // True if `holds` stays true for KeptForMs.
    bool staysFor(const std::function<bool()>& holds);
    bool frameIsDesigned() { return x_.outerFrame(window()) == DesignedFrame; }
    bool hasStates(const QByteArrayList& states);
    quint32 gravity();
    QString whereTheFrameIs();
    // Where the manager puts maximised windows, frames included.
    QRect workArea();

    QString manager_;
    XConnection x_;
    XDesktop desktop_{qEnvironmentVariable("KRESLIVO_WINDOW_MANAGER")};
    ProgramOnDesktop program_{desktop_};
    xcb_window_t window_ = XCB_NONE;
};

// A driving step on the desktop, which keeps the reason of a failure.
#define DESKTOP_STEP(expr) QVERIFY2((expr), qPrintable(desktop_.failure()))

void WindowManagers::initTestCase()
{
    manager_ = qEnvironmentVariable("KRESLIVO_WINDOW_MANAGER");
    QVERIFY2(!manager_.isEmpty(), "run me through tests/e2e/with-window-manager");
    QVERIFY2(!qEnvironmentVariableIsEmpty("KRESLIVO_BINARY"),
             "KRESLIVO_BINARY must name the program");
    QVERIFY2(x_.isOpen(), "cannot connect to the X server");
    DESKTOP_STEP(desktop_.start(Screen));
    DESKTOP_STEP(program_.start());
    window_ = desktop_.windowId(program_.windows().main);
    QVERIFY2(window_ != XCB_NONE, "the program's window has no X window");
}

void WindowManagers::cleanupTestCase()
{
    program_.stop();
}

void WindowManagers::cleanup()
{
    if (QTest::currentTestFailed()) {
        const QString name = failurePicture(manager_);
        desktop_.grab(QRect(QPoint(0, 0), Screen)).save(name);
        qInfo("screen saved to %s; %s", qPrintable(name), qPrintable(whereTheFrameIs()));
    }
}

bool WindowManagers::wmctrl(const QStringList& args)
{
    const ToolRun run
        = runTool("wmctrl", QStringList{"-i", "-r", QString::number(window())} + args, 5000);
    return run.succeeded() || desktop_.fail(run.failure());
}

bool WindowManagers::moveFrameTo(QPoint topLeft)
{
    const QSize client = x_.clientRect(window()).size();
    return wmctrl({"-e",
        QStringLiteral("0,%1,%2,%3,%4")
            .arg(topLeft.x())
            .arg(topLeft.y())
            .arg(client.width())
            .arg(client.height())});
}

bool WindowManagers::dragSlowly(const QList<QPoint>& path)
{
    if (!desktop_.moveTo(path.first()) || !desktop_.press())
        return false;
    for (QPoint p : path.mid(1)) {
        QTest::qWait(50);
        if (!desktop_.moveTo(p))
            return false;
    }
    QTest::qWait(50);
    return desktop_.release() && desktop_.park();
}

bool WindowManagers::staysFor(const std::function<bool()>& holds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < KeptForMs) {
        if (!holds())
            return false;
        QTest::qWait(50);
    }
    return holds();
}

// WM_NORMAL_HINTS: flags, then 16 items up to win_gravity; 0 when unset.
quint32 WindowManagers::gravity()
{
    const QByteArray hints = x_.property(window(), "WM_NORMAL_HINTS");
    if (hints.size() < 18 * 4)
        return 0;
    const auto* items = reinterpret_cast<const quint32*>(hints.constData());
    const quint32 hasGravity = 1u << 9;
    return (items[0] & hasGravity) ? items[17] : 0;
}

QString WindowManagers::whereTheFrameIs()
{
    return QStringLiteral("under %1 the outer frame is %2 (client %3), state [%4], gravity %5")
        .arg(manager_, describe(x_.outerFrame(window())), describe(x_.clientRect(window())),
            QString::fromLatin1(x_.states(window()).join(' ')))
        .arg(gravity());
}

// Where the program puts it, before anybody moves it; and with north-west
// gravity, so that the manager and scripts place it by its frame too.
void WindowManagers::frameLandsWhereDesigned()
{
    QTRY_VERIFY2_WITH_TIMEOUT(frameIsDesigned(), qPrintable(whereTheFrameIs()), 5000);
    QVERIFY2(staysFor([&] { return frameIsDesigned(); }), qPrintable(whereTheFrameIs()));
    QCOMPARE(gravity(), quint32(XCB_GRAVITY_NORTH_WEST));
}

// openbox's Ctrl+Alt+Right switches to the next desktop in the middle of a
// stroke, and the release happens there; back on the window's desktop,
// moving the bare pointer over the surface draws nothing, and a new stroke
// draws as before.
void WindowManagers::penIsLiftedByADesktopSwitch()
{
    if (manager_ != "openbox")
        QSKIP("the desktop is switched with openbox's own keys");
    DESKTOP_STEP(program_.chooseToolWithSteadyPen(Tool::Line));
    DESKTOP_STEP(program_.findWindows());

    DESKTOP_STEP(desktop_.moveTo(program_.onSurface({100, 100})) && desktop_.press()
                 && desktop_.moveTo(program_.onSurface({200, 100})));
    DESKTOP_STEP(desktop_.key("ctrl+alt+Right"));
    // Found only while it is shown.
    QVERIFY2(waitUntil([&] { return !program_.findWindows(); }), "the window was never hidden");
    DESKTOP_STEP(desktop_.release());
    DESKTOP_STEP(desktop_.key("ctrl+alt+Left"));
    QVERIFY2(waitUntil([&] { return program_.findWindows(); }),
             "the window was never shown again");

    // Right of where the held stroke went, and above where openbox shows
    // the desktop's name for a moment, in the middle of the screen; the new
    // stroke left of both.
    const QRect untouched(480, 140, 340, 180);
    for (QPoint p : {QPoint(600, 200), QPoint(780, 300), QPoint(500, 290)}) {
        DESKTOP_STEP(desktop_.moveTo(program_.onSurface(p)));
        QTest::qWait(50);
    }
    const QPoint markerFrom(60, 250), markerTo(200, 250);
    DESKTOP_STEP(dragSlowly({program_.onSurface(markerFrom), program_.onSurface(markerTo)}));
    QVERIFY2(waitUntil([&] { return ink::isDrawnAt(surfaceOnScreen(), {130, 250}); }),
             "the stroke after the switch was never drawn");
    const QRect drawn = ink::inkBox(surfaceOnScreen(), untouched, ink::isDrawn);
    QVERIFY2(drawn.isEmpty(),
             qPrintable(QStringLiteral("the bare pointer drew at %1").arg(describe(drawn))));
}

// The manager is told that the dialog belongs to the window and blocks it,
// and places it over the window.
void WindowManagers::colourDialogIsTransientAndModal()
{
    DESKTOP_STEP(program_.setRandomMode(false));
    DESKTOP_STEP(program_.openColourDialog());
    const xcb_window_t dialog = desktop_.windowId(program_.windows().dialog);
    QVERIFY2(dialog != XCB_NONE, "the colour dialog has no X window");
    const auto closeDialog = qScopeGuard([&] {
        desktop_.key("Escape");
        program_.waitUntilColourDialogCloses("Escape");
    });
    const QByteArray owner = x_.property(dialog, "WM_TRANSIENT_FOR");
    QVERIFY2(owner.size() == 4, "the dialog is not transient for any window");
    QCOMPARE(*reinterpret_cast<const quint32*>(owner.constData()), quint32(window()));
    QVERIFY2(x_.states(dialog).contains("MODAL"),
        qPrintable("the dialog's state is [" + x_.states(dialog).join(' ') + "]"));
    // metacity, mutter and kwin_x11 place a transient dialog themselves,
    // "visually centred" by the client areas: of the height the window has
    // to spare, a third above the dialog and two thirds below. The others
    // keep the place Qt gives it, centred frame on frame.
    const bool thirdAbove
        = manager_ == "metacity" || manager_ == "mutter" || manager_ == "kwin_x11";
    const QRect over = thirdAbove ? x_.clientRect(window()) : x_.outerFrame(window());
    const QRect placed = thirdAbove ? x_.clientRect(dialog) : x_.outerFrame(dialog);
    QPoint middle = over.center();
    if (thirdAbove)
        middle.setY(over.top() + (over.height() - placed.height()) / 3 + placed.height() / 2);
    const QPoint offCentre = placed.center() - middle;
    QVERIFY2(offCentre.manhattanLength() <= 40,
        qPrintable(QStringLiteral("the dialog at %1 is %2 off where %3 places it over the window "
                                  "at %4")
                       .arg(describe(x_.outerFrame(dialog)), describe(offCentre), manager_,
                           describe(x_.outerFrame(window())))));
}

bool WindowManagers::hasStates(const QByteArrayList& states)
{
    const QByteArrayList now = x_.states(window());
    return std::all_of(
        states.begin(), states.end(), [&](const QByteArray& s) { return now.contains(s); });
}

void WindowManagers::managersStateIsKeptThenRestored_data()
{
    QTest::addColumn<QString>("wmctrlStates");
    QTest::addColumn<QByteArrayList>("states");
    QTest::newRow("maximised") << "maximized_vert,maximized_horz"
                               << QByteArrayList {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"};
    QTest::newRow("fullscreen") << "fullscreen" << QByteArrayList {"FULLSCREEN"};
}

// The manager's state, asked for as a task bar or a key binding would,
// holds with the window grown to the screen's usable area (or the whole
// screen), and taking it off brings back the designed frame.
void WindowManagers::managersStateIsKeptThenRestored()
{
    QFETCH(QString, wmctrlStates);
    QFETCH(QByteArrayList, states);
    const bool fullscreen = states.contains("FULLSCREEN");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto grown = [&] {
        const QRect client = x_.clientRect(window());
        if (fullscreen)
            return client == screen;
        // The work area less the frame the manager now draws around it.
        return client.contains(workArea() - x_.frameExtents(window()));
    };
    QVERIFY(frameIsDesigned());
    DESKTOP_STEP(wmctrl({"-b", "add," + wmctrlStates}));
    QTRY_VERIFY2_WITH_TIMEOUT(hasStates(states) && grown(), qPrintable(whereTheFrameIs()), 5000);
    QVERIFY2(staysFor([&] { return hasStates(states) && grown(); }), qPrintable(whereTheFrameIs()));
    DESKTOP_STEP(wmctrl({"-b", "remove," + wmctrlStates}));
    QTRY_VERIFY2_WITH_TIMEOUT(frameIsDesigned(), qPrintable(whereTheFrameIs()), 5000);
    const auto restored = [&] {
        const QByteArrayList now = x_.states(window());
        return frameIsDesigned()
            && std::none_of(
                states.begin(), states.end(), [&](const QByteArray& s) { return now.contains(s); });
    };
    QVERIFY2(staysFor(restored), qPrintable(whereTheFrameIs()));
}

QRect WindowManagers::workArea()
{
    const QByteArray value = x_.property(x_.root(), "_NET_WORKAREA");
    if (value.size() < 16)
        return QGuiApplication::primaryScreen()->geometry();
    const auto* xywh = reinterpret_cast<const quint32*>(value.constData());
    return QRect(int(xywh[0]), int(xywh[1]), int(xywh[2]), int(xywh[3]));
}

void WindowManagers::moveIsKept_data()
{
    QTest::addColumn<bool>("byTitleBar");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("title bar dragged") << true << QPoint(92, 50);
    QTest::newRow("moved by a script") << false << QPoint(300, 200);
}

// A move the user or a script makes is where the frame stays; a script's
// coordinates place the frame, as for any window of north-west gravity.
void WindowManagers::moveIsKept()
{
    QFETCH(bool, byTitleBar);
    QFETCH(QPoint, to);
    QVERIFY(frameIsDesigned());
    const QRect moved(to, DesignedFrame.size());
    if (byTitleBar) {
        const QPoint grip(
            DesignedFrame.center().x(), DesignedFrame.top() + x_.frameExtents(window()).top() / 2);
        QList<QPoint> path;
        for (int step = 0; step <= 10; ++step)
            path << grip + (to - DesignedFrame.topLeft()) * step / 10;
        DESKTOP_STEP(dragSlowly(path));
    } else {
        DESKTOP_STEP(moveFrameTo(to));
    }
    // A manager may start moving only once the pointer has gone some way
    // (fluxbox loses the first of the drag's ten steps, 16 pixels): where
    // the frame ends up is the manager's to say.
    const int slack = byTitleBar ? 20 : 0;
    const auto arrived = [&] {
        const QRect frame = x_.outerFrame(window());
        return frame.size() == moved.size()
            && (frame.topLeft() - moved.topLeft()).manhattanLength() <= slack;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(arrived(), qPrintable(whereTheFrameIs()), 5000);
    QTest::qWait(100); // the last steps of a drag
    const QRect arrivedAt = x_.outerFrame(window());
    QVERIFY2(staysFor([&] { return x_.outerFrame(window()) == arrivedAt; }),
        qPrintable(whereTheFrameIs()));
    DESKTOP_STEP(moveFrameTo(DesignedFrame.topLeft()));
    QTRY_VERIFY2_WITH_TIMEOUT(frameIsDesigned(), qPrintable(whereTheFrameIs()), 5000);
}

QTEST_MAIN(WindowManagers)
#include "tst_WindowManagers.moc"
