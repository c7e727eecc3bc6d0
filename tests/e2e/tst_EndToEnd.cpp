// SPDX-License-Identifier: MIT
// The real program in a private X server with no window manager, driven
// through its desktop and read back from screenshots: the layout, the
// keyboard and the pointer's edge cases. What every desktop shares is in
// tst_Scenarios. Each test function gets a fresh instance of the program.

#include "SurfaceInk.h"
#include "Unit1Landmarks.h"
#include "desktops/ProgramOnDesktop.h"
#include "desktops/XDesktop.h"

#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

using ink::describe;

namespace {

constexpr QSize Screen{1280, 1024};
// With no window manager the window keeps the place it gives itself.
constexpr QPoint ClientOrigin = Unit1Layout::OuterFrame.topLeft();

// Where a line between two points may leave ink.
QRect bandAround(QPoint from, QPoint to)
{
    const int reach = int(LineReach) + 1;
    return QRect(from, to).normalized().adjusted(-reach, -reach, reach, reach);
}

// A drag's rows, one per button: X's number, and whether the button
// holds the pointer for the surface, so that moves beyond it reach it.
void addButtonRows()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("captures");
    QTest::newRow("left") << 1 << true;
    QTest::newRow("middle") << 2 << false;
    QTest::newRow("right") << 3 << false;
}

} // namespace

class EndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowTakesItsPlaceAndSize();
    void surfaceStartsWhiteWithTitle();
    void controlsAreFramedWhereLaidOut_data();
    void controlsAreFramedWhereLaidOut();
    void controlTextShowsWhole_data();
    void controlTextShowsWhole();
    void autoSizedLabelShowsWholeText_data();
    void autoSizedLabelShowsWholeText();
    void listItemsSitInTheirRows();
    void boxTakesClicksWhereTheLabelReaches();

    void dragWithoutToolDrawsNothing();
    void listKeepsItsTool_data();
    void listKeepsItsTool();
    void enterPressesOnlyTheFocusedButton_data();
    void enterPressesOnlyTheFocusedButton();
    void enterOnZmenitBarvuOpensTheDialog();
    void dragLeavingTheWindowEndsAtRelease_data();
    void dragLeavingTheWindowEndsAtRelease();
    void dragComingBackJoinsWhereTheSurfaceSawIt_data();
    void dragComingBackJoinsWhereTheSurfaceSawIt();
    void penIsLiftedWhenItsReleaseGoesElsewhere_data();
    void penIsLiftedWhenItsReleaseGoesElsewhere();

    void shrunkWindowScrollsAndKeepsItsLayout();

    void typedThicknessIsUndone();

private:
    bool drawMarker(QPoint from, QPoint to);
    bool play(const QStringList& steps);
    bool playInterruption(const QStringList& steps);
    bool keys(const QStringList& keys);

    XDesktop desktop_{QStringLiteral("none")};
    ProgramOnDesktop program_{desktop_};
};

// A driving step that can fail; the desktop keeps the reason.
#define STEP(expr) QVERIFY2((expr), qPrintable(desktop_.failure()))

void EndToEnd::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("KRESLIVO_BINARY"),
             "KRESLIVO_BINARY must name the program");
    STEP(desktop_.start(Screen));
    // The labels' stand-in font, to know how wide their text is.
    QVERIFY2(QFontDatabase::addApplicationFont("/usr/share/wine/fonts/tahoma.ttf") >= 0,
             "fonts-wine's Tahoma is missing");
}

void EndToEnd::init()
{
    STEP(program_.start());
}

void EndToEnd::cleanup()
{
    if (QTest::currentTestFailed()) {
        const QString name = failurePicture();
        desktop_.grab(QRect(QPoint(), Screen)).save(name);
        desktop_.release(1); // a failed drag may have left it down
        qInfo("screen saved to %s; %s", qPrintable(name),
              qPrintable(consoleOutput(program_.process())));
    }
    program_.stop();
}

// Events reach the program in order: once a mark drawn after some moves
// shows, those moves have been handled too.
bool EndToEnd::drawMarker(QPoint from, QPoint to)
{
    if (!program_.dragOnSurface({from, to}))
        return false;
    QImage shot;
    const QPoint middle = (from + to) / 2;
    if (program_.waitFor([&](const QImage& s) { return ink::isDrawnAt(program_.surfaceOf(s), middle); },
                         &shot))
        return true;
    return program_.fail(
        QStringLiteral("the marker line at %1 never showed").arg(describe(middle)));
}

bool EndToEnd::keys(const QStringList& keys)
{
    for (const QString& k : keys)
        if (!desktop_.key(k))
            return false;
    return true;
}

void EndToEnd::windowTakesItsPlaceAndSize()
{
    STEP(program_.findWindows());
    const QRect window(ClientOrigin, ClientSize);
    const QRect found = program_.windows().main.client;
    QVERIFY2(found == window,
             qPrintable(QStringLiteral("the window lies at %1, not %2")
                            .arg(describe(found), describe(window))));

    // The window's background fills exactly that rectangle: it is there at
    // each corner and gone one pixel further out.
    const QImage shot = desktop_.grab(QRect(QPoint(), Screen));
    const QRgb background = ink::rgbAt(shot, ClientOrigin + BackgroundInClient);
    const struct {
        QPoint corner, outwards;
    } corners[] = {
        {window.topLeft(), {-1, -1}},
        {window.topRight(), {1, -1}},
        {window.bottomLeft(), {-1, 1}},
        {window.bottomRight(), {1, 1}},
    };
    for (const auto& c : corners) {
        QVERIFY2(ink::rgbAt(shot, c.corner) == background,
                 qPrintable(QStringLiteral("%1 at the window's corner %2, not its background %3")
                                .arg(describe(ink::rgbAt(shot, c.corner)), describe(c.corner),
                                     describe(background))));
        for (QPoint beyond :
             {c.corner + QPoint(c.outwards.x(), 0), c.corner + QPoint(0, c.outwards.y())})
            QVERIFY2(ink::rgbAt(shot, beyond) != background,
                     qPrintable(QStringLiteral("the window reaches beyond its corner to %1")
                                    .arg(describe(beyond))));
    }
}

void EndToEnd::surfaceStartsWhiteWithTitle()
{
    const QImage client = program_.clientShot();
    const QImage surface = program_.surfaceOf(client);
    const QRect title = ink::inkBox(surface, surface.rect(), ink::isDrawn);
    QVERIFY2(TitleArea.contains(title) && !title.isEmpty(),
             qPrintable(QStringLiteral(
                            "drawn at start: %1,%2 %3x%4, the title belongs in 400..440 x 0..13")
                            .arg(title.x())
                            .arg(title.y())
                            .arg(title.width())
                            .arg(title.height())));
    QVERIFY2(title.width() >= 30 && !ink::inkBox(surface, title, ink::isTextInk).isEmpty(),
             "the title is not written in dark letters across its place");

    // The white ends where the surface ends: the window's background around it.
    const QRgb background = ink::rgbAt(client, BackgroundInClient);
    for (QPoint p : aroundSurface())
        QVERIFY2(ink::rgbAt(client, p) == background,
                 qPrintable(QStringLiteral("%1 next to the surface at client %2")
                                .arg(describe(ink::rgbAt(client, p)), describe(p))));
}

void EndToEnd::controlsAreFramedWhereLaidOut_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::newRow("Změnit barvu") << Button1;
    QTest::newRow("Smazat plátno") << Button2;
    QTest::newRow("list box") << ListBox1;
    QTest::newRow("thickness box") << Edit1;
}

// Each control's frame lies on its rectangle's edge, with the window's
// background just outside.
void EndToEnd::controlsAreFramedWhereLaidOut()
{
    QFETCH(QRect, rect);
    const QImage client = program_.clientShot();
    const QRgb background = ink::rgbAt(client, BackgroundInClient);
    const QPoint middle = rect.center();
    const struct {
        QPoint edge, outside;
    } sides[] = {
        {{rect.left(), middle.y()}, {rect.left() - 1, middle.y()}},
        {{rect.right(), middle.y()}, {rect.right() + 1, middle.y()}},
        {{middle.x(), rect.top()}, {middle.x(), rect.top() - 1}},
        {{middle.x(), rect.bottom()}, {middle.x(), rect.bottom() + 1}},
    };
    for (const auto& side : sides) {
        QVERIFY2(ink::rgbAt(client, side.edge) != background,
                 qPrintable(QStringLiteral("no frame at client %1").arg(describe(side.edge))));
        QVERIFY2(ink::rgbAt(client, side.outside) == background,
                 qPrintable(
                     QStringLiteral("%1 outside the control at client %2")
                         .arg(describe(ink::rgbAt(client, side.outside)), describe(side.outside))));
    }
}

void EndToEnd::controlTextShowsWhole_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("frame");
    QTest::newRow("Změnit barvu") << Button1 << 2;
    QTest::newRow("Smazat plátno") << Button2 << 2;
    QTest::newRow("Ano") << RadioButton1 << 0;
    QTest::newRow("Ne") << RadioButton2 << 0;
    QTest::newRow("list box") << ListBox1 << 2;
    QTest::newRow("thickness box") << Edit1 << 2;
}

// Text cut off by its control would run into the control's frame or edge.
void EndToEnd::controlTextShowsWhole()
{
    QFETCH(QRect, rect);
    QFETCH(int, frame);
    const QImage client = program_.clientShot();
    const QRect text = ink::inkBox(client, rect, ink::isTextInk);
    const QRect clear = rect.adjusted(frame + 1, frame + 1, -frame - 1, -frame - 1);
    QVERIFY2(!text.isEmpty(), "no text in the control");
    QVERIFY2(clear.contains(text),
             qPrintable(QStringLiteral("text at %1,%2 %3x%4 touches the edge of %5,%6 %7x%8")
                            .arg(text.x())
                            .arg(text.y())
                            .arg(text.width())
                            .arg(text.height())
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height())));
}

void EndToEnd::autoSizedLabelShowsWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QRect>("free"); // where nothing but the label is
    for (const auto& [label, free] : {std::pair{Unit1Layout::Label1, Label1TextArea},
                                      std::pair{Unit1Layout::Label2, Label2TextArea}})
        QTest::newRow(label.Text) << QString::fromUtf8(label.Text) << label.FontHeight
                                  << rectOf(label).topLeft() << free;
}

// A label too small for its text cuts letters or accents off, so its ink is
// smaller than the same text drawn freely in the same font. Both are drawn
// by the same font engine, so whole text matches to the pixel.
void EndToEnd::autoSizedLabelShowsWholeText()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(QPoint, topLeft);
    QFETCH(QRect, free);

    QFont font("Tahoma");
    font.setPixelSize(pixelSize);
    QImage reference(free.size() * 2, QImage::Format_RGB32);
    reference.fill(qRgb(0xEF, 0xEF, 0xEF));
    {
        QPainter painter(&reference);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(4, 4 + QFontMetricsF(font).ascent()), text);
    }
    const QRect whole = ink::inkBox(reference, reference.rect(), ink::isTextInk);

    const QImage client = program_.clientShot();
    const QRect shown = ink::inkBox(client, free, ink::isTextInk);
    const QString sizes = QStringLiteral("shown %1x%2 at %3,%4, the whole text is %5x%6")
                              .arg(shown.width())
                              .arg(shown.height())
                              .arg(shown.x())
                              .arg(shown.y())
                              .arg(whole.width())
                              .arg(whole.height());
    QVERIFY2(!shown.isEmpty() && free.adjusted(1, 1, -1, -1).contains(shown), qPrintable(sizes));
    QVERIFY2(shown.size() == whole.size(), qPrintable(sizes));
    QVERIFY2(std::abs(shown.left() - topLeft.x()) <= 3 && std::abs(shown.top() - topLeft.y()) <= 3,
             qPrintable(sizes));
}

// Rows of 13 pixels: item k's text lies in row k, and nothing below row 2.
void EndToEnd::listItemsSitInTheirRows()
{
    const QImage client = program_.clientShot();
    const int firstRow = ListBox1.top() + Unit1Landmarks::ListBox1Frame;
    for (int k = 0; k < 3; ++k) {
        const QRect row(ListBox1.left() + 3, firstRow + k * ListItemHeight, 100, ListItemHeight);
        const QRect text = ink::inkBox(client, row, ink::isTextInk);
        QVERIFY2(text.height() >= 6,
                 qPrintable(QStringLiteral("item %1 has %2 rows of text in its row")
                                .arg(k)
                                .arg(text.height())));
    }
    const QRect below(ListBox1.left() + 3, firstRow + 3 * ListItemHeight, 100,
                      ListBox1.bottom() - 3 - (firstRow + 3 * ListItemHeight));
    QVERIFY2(ink::inkBox(client, below, ink::isTextInk).isEmpty(), "text below the third row");
}

// "tlouštka:" reaches into the box's first column; the box lies above the
// label there, as every control does, and a click there focuses it: the
// Menu key then opens the box's menu.
void EndToEnd::boxTakesClicksWhereTheLabelReaches()
{
    const int windows = desktop_.shownWindows(program_.process().processId());
    STEP(windows >= 0);
    STEP(program_.clickClient({Edit1.left(), Edit1.top() + Edit1.height() / 2}));
    STEP(desktop_.key("Menu"));
    STEP(desktop_.waitUntilShownWindows(program_.process().processId(), windows + 1));
    STEP(desktop_.key("Escape"));
}

void EndToEnd::dragWithoutToolDrawsNothing()
{
    STEP(program_.setRandomMode(false));
    STEP(program_.dragOnSurface({{60, 80}, {300, 100}, {500, 250}, {200, 300}}));
    STEP(program_.chooseTool(Tool::Line));
    const QPoint markerFrom(100, 350), markerTo(300, 350);
    STEP(drawMarker(markerFrom, markerTo));
    const std::optional<QPoint> drawn
        = ink::drawnOutside(program_.surfaceOf(program_.clientShot()),
                            {TitleArea, bandAround(markerFrom, markerTo)});
    QVERIFY2(!drawn,
             qPrintable(QStringLiteral("drawn at %1 with no tool chosen")
                            .arg(describe(drawn.value_or(QPoint())))));
}

namespace {

// A point in the list's blank part, below its three items.
constexpr QPoint BesideTheItems{ListBox1.left() + 40, ListBox1.bottom() - 15};

// The places on the window that steps name.
std::optional<QPoint> placeNamed(const QString& name)
{
    if (name == QLatin1String("beside the items"))
        return BesideTheItems;
    if (name == QLatin1String("cara"))
        return Unit1Landmarks::listRowCentre(0);
    if (name == QLatin1String("ctverce"))
        return Unit1Landmarks::listRowCentre(1);
    return std::nullopt;
}

// The selected row is filled with the strong highlight right across. The
// current row, selected or not, has a faint tint; the others are white.
int highlightedRow(const QImage& client)
{
    int highlighted = -1;
    for (int row = 0; row < 3; ++row) {
        const QPoint beyondText = Unit1Landmarks::listRowCentre(row) + QPoint(100, 0);
        if (qGray(ink::rgbAt(client, beyondText)) < 180)
            highlighted = highlighted == -1 ? row : -2;
    }
    return highlighted;
}

} // namespace

// One row for each way in of real input; the window's own test holds the
// whole table of cases.
void EndToEnd::listKeepsItsTool_data()
{
    QTest::addColumn<bool>("chooseLine"); // click on "cara" first
    QTest::addColumn<QStringList>("input"); // steps for play()
    QTest::addColumn<int>("expected"); // the selected row, -1 for none
    QTest::newRow("click beside the items")
        << true << QStringList{"click beside the items"} << 0;
    QTest::newRow("Ctrl+Space") << true << QStringList{"key ctrl+space"} << 0;
    QTest::newRow("drag from ctverce over cara to beside the items")
        << true
        << QStringList{"press on ctverce", "move to cara", "move to beside the items", "release"}
        << 0;
    QTest::newRow("Down, End, Home, Up")
        << true << QStringList{"key Down", "key End", "key Home", "key Up"} << 0;
    QTest::newRow("nothing chosen, click beside the items, Down")
        << false << QStringList{"click beside the items", "key Down"} << 0;
}

// Real clicks and keys on the list; whatever it shows selected is the tool a
// drag paints with: "cara" draws the line, no tool draws nothing.
void EndToEnd::listKeepsItsTool()
{
    QFETCH(bool, chooseLine);
    QFETCH(QStringList, input);
    QFETCH(int, expected);
    STEP(program_.setRandomMode(false));
    if (chooseLine)
        STEP(program_.chooseTool(Tool::Line));
    STEP(play(input));
    STEP(desktop_.park());
    QImage shot;
    const bool shown
        = program_.waitFor([&](const QImage& s) { return highlightedRow(s) == expected; }, &shot);
    QVERIFY2(shown, qPrintable(QStringLiteral("the list shows row %1 selected, not %2")
                                   .arg(highlightedRow(shot))
                                   .arg(expected)));

    const QList<QPoint> path = {{60, 80}, {300, 80}, {300, 250}};
    STEP(program_.dragOnSurface(path));
    if (expected == 0) {
        const QImage surface = program_.surfaceOnceDrawnAt(path.last() - QPoint(0, 5));
        const QString problem = ink::lineProblem(surface, path, LineReach, {TitleArea});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    } else if (expected == -1) {
        STEP(program_.chooseTool(Tool::Line));
        const QPoint markerFrom(100, 350), markerTo(300, 350);
        STEP(drawMarker(markerFrom, markerTo));
        const std::optional<QPoint> drawn = ink::drawnOutside(
            program_.surfaceOf(program_.clientShot()), {TitleArea, bandAround(markerFrom, markerTo)});
        QVERIFY2(!drawn, qPrintable(QStringLiteral("drawn at %1 with no tool chosen")
                                        .arg(describe(drawn.value_or(QPoint())))));
    }
}

// One row for each way in of real input; the window's own test holds the
// whole table of cases.
void EndToEnd::enterPressesOnlyTheFocusedButton_data()
{
    QTest::addColumn<QStringList>("focus"); // keys, from the list, which has it
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("wipes");
    QTest::newRow("Return on Smazat plátno") << QStringList{"shift+Tab"} << "Return" << true;
    QTest::newRow("keypad Enter on Smazat plátno")
        << QStringList{"shift+Tab"} << "KP_Enter" << true;
    QTest::newRow("keypad Enter in the list") << QStringList() << "KP_Enter" << false;
    QTest::newRow("keypad Enter in the thickness box")
        << QStringList{"Tab"} << "KP_Enter" << false;
}

// A line is drawn, the focus moved with the keyboard and Enter pressed: on
// "Smazat plátno" it wipes the line away; anywhere else a second line, drawn
// after it, shows with the first still there.
void EndToEnd::enterPressesOnlyTheFocusedButton()
{
    QFETCH(QStringList, focus);
    QFETCH(QString, key);
    QFETCH(bool, wipes);
    STEP(program_.chooseToolWithSteadyPen(Tool::Line));
    const QPoint lineFrom(100, 200), lineTo(400, 200);
    STEP(drawMarker(lineFrom, lineTo));
    STEP(keys(focus));
    STEP(desktop_.key(key));

    const QPoint middle = (lineFrom + lineTo) / 2;
    QImage shot;
    if (wipes) {
        const bool wiped = program_.waitFor(
            [&](const QImage& s) { return !ink::isDrawnAt(program_.surfaceOf(s), middle); }, &shot);
        QVERIFY2(wiped, qPrintable(QStringLiteral("%1 did not wipe the surface").arg(key)));
        return;
    }
    STEP(drawMarker({100, 300}, {400, 300}));
    QVERIFY2(ink::isDrawnAt(program_.surfaceOf(program_.clientShot()), middle),
             qPrintable(QStringLiteral("%1 wiped the surface").arg(key)));
}

// Focused from the keyboard (the list, the box, then round to the first
// button), "Změnit barvu" opens the colour dialog on Enter.
void EndToEnd::enterOnZmenitBarvuOpensTheDialog()
{
    STEP(program_.chooseTool(Tool::Line));
    STEP(keys({"Tab", "Tab", "Return"}));
    STEP(program_.waitUntilColourDialogHasKeyboard());
    STEP(desktop_.key("Escape"));
    STEP(program_.waitUntilColourDialogCloses("Escape"));
}

void EndToEnd::dragLeavingTheWindowEndsAtRelease_data()
{
    addButtonRows();
}

// A left drag keeps the pointer from the press to the release, wherever it
// goes: the line runs to the surface's edge. A middle or right drag is seen
// only over the surface: the line ends at its last point there. Either way,
// once the button is let go outside, moves over the surface draw no more.
void EndToEnd::dragLeavingTheWindowEndsAtRelease()
{
    QFETCH(int, button);
    QFETCH(bool, captures);
    STEP(program_.chooseToolWithSteadyPen(Tool::Line));

    const int row = 150;
    const QPoint start(500, row), lastInside(800, row);
    const QPoint rightOfWindow(1250, program_.onSurface(start).y());
    const QPoint belowWindow(1250, 900);
    STEP(desktop_.drag({program_.onSurface(start), program_.onSurface({600, row}),
                        program_.onSurface(lastInside), program_.onSurface({900, row}),
                        rightOfWindow, belowWindow},
                       button));
    const int lastColumn = SurfaceInClient.width() - 1;
    const QPoint end = captures ? QPoint(lastColumn, row) : lastInside;

    for (QPoint p : {QPoint(300, 300), QPoint(450, 330), QPoint(250, 260)})
        STEP(desktop_.moveTo(program_.onSurface(p)));
    const QPoint markerFrom(100, 350), markerTo(250, 350);
    STEP(drawMarker(markerFrom, markerTo));
    const QImage surface = program_.surfaceOf(program_.clientShot());
    int gap = start.x();
    while (gap <= lastColumn && ink::isDrawnAt(surface, {gap, row}))
        ++gap;
    QVERIFY2(gap > end.x() - 1,
             qPrintable(QStringLiteral("gap in the line at %1").arg(describe(QPoint(gap, row)))));
    const std::optional<QPoint> drawn = ink::drawnOutside(
        surface, {TitleArea, bandAround(start, end), bandAround(markerFrom, markerTo)});
    QVERIFY2(!drawn,
             qPrintable(QStringLiteral("drawn at %1, beyond the line's end at %2 or after the release")
                            .arg(describe(drawn.value_or(QPoint())), describe(end))));
}

void EndToEnd::dragComingBackJoinsWhereTheSurfaceSawIt_data()
{
    addButtonRows();
}

// A drag leaves the surface below and comes back elsewhere. The left button's
// line follows the pointer down to the bottom edge and back up from it; a
// middle or right drag's joins its last point inside straight to the first
// point back inside.
void EndToEnd::dragComingBackJoinsWhereTheSurfaceSawIt()
{
    QFETCH(int, button);
    QFETCH(bool, captures);
    STEP(program_.chooseToolWithSteadyPen(Tool::Line));

    const QPoint pressed(100, 250), left(200, 250), outside(200, 560), back(400, 250);
    STEP(desktop_.drag({program_.onSurface(pressed), program_.onSurface(left),
                        program_.onSurface(outside), program_.onSurface(back)},
                       button));
    const QImage surface = program_.surfaceOnceDrawnAt(back - QPoint(captures ? 10 : 100, 0));
    const int bottom = SurfaceInClient.height() - 1;
    // Where the way back from below crosses the bottom edge.
    const QPoint crossing(outside.x()
                              + (back.x() - outside.x()) * (outside.y() - bottom)
                                  / (outside.y() - back.y()),
                          bottom);
    const QPoint down(left.x(), bottom);
    const QString problem = captures
        ? ink::lineProblem(surface, {pressed, left, down}, LineReach,
                           {TitleArea, bandAround(crossing, back)})
            + ink::lineProblem(surface, {crossing, back}, LineReach,
                               {TitleArea, bandAround(pressed, left), bandAround(left, down)})
        : ink::lineProblem(surface, {pressed, left, back}, LineReach, {TitleArea});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void EndToEnd::penIsLiftedWhenItsReleaseGoesElsewhere_data()
{
    // Played while the left button holds a stroke on the surface; each ends
    // with the button up and nothing of the program's in the way.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("Space opens the dialog, release, Escape")
        << QStringList{"focus Změnit barvu", "key space", "dialog", "release", "key Escape",
                       "no dialog"};
    QTest::newRow("Return opens the dialog, Escape, release")
        << QStringList{"focus Změnit barvu", "key Return", "dialog", "key Escape", "no dialog",
                       "release"};
    QTest::newRow("Space opens the dialog, release, OK")
        << QStringList{"focus Změnit barvu", "key space", "dialog", "release", "key Return",
                       "no dialog"};
    QTest::newRow("Menu key opens the box's menu, release, Escape")
        << QStringList{"focus the box", "key Menu", "menu", "release", "key Escape", "no menu"};
    QTest::newRow("window unmapped, release, mapped again")
        << QStringList{"unmap", "release", "map"};
}

// When the release of a stroke goes to another window, the stroke ends all
// the same: moving the bare pointer afterwards draws nothing, and the next
// drag draws as before.
void EndToEnd::penIsLiftedWhenItsReleaseGoesElsewhere()
{
    QFETCH(QStringList, steps);
    STEP(program_.chooseToolWithSteadyPen(Tool::Line));

    const QPoint pressed(100, 100), held(200, 100);
    STEP(desktop_.moveTo(program_.onSurface(pressed)));
    STEP(desktop_.press(1));
    STEP(desktop_.moveTo(program_.onSurface(held)));
    STEP(playInterruption(steps));

    const QPoint bare[] = {{300, 250}, {500, 250}, {520, 320}, {320, 200}};
    for (QPoint p : bare)
        STEP(desktop_.moveTo(program_.onSurface(p)));
    const QPoint markerFrom(100, 350), markerTo(250, 350);
    STEP(drawMarker(markerFrom, markerTo));
    const QImage surface = program_.surfaceOf(program_.clientShot());
    const std::optional<QPoint> drawn = ink::drawnOutside(
        surface, {TitleArea, bandAround(pressed, held), bandAround(markerFrom, markerTo)});
    QVERIFY2(!drawn,
             qPrintable(QStringLiteral("drawn at %1 by the bare pointer")
                            .arg(describe(drawn.value_or(QPoint())))));
}

// Steps on the window: "click PLACE", "press on PLACE", "move to PLACE",
// "release", "key KEYS", with the places placeNamed() knows.
bool EndToEnd::play(const QStringList& steps)
{
    for (const QString& step : steps) {
        const auto at = [&](qsizetype prefix) { return placeNamed(step.mid(prefix)); };
        bool done = false;
        if (step.startsWith("click ") && at(6))
            done = desktop_.click(program_.onClient(*at(6)));
        else if (step.startsWith("press on ") && at(9))
            done = desktop_.moveTo(program_.onClient(*at(9))) && desktop_.press(1);
        else if (step.startsWith("move to ") && at(8))
            done = desktop_.moveTo(program_.onClient(*at(8)));
        else if (step == "release")
            done = desktop_.release(1);
        else if (step.startsWith("key "))
            done = desktop_.key(step.mid(4));
        else
            done = program_.fail("no such step: " + step);
        if (!done)
            return false;
    }
    return true;
}

bool EndToEnd::playInterruption(const QStringList& steps)
{
    const int windowsBefore = desktop_.shownWindows(program_.process().processId());
    if (windowsBefore < 0)
        return false;
    for (const QString& step : steps) {
        bool done = false;
        if (step == "focus Změnit barvu")
            done = keys({"Tab", "Tab"}); // from the list
        else if (step == "focus the box")
            done = desktop_.key("Tab"); // from the list
        else if (step.startsWith("key "))
            done = desktop_.key(step.mid(4));
        else if (step == "dialog")
            done = program_.waitUntilColourDialogHasKeyboard();
        else if (step == "no dialog")
            done = program_.waitUntilColourDialogCloses(steps.join(", "));
        else if (step == "menu")
            done = desktop_.waitUntilShownWindows(program_.process().processId(), windowsBefore + 1);
        else if (step == "no menu")
            done = desktop_.waitUntilShownWindows(program_.process().processId(), windowsBefore);
        else if (step == "release")
            done = desktop_.release(1);
        else if (step == "unmap" || step == "map")
            done = desktop_.setMapped(program_.windows().main, step == "map");
        else
            done = program_.fail("no such step: " + step);
        if (!done)
            return false;
    }
    return true;
}

// Shrunk below its controls' extent the window scrolls; grown back, it shows
// exactly what it showed before.
void EndToEnd::shrunkWindowScrollsAndKeepsItsLayout()
{
    STEP(program_.setRandomMode(false));
    STEP(desktop_.park());
    QImage before;
    QVERIFY2(settledShot([&] { return program_.clientShot(); }, &before),
             "the window kept changing before it was shrunk");

    const QSize shrunk(600, 300);
    // The shots go on reading the window's whole designed size.
    STEP(program_.findWindows());
    const DesktopWindow window = program_.windows().main;
    STEP(desktop_.resize(window, shrunk));
    // Along the right and bottom edges the surface gives way to scroll bars.
    const QPoint rightEdge(shrunk.width() - 5, 150), bottomEdge(300, shrunk.height() - 5);
    QImage shot;
    QVERIFY2(program_.waitFor(
                 [&](const QImage& client) {
                     return ink::rgbAt(client, rightEdge) != ink::rgbAt(before, rightEdge)
                         && ink::rgbAt(client, bottomEdge) != ink::rgbAt(before, bottomEdge);
                 },
                 &shot),
             "no scroll bars in the shrunk window");

    // Wheel down and right, further than there is to scroll.
    // X's buttons 5 and 7 are the wheel's turns down and right.
    for (int button : {5, 7})
        for (int turn = 0; turn < 15; ++turn)
            STEP(desktop_.click(program_.onClient({300, 150}), button));
    STEP(desktop_.park());
    QImage scrolled;
    QVERIFY2(settledShot([&] { return program_.clientShot(); }, &scrolled),
             "the shrunk window kept changing after the wheel");

    // Find where the content went: the view left of and above the bars must
    // equal the unshrunk window at one offset. A sparse grid rules most
    // offsets out quickly.
    const QRect view(0, 0, shrunk.width() - 20, shrunk.height() - 20);
    const auto matchesAt = [&](QPoint offset, int stride) {
        for (int y = view.top(); y <= view.bottom(); y += stride)
            for (int x = view.left(); x <= view.right(); x += stride)
                if (scrolled.pixel(x, y) != before.pixel(x + offset.x(), y + offset.y()))
                    return false;
        return true;
    };
    std::optional<QPoint> offset;
    for (int dy = 0; dy + view.bottom() < before.height() && !offset; ++dy)
        for (int dx = 0; dx + view.right() < before.width() && !offset; ++dx)
            if (matchesAt({dx, dy}, 23) && matchesAt({dx, dy}, 1))
                offset = QPoint(dx, dy);
    QVERIFY2(offset, "the scrolled view shows something the window did not");
    QVERIFY2(view.contains(RadioButton1.translated(-*offset)),
             qPrintable(
                 QStringLiteral("scrolled by %1, \"Ano\" is still hidden").arg(describe(*offset))));

    STEP(desktop_.resize(window, ClientSize));
    const bool grownBack = program_.waitFor([&](const QImage& s) { return s == before; }, &shot);
    const QImage after = shot;
    const std::optional<QPoint> changed = ink::firstDifference(after, before);
    QVERIFY2(grownBack,
             qPrintable(QStringLiteral("grown back, client %1 is %2, was %3")
                            .arg(describe(changed.value_or(QPoint())),
                                 describe(after.pixel(changed.value_or(QPoint()))),
                                 describe(before.pixel(changed.value_or(QPoint()))))));
}

namespace {

constexpr QRect ThicknessText = Edit1.adjusted(3, 3, -3, -3);

QImage thicknessBoxOf(const QImage& client)
{
    return client.copy(Edit1);
}

} // namespace

// Whatever is typed, the box goes back to the thickness at once. Tab then
// takes the focus away, so the box looks exactly as before only if the keys
// did arrive.
void EndToEnd::typedThicknessIsUndone()
{
    STEP(program_.setRandomMode(false));
    QImage shown;
    QVERIFY2(settledShot([&] { return thicknessBoxOf(program_.clientShot()); }, &shown),
             "the thickness box kept changing after \"Ne\"");

    STEP(program_.clickClient(Edit1.center()));
    STEP(desktop_.type("58"));
    STEP(desktop_.key("Tab"));
    STEP(desktop_.park());
    QImage shot;
    const bool restored
        = program_.waitFor([&](const QImage& s) { return thicknessBoxOf(s) == shown; }, &shot);
    QVERIFY2(restored,
             qPrintable(QStringLiteral("the box shows %1 glyphs, not the digit it showed before")
                            .arg(ink::glyphCount(shot, ThicknessText))));
}

QTEST_MAIN(EndToEnd)
#include "tst_EndToEnd.moc"
