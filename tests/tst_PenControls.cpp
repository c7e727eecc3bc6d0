// SPDX-License-Identifier: MIT
#include "FakeControls.h"
#include "KreslivoTestMain.h"
#include "PenControls.h"
#include "StandardControls.h"

#include <QtTest>
#include <vector>

// Drives PenControls through fakes that hand it prepared answers and record what it does, then
// checks the pen, the box and those records. The fakes and the pen live as long as the fixture;
// init resets them in place and builds new controls on them before each test. Two tests at the end
// use the real ClockRandom instead, checking its ranges and its start.
class tst_PenControls : public QObject {
    Q_OBJECT

    PenState pen;
    FakeColorChooser dialog;
    FakeTimer timer;
    FakeTextBox box;
    FakeRandom random;
    std::unique_ptr<PenControls> controls;

private slots:
    void init()
    {
        pen = PenState{};
        pen.Thickness = 10;
        dialog = FakeColorChooser{};
        timer = FakeTimer{};
        box = FakeTextBox{};
        // Written to the field directly, so it raises no change event and matches the pen's
        // thickness of 10.
        box.text = "10";
        random = FakeRandom{};
        controls = std::make_unique<PenControls>(pen, dialog, timer, box, random);
        // Connected last, once the controls exist. The callback looks them up through the fixture
        // at the time of the event.
        box.changed = [this] { controls->showThickness(); };
    }

    // Thickness first, then the colour, then the box; the box's change event
    // finds the text already right and the chain ends.
    void tickPicksThicknessThenColourThenShowsIt_data()
    {
        QTest::addColumn<int>("thickness");
        QTest::addColumn<int>("color");
        QTest::newRow("lowest") << 0 << 0;
        QTest::newRow("highest") << 9 << 999999;
        QTest::newRow("middle") << 4 << 0x0A0B0C;
    }
    void tickPicksThicknessThenColourThenShowsIt()
    {
        QFETCH(int, thickness);
        QFETCH(int, color);
        // Handed out in this order, so a swapped pair of draws would show in the pen as well as in
        // the ranges.
        random.values = {std::uint32_t(thickness), std::uint32_t(color)};
        controls->pickRandomPen();
        QCOMPARE(random.ranges, (std::vector<int>{10, 1000000}));
        QCOMPARE(pen.Thickness, thickness);
        QCOMPARE(pen.CurrentColor, TColor(color));
        QCOMPARE(box.text, std::to_string(thickness));
        // The box starts at "10", which a draw from 0 to 9 cannot give, so the text changes
        // exactly once in each row.
        QCOMPARE(box.changeEvents, 1);
    }

    void tickWithTheSameDigitRaisesNoChange()
    {
        // Two ticks, as thickness and colour: (3, 5), then (3, 6). The first turns "10" into "3";
        // the final colour 6 proves that the second ran too.
        random.values = {3, 5, 3, 6};
        controls->pickRandomPen();
        controls->pickRandomPen();
        QCOMPARE(box.changeEvents, 1);
        QCOMPARE(pen.CurrentColor, TColor(6));
    }

    void typingIsReplacedByTheThickness()
    {
        pen.Thickness = 3;
        // Raises the change event, whose handler writes the pen's "3" back over "35".
        box.SetText("35");
        QCOMPARE(box.text, std::string("3"));
        QCOMPARE(pen.Thickness, 3);
    }

    void confirmedColourBecomesThePenColour()
    {
        dialog.offered = 0xC83412;
        controls->chooseColor();
        QCOMPARE(pen.CurrentColor, TColor(0xC83412));
    }

    void cancelledDialogChangesNothing()
    {
        pen.CurrentColor = 0x123456;
        dialog.confirms = false;
        dialog.offered = 0xFFFFFF;
        controls->chooseColor();
        // Tells a cancelled dialog from one that was not opened at all, which would leave the
        // colour alone too.
        QCOMPARE(dialog.openings, 1);
        QCOMPARE(pen.CurrentColor, TColor(0x123456));
    }

    void optionsSwitchTheTimer()
    {
        controls->randomModeOff();
        controls->randomModeOn();
        QCOMPARE(timer.settings, (std::vector<bool>{false, true}));
    }

    // The real generator: every value of each range turns up and none
    // outside it.
    void clockRandomCoversExactlyItsRange()
    {
        ClockRandom generator;
        generator.Randomize();
        std::vector<int> seen(10, 0);
        for (int i = 0; i < 10000; ++i) {
            const int v = generator.Random(10);
            // Must come before the count: a value outside the range would index past the vector.
            QVERIFY(v >= 0 && v < 10);
            ++seen[v];
        }
        // 10000 draws over 10 values give about 1000 each; a deviation of 200 is over six times
        // the standard one of 30.
        for (int count : seen)
            QVERIFY(count > 800 && count < 1200);
        // Each starts at the opposite end, so the first draw replaces both.
        int highest = 0, lowest = 1000000;
        for (int i = 0; i < 100000; ++i) {
            const int v = generator.Random(1000000);
            QVERIFY(v >= 0 && v < 1000000);
            highest = std::max(highest, v);
            lowest = std::min(lowest, v);
        }
        QVERIFY(highest > 990000 && lowest < 10000);
    }

    void runsDifferBecauseTheGeneratorStartsFromTheClock()
    {
        ClockRandom first, second;
        first.Randomize();
        // Lets the clock move on, so that the two generators start from different readings.
        QTest::qWait(2);
        second.Randomize();
        std::vector<int> a, b;
        // A single draw could coincide by chance; eight in a row from a million values practically
        // cannot.
        for (int i = 0; i < 8; ++i) {
            a.push_back(first.Random(1000000));
            b.push_back(second.Random(1000000));
        }
        QVERIFY(a != b);
    }
};

KRESLIVO_TEST_MAIN(tst_PenControls)
#include "tst_PenControls.moc"
