// SPDX-License-Identifier: MIT
// A stroke under way while another program takes the keyboard: the pointer
// stays grabbed by the window and the release still comes to it, so the
// stroke goes on until then. Run with no window manager and under one
// (KRESLIVO_WINDOW_MANAGER, from tests/e2e/with-window-manager); the test
// itself is the other program. Each row gets a fresh instance of the program.

#include "OtherClient.h"
#include "SurfaceInk.h"
#include "desktops/ProgramOnDesktop.h"
#include "desktops/XDesktop.h"

#include <QtTest>

namespace {

using ink::describe;

enum class Interruption { FocusElsewhere, NewWindow, KeyboardGrab };

constexpr QSize Screen{1280, 1024};

// Far from the program's window, in every manager's placement.
constexpr QRect OtherWindowArea{1120, 880, 100, 100};

} // namespace

class FocusMidStroke : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void strokeGoesOnThroughAnotherClientsFocus_data();
    void strokeGoesOnThroughAnotherClientsFocus();

private:
    bool moveTo(QPoint surface) { return desktop_.moveTo(program_.onSurface(surface)); }
    bool waitUntilDrawnAt(const QList<QPoint>& surfacePoints, const QString& what);
    bool interrupt(Interruption interruption, int ms);
    bool waitForFocusOn(xcb_window_t window);

    QString manager_ = qEnvironmentVariable("KRESLIVO_WINDOW_MANAGER");
    OtherClient other_;
    xcb_window_t otherWindow_ = XCB_NONE;
    XDesktop desktop_{manager_.isEmpty() ? QStringLiteral("none") : manager_};
    ProgramOnDesktop program_{desktop_};
    xcb_window_t window_ = XCB_NONE;
};

// A driving step on the desktop, which keeps the reason of a failure.
#define DESKTOP_STEP(expr) QVERIFY2((expr), qPrintable(desktop_.failure()))

void FocusMidStroke::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("KRESLIVO_BINARY"),
             "KRESLIVO_BINARY must name the program");
    QVERIFY2(other_.isOpen(), "cannot connect to the X server");
    DESKTOP_STEP(desktop_.start(Screen));
    // Mapped before the program starts, so that a manager's giving it the
    // focus on mapping is over before any row.
    otherWindow_ = other_.mapWindow(OtherWindowArea);
    QVERIFY2(otherWindow_, "the other client's window did not map");
}

// The program with the line tool and a pen that keeps its colour and width,
// holding the keyboard focus.
void FocusMidStroke::init()
{
    DESKTOP_STEP(desktop_.park());
    DESKTOP_STEP(program_.start());
    window_ = desktop_.windowId(program_.windows().main);
    // With no manager the keyboard follows the pointer until a program sets
    // the focus, as a manager does.
    if (manager_.isEmpty())
        other_.focus(window_);
    DESKTOP_STEP(waitForFocusOn(window_));
    DESKTOP_STEP(program_.chooseToolWithSteadyPen(Tool::Line));
}

void FocusMidStroke::cleanup()
{
    if (QTest::currentTestFailed()) {
        const QString name = failurePicture(manager_);
        desktop_.grab(QRect(QPoint(0, 0), Screen)).save(name);
        qInfo("screen saved to %s", qPrintable(name));
    }
    desktop_.release();
    program_.stop();
}

bool FocusMidStroke::waitUntilDrawnAt(const QList<QPoint>& surfacePoints, const QString& what)
{
    QImage shot;
    if (program_.waitFor(
            [&](const QImage& s) {
                const QImage surface = program_.surfaceOf(s);
                return std::all_of(surfacePoints.begin(), surfacePoints.end(),
                                   [&](QPoint p) { return ink::isDrawnAt(surface, p); });
            },
            &shot))
        return true;
    return desktop_.fail(what);
}

bool FocusMidStroke::waitForFocusOn(xcb_window_t window)
{
    if (waitUntil([&] { return other_.focused() == window; }))
        return true;
    return desktop_.fail(QStringLiteral("the focus never went to window 0x%1 (it is on 0x%2)")
                             .arg(window, 0, 16)
                             .arg(other_.focused(), 0, 16));
}

// Each takes the keyboard from the program for `ms` or longer; the program
// learns of it, as of any loss of focus, a moment after it happens.
bool FocusMidStroke::interrupt(Interruption interruption, int ms)
{
    switch (interruption) {
    case Interruption::FocusElsewhere:
        other_.focus(otherWindow_);
        QTest::qWait(ms);
        other_.focus(window_);
        return waitForFocusOn(window_);
    case Interruption::NewWindow: {
        const xcb_window_t window = other_.mapWindow(OtherWindowArea.translated(-120, 0));
        if (!window)
            return desktop_.fail("the new window did not map");
        if (!waitForFocusOn(window))
            return false;
        QTest::qWait(ms);
        return true;
    }
    case Interruption::KeyboardGrab:
        if (!other_.grabKeyboard())
            return desktop_.fail("the other client could not grab the keyboard");
        QTest::qWait(ms);
        other_.ungrabKeyboard();
        return true;
    }
    return false;
}

void FocusMidStroke::strokeGoesOnThroughAnotherClientsFocus_data()
{
    QTest::addColumn<Interruption>("interruption");
    QTest::addColumn<int>("ms");
    QTest::newRow("focus to another client for 50 ms") << Interruption::FocusElsewhere << 50;
    QTest::newRow("focus to another client for 400 ms") << Interruption::FocusElsewhere << 400;
    QTest::newRow("a new window mapped, which takes the focus") << Interruption::NewWindow << 400;
    QTest::newRow("another client grabs the keyboard for 0.3 s") << Interruption::KeyboardGrab << 300;
}

// Held moves after the interruption go on drawing the line; the release
// still ends it, so bare moves afterwards draw nothing.
void FocusMidStroke::strokeGoesOnThroughAnotherClientsFocus()
{
    QFETCH(Interruption, interruption);
    QFETCH(int, ms);
    if (interruption == Interruption::NewWindow && manager_.isEmpty())
        QSKIP("with no window manager a new window does not take the focus");

    const QList<QPoint> stroke = {{100, 100}, {200, 100}, {300, 100}, {400, 160}};
    DESKTOP_STEP(moveTo(stroke[0]) && desktop_.press() && moveTo(stroke[1]));
    DESKTOP_STEP(waitUntilDrawnAt({{150, 100}}, "the stroke did not start"));
    DESKTOP_STEP(interrupt(interruption, ms));
    DESKTOP_STEP(moveTo(stroke[2]));
    DESKTOP_STEP(moveTo(stroke[3]));
    DESKTOP_STEP(waitUntilDrawnAt({{250, 100}, {350, 130}}, "the held moves after it drew nothing"));

    DESKTOP_STEP(desktop_.release());
    for (const QPoint bare : {QPoint(500, 250), QPoint(650, 300), QPoint(450, 320)})
        DESKTOP_STEP(moveTo(bare));
    const QPoint markerFrom(100, 350), markerTo(250, 350);
    DESKTOP_STEP(program_.dragOnSurface({markerFrom, markerTo}));
    DESKTOP_STEP(waitUntilDrawnAt({(markerFrom + markerTo) / 2}, "the marker line never showed"));
    const QString problem = ink::lineProblem(
        program_.surfaceOf(program_.clientShot()), stroke, LineReach,
        {TitleArea, QRect(markerFrom, markerTo).adjusted(-8, -8, 8, 8)});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_GUILESS_MAIN(FocusMidStroke)
#include "tst_FocusMidStroke.moc"
