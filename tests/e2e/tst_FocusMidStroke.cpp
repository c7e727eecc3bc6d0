// SPDX-License-Identifier: MIT
// A stroke under way while another program takes the keyboard: the pointer
// stays grabbed by the window and the release still comes to it, so the
// stroke goes on until then. Run with no window manager and under one
// (KRESLIVO_WINDOW_MANAGER, from tests/e2e/with-window-manager); the test
// itself is the other program. Each row gets a fresh instance of the program.

#include "OtherClient.h"
#include "ProgramOnScreen.h"
#include "SurfaceInk.h"
#include "Unit1Landmarks.h"
#include "XConnection.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

using ink::describe;

enum class Interruption { FocusElsewhere, NewWindow, KeyboardGrab };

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
    QPoint screenOfClient(QPoint client);
    QPoint screenOfSurface(QPoint surface) { return screenOfClient(SurfaceInClient.topLeft() + surface); }
    QImage surfaceOnScreen();
    bool moveTo(QPoint surface);
    bool waitUntilDrawnAt(const QList<QPoint>& surfacePoints, const QString& what);
    bool interrupt(Interruption interruption, int ms);
    bool waitForFocusOn(xcb_window_t window);

    QString manager_;
    XConnection x_;
    OtherClient other_;
    xcb_window_t otherWindow_ = XCB_NONE;
    ProgramOnScreen program_;
};

void FocusMidStroke::initTestCase()
{
    manager_ = qEnvironmentVariable("KRESLIVO_WINDOW_MANAGER");
    const QString missing = missingPrerequisite(QSize(1280, 1024));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY2(x_.isOpen() && other_.isOpen(), "cannot connect to the X server");
    // Mapped before the program starts, so that a manager's giving it the
    // focus on mapping is over before any row.
    otherWindow_ = other_.mapWindow(OtherWindowArea);
    QVERIFY2(otherWindow_, "the other client's window did not map");
}

// The program with the line tool and a pen that keeps its colour and width,
// holding the keyboard focus.
void FocusMidStroke::init()
{
    STEP(program_.xdo(moveArgs({1270, 1010})));
    STEP(program_.start(QProcessEnvironment::systemEnvironment()));
    // With no manager the keyboard follows the pointer until a program sets
    // the focus, as a manager does.
    if (manager_.isEmpty())
        other_.focus(program_.windowId().toUInt());
    STEP(waitForFocusOn(program_.windowId().toUInt()));
    const QRect ne = RadioButton2;
    STEP(program_.click(screenOfClient({ne.left() + 8, ne.center().y()})));
    QImage shot;
    QVERIFY2(waitFor(
                 [&](const QImage& s) {
                     return !ink::inkBox(s, QRect(screenOfClient(ne.topLeft()), QSize(16, ne.height())),
                                         ink::isTextInk)
                                 .isEmpty();
                 },
                 &shot),
             "\"Ne\" did not get checked");
    STEP(program_.click(screenOfClient(Unit1Landmarks::listRowCentre(0))));
}

void FocusMidStroke::cleanup()
{
    if (QTest::currentTestFailed()) {
        const QString name = failurePicture(manager_);
        grab().save(name);
        qInfo("screen saved to %s", qPrintable(name));
    }
    program_.xdo({"mouseup", "1"});
    program_.stop();
}

QPoint FocusMidStroke::screenOfClient(QPoint client)
{
    return x_.clientRect(program_.windowId().toUInt()).topLeft() + client;
}

QImage FocusMidStroke::surfaceOnScreen()
{
    return grab().copy(SurfaceInClient.translated(screenOfClient({0, 0})));
}

bool FocusMidStroke::moveTo(QPoint surface) { return program_.xdo(moveArgs(screenOfSurface(surface))); }

bool FocusMidStroke::waitUntilDrawnAt(const QList<QPoint>& surfacePoints, const QString& what)
{
    const QPoint origin = screenOfSurface({0, 0});
    QImage shot;
    if (waitFor(
            [&](const QImage& s) {
                return std::all_of(surfacePoints.begin(), surfacePoints.end(), [&](QPoint p) {
                    return ink::isDrawnAt(s, origin + p);
                });
            },
            &shot))
        return true;
    return program_.fail(what);
}

bool FocusMidStroke::waitForFocusOn(xcb_window_t window)
{
    QElapsedTimer waited;
    waited.start();
    while (other_.focused() != window) {
        if (waited.elapsed() > 5000)
            return program_.fail(QStringLiteral("the focus never went to window 0x%1 (it is on 0x%2)")
                                     .arg(window, 0, 16)
                                     .arg(other_.focused(), 0, 16));
        QTest::qWait(20);
    }
    return true;
}

// Each takes the keyboard from the program for `ms` or longer; the program
// learns of it, as of any loss of focus, a moment after it happens.
bool FocusMidStroke::interrupt(Interruption interruption, int ms)
{
    const xcb_window_t program = program_.windowId().toUInt();
    switch (interruption) {
    case Interruption::FocusElsewhere:
        other_.focus(otherWindow_);
        QTest::qWait(ms);
        other_.focus(program);
        return waitForFocusOn(program);
    case Interruption::NewWindow: {
        const xcb_window_t window = other_.mapWindow(OtherWindowArea.translated(-120, 0));
        if (!window)
            return program_.fail("the new window did not map");
        if (!waitForFocusOn(window))
            return false;
        QTest::qWait(ms);
        return true;
    }
    case Interruption::KeyboardGrab:
        if (!other_.grabKeyboard())
            return program_.fail("the other client could not grab the keyboard");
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
    STEP(program_.xdo(moveArgs(screenOfSurface(stroke[0])) << "mousedown" << "1"
                      << moveArgs(screenOfSurface(stroke[1]))));
    STEP(waitUntilDrawnAt({{150, 100}}, "the stroke did not start"));
    STEP(interrupt(interruption, ms));
    STEP(moveTo(stroke[2]));
    STEP(moveTo(stroke[3]));
    STEP(waitUntilDrawnAt({{250, 100}, {350, 130}}, "the held moves after it drew nothing"));

    STEP(program_.xdo({"mouseup", "1"}));
    for (const QPoint bare : {QPoint(500, 250), QPoint(650, 300), QPoint(450, 320)})
        STEP(moveTo(bare));
    const QPoint markerFrom(100, 350), markerTo(250, 350);
    STEP(program_.xdo(moveArgs(screenOfSurface(markerFrom)) << "mousedown" << "1"
                      << moveArgs(screenOfSurface(markerTo)) << "mouseup" << "1"));
    STEP(waitUntilDrawnAt({(markerFrom + markerTo) / 2}, "the marker line never showed"));
    const QString problem = ink::lineProblem(
        surfaceOnScreen(), stroke, LineReach,
        {TitleArea, QRect(markerFrom, markerTo).adjusted(-8, -8, 8, 8)});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_MAIN(FocusMidStroke)
#include "tst_FocusMidStroke.moc"
