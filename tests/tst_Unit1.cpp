// SPDX-License-Identifier: MIT
#include "KreslivoTestMain.h"
#include "SurfaceInk.h"
#include "Unit1.h"

#include <QScrollBar>
#include <QWindow>
#include <QtTest>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace {

// Hands out a fixed cycle of values and remembers how often it was asked.
struct CyclingRandom final : RandomSource {
    // Must not be empty, since Random takes the draw number modulo its size.
    std::vector<int> cycle;
    size_t draws = 0;
    int randomizations = 0;
    explicit CyclingRandom(std::vector<int> values) : cycle(std::move(values)) {}
    void Randomize() override { ++randomizations; }
    // The range asked for is ignored. With {7, 0x0A0B0C} the draws give 7, 0x0A0B0C, 7 and so on,
    // so a tick that takes two values gets the same pair every time.
    int Random(int) override { return cycle[draws++ % cycle.size()]; }
};

// Installed as an event filter, it notes the bounding rectangle of every paint event of the
// watched widget. The list belongs to the caller and has to outlive the recorder.
struct PaintRecorder final : QObject {
    QList<QRect>* rects;
    explicit PaintRecorder(QList<QRect>* into) : rects(into) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects->append(static_cast<QPaintEvent*>(event)->rect());
        // Returning false passes the event on, so the widget still paints itself.
        return false;
    }
};

// Clicks and keys on the tool list; `Beside` is a point in its blank part,
// below the three items.
using ListInput = std::function<void(QListWidget*)>;
// The same value as ItemIndex() gives for no selection, but here it stands for a place to click
// and not for a row.
constexpr int Beside = -1;

// Gives a position in the viewport's coordinates. It depends on the list's current layout, so it
// is worked out when the input runs and not when the test row is made.
QPoint pointOf(QListWidget* list, int row)
{
    return row == Beside ? QPoint(60, list->viewport()->height() - 10)
                         : list->visualItemRect(list->item(row)).center();
}

// Returns the click as a function to be run later: the rows of a data table are built without a
// list at hand, and the test passes in the one of its own form. The arguments are captured by
// value, since they are gone by then.
ListInput clickOn(int row, Qt::KeyboardModifiers modifiers = {},
                  Qt::MouseButton button = Qt::LeftButton)
{
    return [=](QListWidget* list) {
        QTest::mouseClick(list->viewport(), button, modifiers, pointOf(list, row));
    };
}

ListInput dragFrom(int from, int to)
{
    return [=](QListWidget* list) {
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, pointOf(list, from));
        // The move between press and release is what makes this a drag, so the list sees the
        // pointer arrive at the second point with the button down.
        QTest::mouseMove(list->viewport(), pointOf(list, to));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, pointOf(list, to));
    };
}

// Keys go to the list itself, where the focus is, while the clicks above go to its viewport.
ListInput keys(QList<QKeyCombination> pressed)
{
    return [=](QListWidget* list) {
        for (QKeyCombination key : pressed)
            QTest::keyClick(list, key.key(), key.keyboardModifiers());
    };
}

QString textOf(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    // Controls of any other type, such as the surface and the list, give an empty string, which is
    // what the layout table expects for them.
    return {};
}

} // namespace

// Test data is carried in QVariant, which needs the function type to be known to Qt's meta-type
// system before a column can hold it.
Q_DECLARE_METATYPE(ListInput)

class tst_Unit1 : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    // Owned by the form. It is valid from makeForm until the form is destroyed, so it must not be
    // used after form.reset().
    CyclingRandom* random = nullptr;

    // A tick draws the thickness first and the colour second, so with the default values every
    // tick sets thickness 7 and colour 0x0A0B0C. Tests can count on this however many ticks have
    // passed.
    void makeForm(std::vector<int> randomValues = {7, 0x0A0B0C})
    {
        auto source = std::make_unique<CyclingRandom>(std::move(randomValues));
        // The address has to be taken before the move, which leaves source empty.
        random = source.get();
        form = std::make_unique<TForm1>(std::move(source));
    }

private slots:
    // Runs before each test and before each row of a data table, so no row sees the pen, picture
    // or selection left by another.
    void init() { makeForm(); }
    void cleanup() { form.reset(); }

    void windowFrameCaptionAndFont()
    {
        QCOMPARE(form->geometry(), QRect(192, 107, 870, 640));
        QCOMPARE(form->windowTitle(), QString("Form1"));
        QCOMPARE(form->font().pixelSize(), 11);
    }

    void controlsFollowTheLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fontHeight");
        QTest::newRow("Image1") << "Image1" << QRect(0, 24, 849, 377) << "" << 11;
        QTest::newRow("Button1") << "Button1" << QRect(8, 416, 233, 65) << "Změnit barvu" << 11;
        QTest::newRow("RadioButton1") << "RadioButton1" << QRect(704, 456, 113, 25) << "Ano" << 11;
        QTest::newRow("RadioButton2") << "RadioButton2" << QRect(704, 480, 113, 33) << "Ne" << 11;
        QTest::newRow("Button2") << "Button2" << QRect(248, 416, 249, 65) << "Smazat plátno" << 11;
        QTest::newRow("ListBox1") << "ListBox1" << QRect(504, 416, 161, 97) << "" << 11;
        QTest::newRow("Edit1") << "Edit1" << QRect(392, 488, 89, 32) << "10" << 19;
    }
    void controlsFollowTheLayout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, fontHeight);
        // The two arrays are matched by index, so a control added to one needs its name at the
        // same place in the other.
        QWidget* controls[] = {form->Image1, form->Button1, form->RadioButton1, form->RadioButton2,
                               form->Button2, form->ListBox1, form->Edit1};
        const char* names[] = {"Image1", "Button1", "RadioButton1", "RadioButton2",
                               "Button2", "ListBox1", "Edit1"};
        QWidget* control = nullptr;
        for (size_t i = 0; i < std::size(names); ++i)
            if (name == names[i])
                control = controls[i];
        // A name missing from the list leaves the pointer null, and the test stops here instead of
        // reading through it.
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(textOf(control), text);
        QCOMPARE(control->font().pixelSize(), fontHeight);
        // The text shows whole inside the control.
        if (!text.isEmpty()) {
            const QFontMetrics metrics(control->font());
            // The text has to leave at least 8 pixels across and 4 down, which allows for the
            // control's border and padding as well as the bare letters.
            QVERIFY(metrics.horizontalAdvance(text) + 8 <= geometry.width());
            QVERIFY(metrics.height() + 4 <= geometry.height());
        }
    }

    void listHoldsTheThreeTools()
    {
        QCOMPARE(form->ListBox1->count(), 3);
        const QStringList items = {"cara", "ctverce", "elipsa"};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(form->ListBox1->item(row)->text(), items[row]);
            QCOMPARE(form->ListBox1->visualItemRect(form->ListBox1->item(row)).height(), 13);
        }
    }

    // Labels keep their top-left corner and take the size of their text.
    void labelsSizeThemselvesToTheirText_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fontHeight");
        QTest::newRow("Label1") << true << QPoint(696, 416) << "Náhodně?" << 32;
        QTest::newRow("Label2") << false << QPoint(320, 496) << "tlouštka:" << 19;
    }
    void labelsSizeThemselvesToTheirText()
    {
        QFETCH(bool, first);
        QFETCH(QPoint, topLeft);
        QFETCH(QString, text);
        QFETCH(int, fontHeight);
        QLabel* label = first ? form->Label1 : form->Label2;
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), topLeft);
        QCOMPARE(label->font().pixelSize(), fontHeight);
        const QFontMetrics metrics(label->font());
        QVERIFY(label->width() >= metrics.horizontalAdvance(text));
        // The last letter's ink can reach further right than its advance, so both measures have to
        // fit in the label.
        QVERIFY(label->width() >= metrics.boundingRect(text).right() + 1);
        QVERIFY(label->height() >= metrics.height());
        // Accents drawn above the ascent stay inside the label.
        QVERIFY(label->contentsMargins().top() + metrics.ascent() + metrics.boundingRect(text).top() >= 0);
        // The upper limit keeps the label close to its text. A label much wider than needed would
        // pass the checks above.
        QVERIFY(label->width() <= metrics.horizontalAdvance(text) + 4);
    }

    void labelsDoNotCoverTheirNeighbours()
    {
        // Label2 starts at column 320 and Edit1 at 392, which leaves the label 73 columns at most,
        // the last one shared with the edge of the box.
        QVERIFY(form->Label2->geometry().right() <= form->Edit1->geometry().left());
        // Label1 starts at row 416 and RadioButton1 at 456, so the label may be 40 rows high at
        // most.
        QVERIFY(form->Label1->geometry().bottom() < form->RadioButton1->geometry().top());
        QVERIFY(form->Label1->geometry().right() < 849);
    }

    void tabOrderAndFocus()
    {
        // Button1 stands at both ends because the focus chain is a ring: Tab from the last control
        // has to lead back to the first.
        QWidget* expected[] = {form->Button1, form->RadioButton1, form->RadioButton2,
                               form->Button2, form->ListBox1, form->Edit1, form->Button1};
        QWidget* w = expected[0];
        for (size_t i = 1; i < std::size(expected); ++i) {
            // The chain also holds widgets that Tab passes over, so these and disabled ones are
            // skipped before the comparison.
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled());
            QCOMPARE(w, expected[i]);
        }
        QCOMPARE(form->Image1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(form->Label1->focusPolicy(), Qt::NoFocus);
    }

    void startUpState()
    {
        QCOMPARE(form->ListBox1->ItemIndex(), -1);
        QVERIFY(!form->RadioButton1->isChecked());
        QVERIFY(!form->RadioButton2->isChecked());
        QCOMPARE(form->Edit1->text(), QString("10"));
        // The timer is already running, but the test never enters the event loop, so no tick can
        // change the pen or the box while the defaults are checked.
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->Timer1->interval(), 100);
        QCOMPARE(random->randomizations, 1);
        QVERIFY(!form->Pen().Drawing);
        QCOMPARE(form->Pen().CurrentColor, clBlack);
        QCOMPARE(form->Pen().Thickness, 10);
        const QImage& raster = form->Image1->Canvas().image();
        QCOMPARE(raster.size(), QSize(849, 377));
        // The title is the only thing drawn so far, so the area of all the ink is the title's own
        // box. It must start at column 400 or later and stay within 45 columns and 13 rows.
        const QRect title = ink::drawnArea(raster);
        QCOMPARE(title.topLeft().x() >= 400 && title.top() >= 0, true);
        QVERIFY(title.right() < 400 + 45 && title.bottom() < 13);
        QVERIFY(ink::inkCount(raster, title, ink::isDrawn) > 20);
    }

    // Focus gives the list a current row in Qt; the tool must still be none,
    // and Down selects the first tool, as in a classic list box.
    void focusAloneSelectsNoTool()
    {
        // A window that is not shown cannot give a control the focus, so the form is shown and
        // waited for first.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->ListBox1->setFocus(Qt::TabFocusReason);
        QVERIFY(form->ListBox1->hasFocus());
        QCOMPARE(form->ListBox1->ItemIndex(), -1);
        QTest::keyClick(form->ListBox1, Qt::Key_Down);
        // Row 0 and not row 1: although Qt may already treat the first row as current, the first
        // Down has to select it instead of moving on from it.
        QCOMPARE(form->ListBox1->ItemIndex(), 0);
        QTest::keyClick(form->ListBox1, Qt::Key_Down);
        QCOMPARE(form->ListBox1->ItemIndex(), 1);
    }

    // Once a tool is chosen, no click or key leaves the list without one; the
    // keyboard and clicks on the items still choose another.
    void listKeepsItsTool_data()
    {
        QTest::addColumn<int>("chosen"); // clicked first, unless none
        QTest::addColumn<ListInput>("input");
        QTest::addColumn<int>("expected");
        QTest::newRow("click beside the items") << 1 << clickOn(Beside) << 1;
        QTest::newRow("Shift+click beside the items")
            << 1 << clickOn(Beside, Qt::ShiftModifier) << 1;
        QTest::newRow("Ctrl+click beside the items")
            << 1 << clickOn(Beside, Qt::ControlModifier) << 1;
        QTest::newRow("right click beside the items")
            << 1 << clickOn(Beside, {}, Qt::RightButton) << 1;
        QTest::newRow("Ctrl+click on the chosen item") << 2 << clickOn(2, Qt::ControlModifier) << 2;
        // Plain Qt selection could add to or take from the selection with Ctrl. Here a Ctrl+click
        // on another item moves the choice, from 2 to 0.
        QTest::newRow("Ctrl+click on another item") << 2 << clickOn(0, Qt::ControlModifier) << 0;
        QTest::newRow("Shift+click on another item") << 0 << clickOn(2, Qt::ShiftModifier) << 2;
        QTest::newRow("Ctrl+Space") << 1 << keys({Qt::ControlModifier | Qt::Key_Space}) << 1;
        QTest::newRow("Space") << 1 << keys({QKeyCombination(Qt::Key_Space)}) << 1;
        QTest::newRow("drag from an item to beside the items") << 0 << dragFrom(0, Beside) << 0;
        // The press hits no item and leaves tool 0 chosen; the list then follows the pointer to
        // the item under it, so the choice ends at 2.
        QTest::newRow("drag from beside the items onto one") << 0 << dragFrom(Beside, 2) << 2;
        // The first Down goes from row 1 to row 2. The second finds no further row and must stay
        // there, neither wrapping round nor clearing the choice.
        QTest::newRow("Down, Down past the end") << 1
            << keys({QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_Down)}) << 2;
        QTest::newRow("Up") << 1 << keys({QKeyCombination(Qt::Key_Up)}) << 0;
        QTest::newRow("Ctrl+Up") << 1 << keys({Qt::ControlModifier | Qt::Key_Up}) << 0;
        QTest::newRow("Home") << 2 << keys({QKeyCombination(Qt::Key_Home)}) << 0;
        QTest::newRow("End") << 0 << keys({QKeyCombination(Qt::Key_End)}) << 2;
        QTest::newRow("none chosen, click beside the items") << -1 << clickOn(Beside) << -1;
        QTest::newRow("none chosen, Ctrl+Space")
            << -1 << keys({Qt::ControlModifier | Qt::Key_Space}) << -1;
    }
    void listKeepsItsTool()
    {
        QFETCH(int, chosen);
        QFETCH(ListInput, input);
        QFETCH(int, expected);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ListBox* list = form->ListBox1;
        list->setFocus(Qt::TabFocusReason);
        // The starting tool is chosen by a plain click, as a user would choose it, and confirmed
        // below before the input under test runs.
        if (chosen != -1)
            clickOn(chosen)(list);
        QCOMPARE(list->ItemIndex(), chosen);
        input(list);
        QCOMPARE(list->ItemIndex(), expected);
        // ItemIndex() and Qt's own selection have to agree, so that the highlighted row is the
        // tool in use and there are never two of them.
        QCOMPARE(list->selectedItems().size(), expected == -1 ? 0 : 1);
    }

    // Enter presses the focused push button, as Space does; in the thickness
    // box or the list it presses none.
    void enterPressesOnlyTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("Return on Smazat plátno") << "Button2" << int(Qt::Key_Return) << "Button2";
        QTest::newRow("keypad Enter on Smazat plátno")
            << "Button2" << int(Qt::Key_Enter) << "Button2";
        QTest::newRow("Space on Smazat plátno") << "Button2" << int(Qt::Key_Space) << "Button2";
        QTest::newRow("Return on Změnit barvu") << "Button1" << int(Qt::Key_Return) << "Button1";
        QTest::newRow("Return in the thickness box") << "Edit1" << int(Qt::Key_Return) << "";
        QTest::newRow("keypad Enter in the thickness box") << "Edit1" << int(Qt::Key_Enter) << "";
        QTest::newRow("Return in the list") << "ListBox1" << int(Qt::Key_Return) << "";
        QTest::newRow("Return on Ano") << "RadioButton1" << int(Qt::Key_Return) << "";
    }
    void enterPressesOnlyTheFocusedButton()
    {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(QString, clicked);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const std::map<QString, QWidget*> controls = {
            {"Button1", form->Button1}, {"Button2", form->Button2}, {"Edit1", form->Edit1},
            {"ListBox1", form->ListBox1}, {"RadioButton1", form->RadioButton1}};
        QWidget* control = controls.at(focused);
        control->setFocus(Qt::TabFocusReason);
        // Both buttons are watched in every row, so a key that presses the wrong one is noticed as
        // well as a key that presses none.
        QSignalSpy button1(form->Button1, &QPushButton::clicked);
        QSignalSpy button2(form->Button2, &QPushButton::clicked);
        if (clicked == "Button1") // the colour dialog waits for an answer: turn it down
            QTimer::singleShot(0, [this] {
                // The key press below does not return until the dialog is closed. This answer is
                // therefore queued beforehand and runs inside the dialog's own event loop, where
                // it waits for the dialog to show.
                QTRY_VERIFY(form->ColorDialog1.dialog().isVisible());
                form->ColorDialog1.dialog().reject();
            });
        // A real Enter key on the keypad arrives with this modifier, so the press carries it too.
        // A handler that compares modifiers exactly would otherwise be tested with an event no
        // keyboard sends.
        const Qt::KeyboardModifiers keypad
            = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(control, Qt::Key(key), keypad);
        QCOMPARE(button1.count(), clicked == "Button1" ? 1 : 0);
        QCOMPARE(button2.count(), clicked == "Button2" ? 1 : 0);
        // The focused button has to react to Enter without being made the default one, as a
        // default button may also answer Enter from other controls.
        QVERIFY(!form->Button1->isDefault() && !form->Button2->isDefault());
    }

    // Pointer events on the surface reach the painting handlers, with
    // positions outside the surface as they are.
    void surfaceEventsReachTheHandlers()
    {
        // A tick during the stroke would change the pen, so the timer is stopped.
        form->Timer1->SetEnabled(false);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->ListBox1->setCurrentRow(0);
        QCOMPARE(form->ListBox1->ItemIndex(), 0);
        ImageControl* surface = form->Image1;
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(form->Pen().Drawing);
        // The event is built by hand so that it says which button is held. A move is caused by no
        // button, hence NoButton, while LeftButton is given as the one still down.
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 100), surface->mapToGlobal(QPointF(300, 100)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(surface, &move);
        // Sent straight to the surface, as a captured pointer would deliver it. The line runs from
        // (300, 100) back to (-50, 100) and so has to reach column 0.
        QMouseEvent outside(QEvent::MouseMove, QPointF(-50, 100), surface->mapToGlobal(QPointF(-50, 100)),
                            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(surface, &outside);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(-50, 100));
        QVERIFY(!form->Pen().Drawing);
        // Positions beyond int's range are held at its ends.
        QMouseEvent farOff(QEvent::MouseMove, QPointF(1e12, -1e12), QPointF(1e12, -1e12),
                           Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(surface, &farOff);
        const QImage& raster = surface->Canvas().image();
        QVERIFY(ink::isDrawnAt(raster, {200, 100}));
        QVERIFY(ink::isDrawnAt(raster, {0, 100})); // clipped at the edge
    }

    // The surface shows what changed as soon as the event loop has nothing
    // more to handle: after one turn of the loop, with no timer to wait for.
    // Moves handled in one turn show together, as one rectangle; each move
    // in a turn of its own shows on its own.
    void surfaceShowsChangesBeforeTheLoopSleeps()
    {
        form->Timer1->SetEnabled(false);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Lets the paint events that follow showing the window pass before the recorder is
        // installed, so that they are not counted.
        QTest::qWait(50);
        QList<QRect> painted;
        PaintRecorder recorder(&painted);
        form->Image1->installEventFilter(&recorder);
        form->ListBox1->setCurrentRow(0);
        auto oneTurnOfTheLoop = [] {
            // The zero timer ends the loop as soon as it has gone once through what is pending.
            // Anything that waits for a later timer would not be painted by then.
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
        };

        // The handlers are called directly, so no pointer events come in between, and the fifty
        // moves surely fall into one turn of the loop.
        form->Image1MouseDown(100, 100);
        for (int i = 1; i <= 50; ++i)
            form->Image1MouseMove(100 + i, 100 + (i % 2) * 10);
        oneTurnOfTheLoop();
        QCOMPARE(painted.size(), 1);
        // The moves zigzag between rows 100 and 110 up to column 150. The rectangle has to cover
        // that path, and the next check allows about twenty pixels around it for the ten-pixel pen
        // but not the whole surface.
        QVERIFY(painted[0].contains(QRect(100, 100, 50, 10)));
        QVERIFY(QRect(80, 80, 100, 60).contains(painted[0]));

        painted.clear();
        for (int i = 1; i <= 5; ++i) {
            form->Image1MouseMove(150 + 20 * i, 200);
            oneTurnOfTheLoop();
            // One more paint per turn: a change left waiting for the next turn would show as a
            // missing one here.
            QCOMPARE(painted.size(), i);
            QVERIFY(painted.last().contains(QRect(150 + 20 * (i - 1), 200, 19, 1)));
            // A step of 20 columns with a ten-pixel pen takes about 30. Two steps painted together
            // would need about 50 and fail.
            QVERIFY(painted.last().width() < 40);
        }
        oneTurnOfTheLoop();
        QCOMPARE(painted.size(), 5); // nothing changed, nothing painted
    }

    void strokeEndsWhenItsReleaseCannotCome_data()
    {
        // Kept as a number because 0 stands for sending no event, so that the moves alone have to
        // end the stroke.
        QTest::addColumn<int>("lost"); // an event type, or 0 for none
        QTest::addColumn<bool>("held"); // the button still held in the moves after it
        QTest::newRow("a modal dialog blocks the window") << int(QEvent::WindowBlocked) << true;
        QTest::newRow("the window is hidden") << int(QEvent::Hide) << true;
        QTest::newRow("a move with every button up") << 0 << false;
    }

    // Once the surface can no longer see the release of a stroke, the stroke
    // ends there: moving the pointer afterwards draws nothing, even with the
    // button still down.
    void strokeEndsWhenItsReleaseCannotCome()
    {
        QFETCH(int, lost);
        QFETCH(bool, held);
        form->ListBox1->setCurrentRow(0);
        ImageControl* surface = form->Image1;
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(form->Pen().Drawing);
        if (lost != 0) {
            // Only the event is sent; the window is neither blocked nor hidden in fact. This tests
            // how the surface reacts to the event, without a dialog or a window system taking
            // part.
            QEvent event{static_cast<QEvent::Type>(lost)};
            QApplication::sendEvent(surface, &event);
        }
        const Qt::MouseButtons buttons = held ? Qt::LeftButton : Qt::NoButton;
        // Two moves, because the first may be the one that ends the stroke. Had it gone on, the
        // lines would pass through (200, 150) and then (350, 225), the two points checked below.
        for (const QPointF p : {QPointF(300, 200), QPointF(400, 250)}) {
            QMouseEvent move(QEvent::MouseMove, p, surface->mapToGlobal(p), Qt::NoButton, buttons,
                             {});
            QApplication::sendEvent(surface, &move);
        }
        QVERIFY(!form->Pen().Drawing);
        QVERIFY(!ink::isDrawnAt(surface->Canvas().image(), {350, 225}));
        QVERIFY(!ink::isDrawnAt(surface->Canvas().image(), {200, 150}));
    }

    // Another window taking the keyboard leaves the pointer with the surface,
    // and the release still comes to it: the stroke goes on until then.
    void strokeGoesOnWhileAnotherWindowHasTheKeyboard()
    {
        form->Timer1->SetEnabled(false);
        form->show();
        // The form has to be active first, or it would have no keyboard focus to lose to the other
        // window.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->ListBox1->setCurrentRow(0);
        ImageControl* surface = form->Image1;
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 100));
        QWidget other;
        // The form covers columns 192 to 1061 and rows 107 to 746, so this window lies clear of it
        // and takes the keyboard without covering the surface.
        other.setGeometry(1100, 850, 100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!form->isActiveWindow());
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 100), surface->mapToGlobal(QPointF(300, 100)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(surface, &move);
        QVERIFY(form->Pen().Drawing);
        // This point is halfway along the line to (300, 100), so it is inked only if the move
        // still drew after the other window became active.
        QVERIFY(ink::isDrawnAt(surface->Canvas().image(), {200, 100}));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(300, 100));
        QVERIFY(!form->Pen().Drawing);
    }

    void onlyTheLeftButtonCapturesThePointer_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("captures");
        QTest::newRow("left") << Qt::LeftButton << true;
        QTest::newRow("right") << Qt::RightButton << false;
        QTest::newRow("middle") << Qt::MiddleButton << false;
    }

    // A drag with the left button draws towards every position, inside the
    // surface or not, clipped at its edges. One with the right or middle
    // button sees only the positions over the surface: the line leaves no
    // trace beyond them, and joins its last point inside to the first point
    // back inside. Either way its release, wherever it comes, lifts the pen.
    void onlyTheLeftButtonCapturesThePointer()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, captures);
        form->Timer1->SetEnabled(false);
        form->ListBox1->setCurrentRow(0);
        ImageControl* surface = form->Image1;
        const QImage& raster = surface->Canvas().image();
        QTest::mousePress(surface, button, {}, QPoint(100, 100));
        // The second position is below the surface, whose last row is 376. If it counts, the line
        // goes down column 300 and comes back through (400, 350), halfway to (500, 100). If it is
        // skipped, the line runs straight along row 100 through (400, 100).
        for (const QPointF p : {QPointF(300, 100), QPointF(300, 600), QPointF(500, 100)}) {
            QMouseEvent move(QEvent::MouseMove, p, surface->mapToGlobal(p), Qt::NoButton, button, {});
            QApplication::sendEvent(surface, &move);
        }
        QVERIFY(ink::isDrawnAt(raster, {200, 100}));
        QCOMPARE(ink::isDrawnAt(raster, {300, 376}), captures); // down to the bottom edge
        QCOMPARE(ink::isDrawnAt(raster, {400, 100}), !captures); // the join back inside
        QCOMPARE(ink::isDrawnAt(raster, {400, 350}), captures); // back from below
        // The release comes outside the surface to the right and below, where the right and middle
        // buttons' moves were not seen, and still has to end the stroke.
        QTest::mouseRelease(surface, button, {}, QPoint(900, 600));
        QVERIFY(!form->Pen().Drawing);
    }

    // Destroying the window hides its surface, which then ends the stroke
    // under way: by then the window's handlers are gone, and the end
    // must reach none of them.
    void windowDestroyedMidStrokeEndsQuietly()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->ListBox1->setCurrentRow(0);
        QTest::mousePress(form->Image1, Qt::LeftButton, {}, QPoint(100, 100));
        // Makes sure that a stroke is under way, since without one the destruction below would
        // test nothing.
        QVERIFY(form->Pen().Drawing);
        // There is no check after this: the test passes if the destruction returns. The reset in
        // cleanup then finds an empty pointer and does nothing.
        form.reset();
    }

    // The second press of a double click is a press like any other.
    void doubleClickPressesAgain()
    {
        form->ListBox1->setCurrentRow(1);
        ImageControl* surface = form->Image1;
        // The first press outlines its square with the pen's starting width of one pixel, so
        // column 304 is still white inside it. The press also loads the ten-pixel pen for what
        // comes next.
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(300, 200));
        QVERIFY(!form->Pen().Drawing);
        QCOMPARE(ink::rgbAt(surface->Canvas().image(), {304, 225}), ink::White);
        // Qt sends the second press of a double click as this event type instead of an ordinary
        // press, so a handler for presses alone would miss it.
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(300, 200),
                           surface->mapToGlobal(QPointF(300, 200)), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(surface, &second);
        QVERIFY(form->Pen().Drawing);
        // Two presses: the second square is outlined with the pen loaded by the first.
        QCOMPARE(ink::rgbAt(surface->Canvas().image(), {300, 225}), ink::Black);
        // Ten pixels centred on column 300 reach column 304, which was white after the first
        // press.
        QCOMPARE(ink::rgbAt(surface->Canvas().image(), {304, 225}), ink::Black);
    }

    void wipeButtonWipes()
    {
        // No tool is chosen, so the press draws nothing and leaves the pen's width and colour
        // behind for the frame that the wipe draws.
        form->Image1MouseDown(10, 10); // loads the black ten-pixel pen
        form->Image1MouseUp();
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        const QImage& raster = form->Image1->Canvas().image();
        // The frame is centred on the surface's edge, so about half of the ten pixels show. Column
        // 2 lies within them, and column 100 is well inside the white.
        QCOMPARE(ink::rgbAt(raster, {2, 200}), ink::Black);
        QCOMPARE(ink::rgbAt(raster, {100, 200}), ink::White);
    }

    void ticksSetThePenAndTheBox()
    {
        // Waits for a real tick of the timer. The thickness and colour can be read afterwards
        // without a race, since later ticks draw the same two values again.
        QTRY_COMPARE(form->Edit1->text(), QString("7"));
        QCOMPARE(form->Pen().Thickness, 7);
        QCOMPARE(form->Pen().CurrentColor, TColor(0x0A0B0C));
    }

    void neStopsTheTicksAndAnoResumesThem()
    {
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
        QVERIFY(form->RadioButton2->isChecked());
        QVERIFY(!form->Timer1->isActive());
        const size_t draws = random->draws;
        // Two and a half periods of the 100 ms timer, enough for at least two ticks if it were
        // still running.
        QTest::qWait(250);
        QCOMPARE(random->draws, draws);
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        QVERIFY(form->RadioButton1->isChecked());
        QVERIFY(!form->RadioButton2->isChecked());
        QVERIFY(form->Timer1->isActive());
        // Waits for a draw beyond the count taken before, so it is a tick after the restart that
        // is seen.
        QTRY_VERIFY(random->draws > draws);
    }

    // Turning random mode on while it runs, as after start-up, keeps the
    // ticks' rhythm.
    void anoWhileRunningKeepsThePeriod()
    {
        QTest::qWait(60);
        // About 40 of the 100 ms should be left by now. Had the click started the timer afresh,
        // the rest would jump back to about 100 and exceed this value.
        const int before = form->Timer1->remainingTime();
        QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
        QVERIFY(form->RadioButton1->isChecked());
        QVERIFY(form->Timer1->remainingTime() <= before);
    }

    void clickOnTheCheckedOptionDoesNothing()
    {
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
        // Sets the timer against the checked option on purpose: "Ne" stays checked while the ticks
        // run. If a second click on it acted again, the timer would stop and give it away.
        form->Timer1->SetEnabled(true);
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
        QVERIFY(form->Timer1->isActive());
    }

    void stoppedBeforeTheFirstTickKeepsTheDefaults()
    {
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
        // The first tick would come 100 ms after the start. The click has to stop it before then,
        // and this wait is long enough to show a tick that still got through.
        QTest::qWait(250);
        QCOMPARE(random->draws, size_t{0});
        QCOMPARE(form->Pen().Thickness, 10);
        QCOMPARE(form->Pen().CurrentColor, clBlack);
        QCOMPARE(form->Edit1->text(), QString("10"));
    }

    void typingInTheBoxIsUndone()
    {
        // With the timer stopped, the tick called by hand on the next line is the last to write to
        // the box, so a later tick cannot hide text that was not restored.
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
        form->Timer1Timer(); // thickness 7
        form->Edit1->setFocus();
        // Puts the cursor after the 7 without selecting it, so that the typed 5 would make "75" if
        // it were let through.
        form->Edit1->end(false);
        QTest::keyClicks(form->Edit1, "5");
        QCOMPARE(form->Edit1->text(), QString("7"));
        // The other way to change the text: deleting all of it would leave the box empty, which
        // also has to be undone.
        form->Edit1->selectAll();
        QTest::keyClick(form->Edit1, Qt::Key_Backspace);
        QCOMPARE(form->Edit1->text(), QString("7"));
        QCOMPARE(form->Pen().Thickness, 7);
    }

    // The real dialog: confirmed colours become the pen's; it reopens on the
    // colour last confirmed in it, not on the pen's; cancelling changes
    // nothing; ticks go on while it is open.
    void colourDialog()
    {
        QColorDialog& dialog = form->ColorDialog1.dialog();
        // The test sets colours and answers through the Qt dialog's own functions, so the
        // platform's native dialog must not take its place.
        QVERIFY(dialog.testOption(QColorDialog::DontUseNativeDialog));
        QColor shownAtOpening;
        size_t drawsWhileOpen = 0;
        // Queues the answer first and clicks afterwards, because the click returns only when the
        // dialog is closed. The queued part runs inside the dialog's loop and has stored its
        // findings by the time answer() returns.
        auto answer = [&](const QColor& pick, bool confirm) {
            QTimer::singleShot(0, [&, pick, confirm] {
                QTRY_VERIFY(dialog.isVisible());
                QVERIFY(dialog.isModal());
                // Has to be read before the new colour is set below, or it would be the pick and
                // not the colour the dialog opened with.
                shownAtOpening = dialog.currentColor();
                const size_t draws = random->draws;
                // Long enough for two ticks at 100 ms, so the number of draws grows if the modal
                // dialog lets the timer run.
                QTest::qWait(250);
                drawsWhileOpen = random->draws - draws;
                dialog.setCurrentColor(pick);
                confirm ? dialog.accept() : dialog.reject();
            });
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        };

        answer(QColor(0x12, 0x34, 0xC8), true);
        QCOMPARE(shownAtOpening, QColor(Qt::black));
        // Red 0x12 goes into the low byte and blue 0xC8 into the high one. Ticks recoloured the
        // pen while the dialog was open, so the confirmed colour has to be applied after it
        // closes.
        QCOMPARE(form->Pen().CurrentColor, TColor(0xC83412));
        QVERIFY(drawsWhileOpen > 0);

        // Gives the pen a colour other than the one confirmed, so that the next opening shows
        // which of the two the dialog starts from.
        form->Timer1Timer();
        QCOMPARE(form->Pen().CurrentColor, TColor(0x0A0B0C));
        // From here on no tick may recolour the pen, or an unchanged colour after the cancelled
        // dialog would prove nothing.
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
        answer(QColor(Qt::green), false);
        QCOMPARE(shownAtOpening, QColor(0x12, 0x34, 0xC8));
        QCOMPARE(form->Pen().CurrentColor, TColor(0x0A0B0C));

        answer(QColor(Qt::yellow), true);
        // The green turned down just before must not have been remembered: the dialog opens again
        // on the colour from the first answer.
        QCOMPARE(shownAtOpening, QColor(0x12, 0x34, 0xC8));
        // Yellow is full red and full green, which fill the two low bytes.
        QCOMPARE(form->Pen().CurrentColor, TColor(0x00FFFF));
    }

    // The manager reads the size steps from a base that Qt scales with the
    // window: an unset base, (-1, -1), reaches the manager negative, and
    // fluxbox then sizes the window far beyond the screen.
    void sizeStepsCountFromABaseOfZero()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->windowHandle()->baseSize(), QSize(0, 0));
    }

    // The window scrolls when it is smaller than its controls' extent and
    // moves or resizes nothing.
    void scrollBarsFollowTheWindowSize()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(!form->horizontalScrollBar()->isVisible());
        QVERIFY(!form->verticalScrollBar()->isVisible());
        // Smaller than the controls' extent both ways: the surface ends at column 848 and Edit1 at
        // row 519, so both bars are needed.
        form->resize(500, 300);
        QTRY_VERIFY(form->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(form->verticalScrollBar()->isVisible());
        form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum());
        // Edit1 starts at row 488, far below a window 300 pixels high, so any visible part of it
        // means that the contents really scrolled.
        QVERIFY(form->Edit1->visibleRegion().boundingRect().height() > 0);
        // The position is relative to the scrolled contents and not to the window, so scrolling
        // must leave it as it was.
        QCOMPARE(form->Image1->geometry(), QRect(0, 24, 849, 377));
        form->resize(870, 640);
        QTRY_VERIFY(!form->horizontalScrollBar()->isVisible());
        QVERIFY(!form->verticalScrollBar()->isVisible());
        // The contents were scrolled to the bottom above. Once they fit again they have to return
        // to the origin, as without bars there would be no way to bring them back.
        QCOMPARE(form->widget()->pos(), QPoint(0, 0));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included below, after the class.
KRESLIVO_TEST_MAIN(tst_Unit1)
#include "tst_Unit1.moc"
