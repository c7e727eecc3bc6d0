// SPDX-License-Identifier: MIT
// The program used as a user would, on every desktop it meets: the same
// scenarios on X with no window manager and under openbox, on sway, on
// GNOME's mutter and on KDE's KWin, each driven with the desktop's own
// input and read back from its own screenshots. KRESLIVO_DESKTOP names the
// desktop of the run; it is the one row of the global data, so every result
// names it. Each test function gets a fresh instance of the program.

#include "OwnHome.h"
#include "SurfaceInk.h"
#include "Unit1Landmarks.h"
#include "Unit1Layout.h"
#include "desktops/Desktops.h"
#include "desktops/ProgramOnDesktop.h"

#include <QLineF>
#include <QtTest>

#include <memory>

using ink::describe;

namespace {

constexpr QSize Screen{1280, 1024};
constexpr int Doubled = 2;

// A colour the colour dialog shows nowhere of its own (not a basic colour,
// below the full value of its spectrum), far from black.
constexpr QRgb Typed = qRgb(0x12, 0x34, 0xC8);
// The dialog's preview of the chosen colour is a block of this many pixels
// at least; its value bar may show the colour along one row at most.
constexpr int PreviewPixels = 400;

// How far the dialog's centre may lie from its window's for the dialog to
// count as opened over it.
constexpr int CentredWithin = 60;

// Longer than any desktop's double click.
constexpr int DoubleClickInterval = 600;

constexpr QRect ThicknessText = Edit1.adjusted(3, 3, -3, -3);

int pixelsOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += ink::rgbAt(image, {x, y}) == (colour | 0xFF000000) ? 1 : 0;
    return count;
}

} // namespace

class Scenarios : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void lineFollowsTheDrag();
    void buttonLeftHeldIsLetGo();
    void stampsAreOutlinedAndFilledWhite_data();
    void stampsAreOutlinedAndFilledWhite();
    void burstOfMovesIsDrawnWhole();
    void wipeLeavesWhiteFramedInThePen();
    void neFreezesTheThicknessAndAnoFreesIt();
    void confirmedColourDrawsTheNextStroke_data();
    void confirmedColourDrawsTheNextStroke();
    void colourDialogOpensOverItsWindow();
    void colourDialogNeverShowsAwayFromItsWindow();
    void escapeClosesTheDialogAfterAClickOnItsWindow();
    void titleBarMovesMaximisesAndCloses_data();
    void titleBarMovesMaximisesAndCloses();
    void scaledSurfaceStaysSharp();
    void fingerDrawsAndTapsAct();
    void secondFingerDrawsNothing();
    void closedByTheDesktopEndsQuietly();

private:
    QImage thicknessBoxOf(const QImage& client) const
    {
        return client.copy(scaled(Edit1, program_->scale()));
    }
    bool chooseColour(QRgb colour, bool confirm);
    // Draws with one finger on the window's surface.
    bool fingerOnSurface(int finger, const QList<QPoint>& path, bool lift = true);
    const ProgramWindows& windows() const { return program_->windows(); }

    OwnHome home_; // outlives the desktop, which may write there to the end
    std::unique_ptr<Desktop> desktop_;
    std::unique_ptr<ProgramOnDesktop> program_;
    int scale_ = 1;
};

// A driving step on the desktop, which keeps the reason of a failure.
#define DESKTOP_STEP(expr) QVERIFY2((expr), qPrintable(desktop_->failure()))

void Scenarios::initTestCase_data()
{
    QTest::addColumn<QString>("desktop");
    const QString name = qEnvironmentVariable("KRESLIVO_DESKTOP");
    QTest::newRow(qPrintable(name)) << name;
}

void Scenarios::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("KRESLIVO_BINARY"),
             "KRESLIVO_BINARY must name the program");
    const QString name = qEnvironmentVariable("KRESLIVO_DESKTOP");
    desktop_ = makeDesktop(name);
    QVERIFY2(desktop_, qPrintable(QStringLiteral("no desktop named \"%1\"").arg(name)));
    QVERIFY2(home_.enter(), "cannot make the test's home and XDG folders");
    DESKTOP_STEP(desktop_->start(Screen));
    program_ = std::make_unique<ProgramOnDesktop>(*desktop_);
}

void Scenarios::init()
{
    if (program_->start(scale_))
        return;
    const QString name = failurePicture(desktop_->name() + "-start");
    desktop_->grab(QRect(QPoint(0, 0), Screen)).save(name);
    QFAIL(qPrintable(QStringLiteral("%1\nscreen saved to %2\n%3\nthe desktop said:\n%4")
                         .arg(desktop_->failure(), name, consoleOutput(program_->process()),
                              desktop_->log())));
}

void Scenarios::cleanup()
{
    if (QTest::currentTestFailed()) {
        const QString name = failurePicture(desktop_->name());
        desktop_->grab(QRect(QPoint(0, 0), Screen)).save(name);
        qInfo("screen saved to %s\n%s\nthe desktop said:\n%s", qPrintable(name),
              qPrintable(consoleOutput(program_->process())), qPrintable(desktop_->log()));
    }
    // A step that failed in the middle of a drag or a key chord left them
    // held; the next test's first click would not be one.
    if (!desktop_->letGo())
        qWarning("the desktop kept a button or key held: %s", qPrintable(desktop_->failure()));
    program_->stop();
    if (scale_ != 1) {
        scale_ = 1;
        if (!desktop_->start(Screen, scale_))
            qWarning("the desktop did not go back to scale 1: %s",
                     qPrintable(desktop_->failure()));
    }
}

// Alt+H takes the keyboard to the dialog's HTML box; the colour typed there
// shows in the dialog at once, and Return or Escape closes the dialog.
bool Scenarios::chooseColour(QRgb colour, bool confirm)
{
    if (!program_->openColourDialog() || !desktop_->key("alt+h")
        || !desktop_->type(describe(colour)))
        return false;
    int shown = 0;
    if (!waitUntil(
            [&] {
                // Found again each time: a desktop that reads windows off
                // the screen may have caught the dialog before it settled.
                return program_->findWindows() && windows().hasDialog
                    && (shown = pixelsOf(desktop_->grab(windows().dialog.client), colour))
                    >= PreviewPixels;
            },
            10000))
        return desktop_->fail(
            QStringLiteral("the dialog, last found at %1, shows %2 pixels of the typed colour %3")
                .arg(describe(windows().dialog.client))
                .arg(shown)
                .arg(describe(colour)));
    const QString key = confirm ? "Return" : "Escape";
    return desktop_->key(key)
        && program_->waitUntilColourDialogCloses(
            QStringLiteral("%1 %2").arg(describe(colour), key));
}

void Scenarios::lineFollowsTheDrag()
{
    DESKTOP_STEP(program_->chooseToolWithSteadyPen(Tool::Line));
    const QList<QPoint> path
        = {{60, 80}, {300, 80}, {300, 250}, {120, 330}, {520, 180}, {700, 300}};
    DESKTOP_STEP(program_->dragOnSurface(path));
    const QImage surface = program_->surfaceOnceDrawnAt(path.last() - QPoint(5, 3));
    const QString problem = ink::lineProblem(surface, path, LineReach, {TitleArea});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// A step that fails between a press and its release leaves the button held;
// once the desktop lets go of it, the stroke ends there and the pointer's
// way to the next drag draws nothing.
void Scenarios::buttonLeftHeldIsLetGo()
{
    DESKTOP_STEP(program_->chooseToolWithSteadyPen(Tool::Line));
    const QList<QPoint> held = {{60, 80}, {300, 80}};
    const QList<QPoint> next = {{420, 300}, {650, 300}};
    DESKTOP_STEP(desktop_->moveTo(program_->onSurface(held.first())));
    DESKTOP_STEP(desktop_->press());
    DESKTOP_STEP(desktop_->moveTo(program_->onSurface(held.last())));
    program_->surfaceOnceDrawnAt(held.last() - QPoint(5, 0));
    DESKTOP_STEP(desktop_->letGo());
    DESKTOP_STEP(program_->dragOnSurface(next));
    const QImage surface = program_->surfaceOnceDrawnAt(next.last() - QPoint(5, 0));
    const auto around = [](const QList<QPoint>& path) {
        return QRect(path.first(), path.last()).normalized().adjusted(-12, -12, 12, 12);
    };
    const QString first = ink::lineProblem(surface, held, LineReach, {TitleArea, around(next)});
    QVERIFY2(first.isEmpty(), qPrintable(first));
    const QString second = ink::lineProblem(surface, next, LineReach, {TitleArea, around(held)});
    QVERIFY2(second.isEmpty(), qPrintable(second));
}

void Scenarios::stampsAreOutlinedAndFilledWhite_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<ink::Shape>("shape");
    QTest::newRow("ctverce") << Tool::Squares << ink::Shape::Square;
    QTest::newRow("elipsa") << Tool::Ellipses << ink::Shape::Ellipse;
}

// The program starts with its random pen chosen; its thickness is read back
// from the stamps' size. Stamps apart show their outline; stamps closer than
// their size cover the ones before with white.
void Scenarios::stampsAreOutlinedAndFilledWhite()
{
    QFETCH(Tool, tool);
    QFETCH(ink::Shape, shape);
    const int thickness = 6;
    const TColor darkRed = 0x0000B0;
    const QString lags = desktop_->restartedWindowMayLag();
    if (!lags.isEmpty())
        QSKIP(qPrintable(lags));
    program_->stop();
    DESKTOP_STEP(program_->startWithPen(thickness, darkRed, scale_));
    DESKTOP_STEP(program_->chooseToolWithSteadyPen(tool));

    // Stamps 90 pixels apart, more than the biggest stamp, each alone.
    const QPoint press(40, 60);
    QList<QPoint> apart = {press};
    for (int i = 1; i <= 4; ++i)
        apart << press + QPoint(90 * i, 0);
    DESKTOP_STEP(program_->dragOnSurface(apart));
    QImage apartShot;
    program_->waitFor(
        [&](const QImage& s) {
            return ink::readStamp(program_->surfaceOf(s), apart.last()).thickness > 0;
        },
        &apartShot);
    QImage surface = program_->surfaceOf(apartShot);
    QCOMPARE(ink::readStamp(surface, apart[1]).thickness, thickness);

    const QRgb colour = ink::readStamp(surface, apart[1]).colour;
    QCOMPARE(describe(colour), describe(qRgb(0xB0, 0, 0)));
    for (qsizetype i = 1; i < apart.size(); ++i) {
        const QString problem = ink::stampProblem(surface, apart[i], shape, thickness, colour);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // The press stamps a square before loading the pen: it is drawn with the
    // black one-pixel pen the program starts with.
    const ink::Stamp pressed = ink::readStamp(surface, press);
    if (shape == ink::Shape::Square) {
        QCOMPARE(pressed.ink, QRect(press, QSize(5 * thickness, 5 * thickness)));
        QCOMPARE(describe(ink::rgbAt(surface, press)), describe(qRgb(0, 0, 0)));
    } else {
        QVERIFY2(pressed.ink.isEmpty(), "the press drew an ellipse");
    }

    const int step = thickness + 1;
    QList<QPoint> overlapping = {{40, 200}};
    for (int i = 1; i <= 3; ++i)
        overlapping << overlapping.first() + QPoint(step, step) * i;
    DESKTOP_STEP(program_->dragOnSurface(overlapping));
    const QPoint lastCorner = overlapping.last();
    const QPoint beforeLast = overlapping[overlapping.size() - 2];
    // The last stamp's right-most outline lies beyond all the others.
    const QRect lastRightEdge(lastCorner + QPoint(5 * thickness - 2, (5 * thickness - 1) / 2 - 1),
                              QSize(3, 3));
    QImage shot;
    QVERIFY2(program_->waitFor(
                 [&](const QImage& s) {
                     const QImage drawn = program_->surfaceOf(s);
                     return !ink::inkBox(drawn, lastRightEdge, ink::isDrawn).isEmpty();
                 },
                 &shot),
             "the overlapping stamps never showed");
    surface = program_->surfaceOf(shot);
    QVERIFY2(!ink::inkBox(surface, QRect(beforeLast.x(), beforeLast.y() - 1, 5 * thickness, 3),
                          ink::isDrawn)
                  .isEmpty(),
             "the stamp before the last one is missing");
    const std::optional<QPoint> covered = ink::drawnInsideStamp(surface, lastCorner, thickness);
    QVERIFY2(!covered,
             qPrintable(QStringLiteral("inside the last stamp at %1, an older outline shows at %2")
                            .arg(describe(lastCorner), describe(covered.value_or(QPoint())))));
}

// Hundreds of moves sent at once along a zigzag between two rows. A vertex
// merged into a later move would be skipped: the chord past it stays on the
// other row, and the vertex stays white.
void Scenarios::burstOfMovesIsDrawnWhole()
{
    DESKTOP_STEP(program_->chooseToolWithSteadyPen(Tool::Line));
    // Three bands crossed in turn, each vertex 12 pixels from the next on its
    // row, further than the widest pen reaches.
    const int rows[3][2] = {{20, 110}, {130, 220}, {240, 330}};
    const int perBand = 138;
    QList<QPoint> zigzag;
    for (int band = 0; band < 3; ++band)
        for (int i = 0; i < perBand; ++i) {
            const int column = band % 2 == 0 ? i : perBand - 1 - i;
            zigzag << QPoint(10 + 6 * column, rows[band][i % 2]);
        }
    DESKTOP_STEP(program_->dragOnSurface(zigzag));

    const QImage surface = program_->surfaceOnceDrawnAt(zigzag[zigzag.size() - 2], 10000);
    QList<QPoint> missing;
    for (qsizetype i = 0; i + 1 < zigzag.size(); ++i)
        if (!ink::isDrawnAt(surface, zigzag[i]))
            missing << zigzag[i];
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 vertices skipped, the first at %3")
                            .arg(missing.size())
                            .arg(zigzag.size() - 1)
                            .arg(describe(missing.value(0)))));
}

// "Smazat plátno" leaves the surface white inside a frame along its four
// edges in the pen's colour, and writes the title again.
void Scenarios::wipeLeavesWhiteFramedInThePen()
{
    DESKTOP_STEP(program_->chooseToolWithSteadyPen(Tool::Line));
    const QList<QPoint> path = {{60, 80}, {500, 300}, {800, 40}};
    DESKTOP_STEP(program_->dragOnSurface(path));
    const QImage drawn = program_->surfaceOnceDrawnAt(path[1]);
    QVERIFY2(ink::isDrawnAt(drawn, path[1]), "nothing drawn before the wipe");
    const QRgb pen = ink::rgbAt(drawn, path[1]);

    DESKTOP_STEP(program_->clickClient(Button2.center()));
    const QSize size = SurfaceInClient.size();
    // Off the title, which lies on the top edge.
    const QList<QPoint> edges = {{0, size.height() / 2}, {size.width() - 1, size.height() / 2},
                                 {200, 0}, {200, size.height() - 1}};
    // Clear of the widest pen's frame.
    const int frame = int(LineReach);
    const QRect inside = QRect(QPoint(0, 0), size).adjusted(frame, frame, -frame, -frame);
    const auto drawnInside = [&](const QImage& surface) {
        return ink::drawnOutside(surface.copy(inside), {TitleArea.translated(-inside.topLeft())});
    };
    QImage shot;
    program_->waitFor(
        [&](const QImage& s) {
            const QImage surface = program_->surfaceOf(s);
            return !drawnInside(surface)
                && std::all_of(edges.begin(), edges.end(),
                               [&](QPoint p) { return ink::rgbAt(surface, p) == pen; });
        },
        &shot);
    const QImage surface = program_->surfaceOf(shot);
    QVERIFY2(!drawnInside(surface),
             qPrintable(QStringLiteral("still drawn at %1 after the wipe")
                            .arg(describe(drawnInside(surface).value_or(QPoint())
                                          + inside.topLeft()))));
    for (QPoint p : edges)
        QVERIFY2(ink::rgbAt(surface, p) == pen,
                 qPrintable(QStringLiteral("the frame at %1 is %2, not the pen's %3")
                                .arg(describe(p), describe(ink::rgbAt(surface, p)),
                                     describe(pen))));
    QVERIFY2(!ink::inkBox(surface, TitleArea, ink::isTextInk).isEmpty(),
             "no title after the wipe");
}

// Random mode, on at start, soon writes a single digit in the box ten times
// a second. "Ne" freezes it, "Ano" sets it going again.
void Scenarios::neFreezesTheThicknessAndAnoFreesIt()
{
    QImage shot;
    QVERIFY2(program_->waitFor(
                 [](const QImage& s) { return ink::glyphCount(s, ThicknessText) == 1; },
                     &shot, 1500),
             qPrintable(QStringLiteral("%1 glyphs in the box, not one digit")
                            .arg(ink::glyphCount(shot, ThicknessText))));
    const QImage first = thicknessBoxOf(shot);
    QVERIFY2(program_->waitFor([&](const QImage& s) { return thicknessBoxOf(s) != first; },
                               &shot, 2000),
             "the thickness did not change in random mode");

    DESKTOP_STEP(program_->setRandomMode(false));
    QImage frozen;
    QVERIFY2(settledShot([this] { return thicknessBoxOf(program_->clientShot()); }, &frozen),
             "the thickness box kept changing after \"Ne\"");
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(100);
        QVERIFY2(thicknessBoxOf(program_->clientShot()) == frozen,
                 "the thickness changed after \"Ne\"");
    }

    DESKTOP_STEP(program_->setRandomMode(true));
    QVERIFY2(program_->waitFor([&](const QImage& s) { return thicknessBoxOf(s) != frozen; },
                               &shot, 2000),
             "the thickness did not change again after \"Ano\"");
}

void Scenarios::confirmedColourDrawsTheNextStroke_data()
{
    QTest::addColumn<QList<QRgb>>("confirmed"); // colours confirmed in turn
    QTest::addColumn<QRgb>("cancelled"); // then typed and cancelled, unless 0
    QTest::addColumn<QRgb>("expected");
    // Blue and red far apart, so that swapping them shows.
    const QRgb red = qRgb(0xC8, 0x34, 0x12);
    QTest::newRow("confirmed") << QList<QRgb>{Typed} << QRgb(0) << Typed;
    QTest::newRow("confirmed again") << QList<QRgb>{Typed, red} << QRgb(0) << red;
    QTest::newRow("cancelled") << QList<QRgb>{Typed} << red << Typed;
}

void Scenarios::confirmedColourDrawsTheNextStroke()
{
    QFETCH(QList<QRgb>, confirmed);
    QFETCH(QRgb, cancelled);
    QFETCH(QRgb, expected);
    DESKTOP_STEP(program_->setRandomMode(false));
    for (QRgb colour : confirmed)
        DESKTOP_STEP(chooseColour(colour, true));
    if (cancelled != 0)
        DESKTOP_STEP(chooseColour(cancelled, false));

    DESKTOP_STEP(program_->chooseTool(Tool::Line));
    const QList<QPoint> path = {{80, 100}, {400, 100}, {250, 300}};
    DESKTOP_STEP(program_->dragOnSurface(path));
    const QImage surface = program_->surfaceOnceDrawnAt(path.last() + QPoint(4, -5));
    const QString problem = ink::lineProblem(surface, path, LineReach, {TitleArea}, expected);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Where the desktop places dialogs itself, it puts the colour dialog over
// the window it belongs to, not wherever a new window would go: every time
// it opens, since the dialog's window is made anew for each opening.
void Scenarios::colourDialogOpensOverItsWindow()
{
    DESKTOP_STEP(program_->setRandomMode(false));
    for (int opening = 1; opening <= 3; ++opening) {
        DESKTOP_STEP(program_->openColourDialog());
        const QPointF dialogCentre = QRectF(windows().dialog.frame).center();
        const QPointF windowCentre = QRectF(windows().main.frame).center();
        const double distance = QLineF(dialogCentre, windowCentre).length();
        QVERIFY2(distance <= CentredWithin,
                 qPrintable(QStringLiteral("opening %1: the dialog at %2 is centred %3 px from "
                                           "its window at %4")
                                .arg(opening)
                                .arg(describe(windows().dialog.frame))
                                .arg(qRound(distance))
                                .arg(describe(windows().main.frame))));
        DESKTOP_STEP(desktop_->key("Escape"));
        DESKTOP_STEP(program_->waitUntilColourDialogCloses("Escape"));
    }
}

// Nor does any frame show it elsewhere first, from the click on "Změnit
// barvu" until the dialog has the keyboard: a first frame in the screen's
// corner flashes in front of the user, and a settled frame never shows it.
void Scenarios::colourDialogNeverShowsAwayFromItsWindow()
{
    DESKTOP_STEP(program_->setRandomMode(false));
    if (!desktop_->recordFrames())
        QSKIP(qPrintable(desktop_->failure()));
    const QPointF windowCentre = QRectF(windows().main.frame).center();
    for (int opening = 1; opening <= 3; ++opening) {
        DESKTOP_STEP(desktop_->recordFrames());
        DESKTOP_STEP(program_->openColourDialog());
        QList<std::optional<QRect>> dialogs;
        DESKTOP_STEP(desktop_->dialogsInRecordedFrames(windows().main, &dialogs));
        int shown = 0;
        for (qsizetype frame = 0; frame < dialogs.size(); ++frame) {
            if (!dialogs[frame])
                continue;
            ++shown;
            const double distance
                = QLineF(QRectF(*dialogs[frame]).center(), windowCentre).length();
            QVERIFY2(distance <= CentredWithin,
                     qPrintable(QStringLiteral("opening %1: frame %2 of %3 shows the dialog at "
                                               "%4, %5 px from its window's centre at %6")
                                    .arg(opening)
                                    .arg(frame + 1)
                                    .arg(dialogs.size())
                                    .arg(describe(*dialogs[frame]))
                                    .arg(qRound(distance))
                                    .arg(describe(windows().main.frame))));
        }
        QVERIFY2(shown > 0, qPrintable(QStringLiteral("opening %1: none of %2 frames showed the "
                                                      "dialog that has the keyboard")
                                           .arg(opening)
                                           .arg(dialogs.size())));
        DESKTOP_STEP(desktop_->key("Escape"));
        DESKTOP_STEP(program_->waitUntilColourDialogCloses("Escape"));
    }
}

// A click on the window the dialog blocks leaves the keyboard with the
// dialog: Escape closes it. Three times over, since a desktop may get it
// right only sometimes.
void Scenarios::escapeClosesTheDialogAfterAClickOnItsWindow()
{
    const QString policy = desktop_->blockedWindowMayKeepTheKeyboard();
    if (!policy.isEmpty())
        QSKIP(qPrintable(policy));
    DESKTOP_STEP(program_->setRandomMode(false));
    for (int round = 1; round <= 3; ++round) {
        DESKTOP_STEP(program_->openColourDialog());
        // A point of the surface the dialog leaves uncovered.
        std::optional<QPoint> beside;
        for (int y = 20; y < SurfaceInClient.height() && !beside; y += 40)
            for (int x = 20; x < SurfaceInClient.width() && !beside; x += 40)
                if (!windows().dialog.frame.contains(program_->onSurface({x, y})))
                    beside = program_->onSurface({x, y});
        QVERIFY2(beside, qPrintable(QStringLiteral("the dialog at %1 covers the whole surface")
                                        .arg(describe(windows().dialog.frame))));
        DESKTOP_STEP(desktop_->click(*beside));
        DESKTOP_STEP(desktop_->park());
        // The desktop may hand the keyboard to the window for a moment.
        QVERIFY2(waitUntil([&] {
                     return program_->findWindows() && windows().hasDialog
                         && windows().dialog.focused;
                 }),
                 qPrintable(QStringLiteral("round %1: the dialog did not keep the keyboard after a "
                                           "click on its window")
                                .arg(round)));
        DESKTOP_STEP(desktop_->key("Escape"));
        DESKTOP_STEP(program_->waitUntilColourDialogCloses(
            QStringLiteral("a click on its window and Escape, round %1").arg(round)));
    }
}

void Scenarios::titleBarMovesMaximisesAndCloses_data()
{
    QTest::addColumn<Desktop::TitleBarAction>("action");
    QTest::newRow("moves") << Desktop::TitleBarAction::Move;
    QTest::newRow("maximises") << Desktop::TitleBarAction::Maximise;
    QTest::newRow("closes") << Desktop::TitleBarAction::Close;
}

// The title bar does what a title bar does; the window keeps its surface
// and its layout wherever it goes and however large it grows.
void Scenarios::titleBarMovesMaximisesAndCloses()
{
    QFETCH(Desktop::TitleBarAction, action);
    const QPoint point = desktop_->titleBarPoint(windows(), action);
    if (point.isNull()) {
        const QString reason = desktop_->whyNoTitleBarPoint(action);
        QVERIFY2(!reason.isEmpty(), "the desktop gives no point on the title bar, and no reason");
        QSKIP(qPrintable(reason));
    }
    DESKTOP_STEP(program_->setRandomMode(false));
    const QRect before = windows().main.client;
    // A manager that sees every click may take the press with the click on
    // "Ne" for a double click on the title bar, which shades the window
    // under fluxbox.
    QTest::qWait(DoubleClickInterval);

    if (action == Desktop::TitleBarAction::Close) {
        DESKTOP_STEP(desktop_->click(point));
        const QString fault = faultInEnding(program_->process());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        return;
    }
    if (action == Desktop::TitleBarAction::Move) {
        const QPoint by(120, 80);
        DESKTOP_STEP(desktop_->moveTo(point));
        DESKTOP_STEP(desktop_->press());
        // Where Qt draws the title bar, it asks the desktop to move the
        // window once it has the press; moves before that are the bar's.
        QTest::qWait(300);
        for (int step = 1; step <= 10; ++step) {
            DESKTOP_STEP(desktop_->moveTo(point + by * step / 10));
            QTest::qWait(20);
        }
        DESKTOP_STEP(desktop_->release());
        DESKTOP_STEP(desktop_->park());
        QVERIFY2(waitUntil([&] {
                     return program_->findWindows()
                         && (windows().main.client.topLeft() - before.topLeft() - by)
                                .manhattanLength()
                         <= desktop_->titleBarDragThreshold();
                 }),
                 qPrintable(QStringLiteral("dragged by %1, the window went from %2 to %3")
                                .arg(describe(by), describe(before),
                                     describe(windows().main.client))));
    } else {
        DESKTOP_STEP(desktop_->click(point));
        DESKTOP_STEP(desktop_->park());
        QVERIFY2(waitUntil([&] {
                     return program_->findWindows()
                         && windows().main.client.width() > before.width() + 100
                         && windows().main.client.height() > before.height() + 100;
                 }),
                 qPrintable(QStringLiteral("the window stayed %1 on a %2x%3 screen")
                                .arg(describe(windows().main.client))
                                .arg(Screen.width())
                                .arg(Screen.height())));
    }
    DESKTOP_STEP(program_->waitUntilPainted());
    DESKTOP_STEP(program_->chooseTool(Tool::Line));
    const QList<QPoint> path = {{60, 80}, {500, 300}, {800, 40}};
    DESKTOP_STEP(program_->dragOnSurface(path));
    const QImage surface = program_->surfaceOnceDrawnAt(path.last() - QPoint(5, 3));
    const QString problem = ink::lineProblem(surface, path, LineReach, {TitleArea});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// At scale 2 the window is twice as large: the surface is its own pixels
// doubled, text and all, and a stroke lands where the pointer went.
void Scenarios::scaledSurfaceStaysSharp()
{
    program_->stop();
    scale_ = Doubled;
    DESKTOP_STEP(desktop_->start(Screen, Doubled));
    DESKTOP_STEP(program_->start(scale_));
    QCOMPARE(program_->clientShot().size(), windows().main.client.size() * Doubled);

    DESKTOP_STEP(program_->chooseToolWithSteadyPen(Tool::Line));
    const QList<QPoint> path
        = {{60, 80}, {300, 80}, {300, 250}, {120, 330}, {520, 180}, {700, 301}};
    DESKTOP_STEP(program_->dragOnSurface(path));
    const QImage surface = program_->surfaceOnceDrawnAt(path.last() - QPoint(5, 3));
    const QString uneven = ink::unevenBlock(surface, Doubled);
    QVERIFY2(uneven.isEmpty(), qPrintable(uneven));
    const QString problem
        = ink::lineProblem(ink::shrunk(surface, Doubled), path, LineReach, {TitleArea});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

bool Scenarios::fingerOnSurface(int finger, const QList<QPoint>& path, bool lift)
{
    if (!desktop_->touchDown(finger, program_->onSurface(path.first())))
        return false;
    for (qsizetype i = 1; i < path.size(); ++i)
        if (!desktop_->touchMove(finger, program_->onSurface(path[i])))
            return false;
    return !lift || desktop_->touchUp(finger);
}

// A finger does what the pointer does: taps on "Ne" and on "cara" choose a
// steady line, a drag draws it along the path, a tap on "Smazat plátno"
// wipes it (the surface white inside the frame the wipe draws, the title
// written again).
void Scenarios::fingerDrawsAndTapsAct()
{
    const QString noTouch = desktop_->whyNoVirtualTouch();
    if (!noTouch.isEmpty())
        QSKIP(qPrintable(noTouch));
    DESKTOP_STEP(program_->setRandomMode(false, ProgramOnDesktop::By::Finger));
    DESKTOP_STEP(program_->chooseTool(Tool::Line, ProgramOnDesktop::By::Finger));
    const QList<QPoint> path = {{60, 80}, {300, 80}, {300, 250}, {120, 330}, {520, 180}};
    DESKTOP_STEP(fingerOnSurface(0, path));
    DESKTOP_STEP(desktop_->park());
    const QImage surface = program_->surfaceOnceDrawnAt(path.last() - QPoint(5, 3));
    const QString problem = ink::lineProblem(surface, path, LineReach, {TitleArea});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    DESKTOP_STEP(program_->clickClient(Button2.center(), ProgramOnDesktop::By::Finger));
    const int frame = int(LineReach);
    const QRect inside
        = QRect(QPoint(0, 0), SurfaceInClient.size()).adjusted(frame, frame, -frame, -frame);
    const auto drawnInside = [&](const QImage& client) {
        return ink::drawnOutside(program_->surfaceOf(client).copy(inside),
                                 {TitleArea.translated(-inside.topLeft())});
    };
    QImage shot;
    QVERIFY2(program_->waitFor([&](const QImage& s) { return !drawnInside(s); }, &shot),
             qPrintable(QStringLiteral("still drawn at %1 after a tap on \"Smazat plátno\"")
                            .arg(describe(drawnInside(shot).value_or(QPoint())
                                          + inside.topLeft()))));
    QVERIFY2(!ink::inkBox(program_->surfaceOf(shot), TitleArea, ink::isTextInk).isEmpty(),
             "no title after the wipe");
}

// While one finger draws, a second finger on the surface draws nothing, as
// in any Qt window that takes no touch events of its own: the first
// finger's stroke goes on to its end.
void Scenarios::secondFingerDrawsNothing()
{
    const QString noTouch = desktop_->whyNoVirtualTouch();
    if (!noTouch.isEmpty())
        QSKIP(qPrintable(noTouch));
    DESKTOP_STEP(program_->chooseToolWithSteadyPen(Tool::Line));
    const QPoint start(60, 300), end(700, 300);
    const QList<QPoint> second = {{100, 60}, {400, 150}, {700, 80}};
    DESKTOP_STEP(desktop_->touchDown(0, program_->onSurface(start)));
    DESKTOP_STEP(fingerOnSurface(1, second));
    DESKTOP_STEP(desktop_->touchMove(0, program_->onSurface(end)));
    DESKTOP_STEP(desktop_->touchUp(0));
    DESKTOP_STEP(desktop_->park());
    const QImage surface = program_->surfaceOnceDrawnAt(end - QPoint(5, 0));
    const QString problem = ink::lineProblem(surface, {start, end}, LineReach, {TitleArea});
    QVERIFY2(problem.isEmpty(), qPrintable("the first finger's stroke: " + problem));
    const std::optional<QPoint> drawn
        = ink::drawnOutside(surface, {TitleArea, QRect(start, end).adjusted(-8, -8, 8, 8)});
    QVERIFY2(!drawn, qPrintable(QStringLiteral("the second finger drew at %1")
                                    .arg(describe(drawn.value_or(QPoint())))));
}

// Ordinary use, then the desktop closes the window as its own close command
// does: the program ends with 0 and has written nothing.
void Scenarios::closedByTheDesktopEndsQuietly()
{
    DESKTOP_STEP(program_->chooseToolWithSteadyPen(Tool::Squares));
    DESKTOP_STEP(program_->dragOnSurface({{40, 60}, {200, 90}, {380, 200}}));
    DESKTOP_STEP(program_->setRandomMode(true));
    DESKTOP_STEP(desktop_->close(windows().main));
    const QString fault = faultInEnding(program_->process());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(Scenarios)
#include "tst_Scenarios.moc"
