// SPDX-License-Identifier: MIT
// Where the window's frame opens on the user's monitors.

#include "FramePlacement.h"

#include <QtTest>

namespace {

// Its right edge falls at 192 + 870 = 1062 and its bottom at 107 + 640 = 747; the expected places
// below derive from these. The top left corner, 192,107, is the point that the row names speak of.
constexpr QRect Designed{192, 107, 870, 640};

// A monitor without panels: the second rectangle, the part left free for windows, equals the
// first.
Monitor whole(QRect geometry)
{
    return {geometry, geometry};
}

QRect atDesignedSize(int left, int top)
{
    return QRect(QPoint(left, top), Designed.size());
}

} // namespace

// QtTest runs the test slot once for each row of its _data slot, so a failure names the layout
// that caused it.
class tst_FramePlacement : public QObject {
    Q_OBJECT

private slots:
    void frameOpensOnAMonitor_data()
    {
        // Each row must stream its values in the order of these columns, and QFETCH finds them by
        // these names and types.
        QTest::addColumn<QList<Monitor>>("monitors");
        QTest::addColumn<QRect>("expected");

        QTest::newRow("fits: where designed")
            << QList{whole({0, 0, 1280, 1024})} << atDesignedSize(192, 107);
        // The smallest monitor that needs no move: 1062x747 ends just where the designed frame
        // does.
        QTest::newRow("fits exactly")
            << QList{whole({0, 0, 1062, 747})} << atDesignedSize(192, 107);
        // 1024 - 870 = 154 is the rightmost left edge that still fits; the height has room, so the
        // top stays at 107.
        QTest::newRow("1024x768: moved left")
            << QList{whole({0, 0, 1024, 768})} << atDesignedSize(154, 107);
        QTest::newRow("1920x1080 at 150%: moved up")
            << QList{whole({0, 0, 1280, 720})} << atDesignedSize(192, 80);
        QTest::newRow("panel on top: below it")
            << QList{Monitor{{0, 0, 1280, 800}, {0, 120, 1280, 680}}} << atDesignedSize(192, 120);
        // The point lies on no monitor: the primary one, listed first.
        QTest::newRow("two monitors, point in the dead area above the left one")
            << QList{whole({1280, 0, 1920, 1080}), whole({0, 400, 1280, 1024})}
            << atDesignedSize(1280, 107);
        // The order of the list must not win here: the point lies on the second monitor, which has
        // room.
        QTest::newRow("two monitors, point on the left one, not primary")
            << QList{whole({1280, 0, 1920, 1080}), whole({0, 0, 1280, 1024})}
            << atDesignedSize(192, 107);
        QTest::newRow("two monitors, point on a small one that cannot hold it")
            << QList{whole({1024, 0, 1920, 1080}), whole({0, 0, 1024, 768})}
            << atDesignedSize(154, 107);
        // The monitor holding the point is too small for the frame: wholly on
        // another one, at the place nearest to the designed one.
        QTest::newRow("640x480 beside a 1600x1200 primary: on the large one")
            << QList{whole({640, 0, 1600, 1200}), whole({0, 0, 640, 480})}
            << atDesignedSize(640, 107);
        QTest::newRow("1024x600 above 1920x1080: on the lower one")
            << QList{whole({0, 600, 1920, 1080}), whole({0, 0, 1024, 600})}
            << atDesignedSize(192, 600);
        QTest::newRow("portrait 768x1024, primary, beside 1920x1080: on the other one")
            << QList{whole({0, 0, 768, 1024}), whole({768, 0, 1920, 1080})}
            << atDesignedSize(768, 107);
        // The free part decides, not the whole monitor: 672 pixels would hold the frame's 640, but
        // the panel leaves 632.
        QTest::newRow("its panel leaves too little height: on the other one")
            << QList{Monitor{{0, 0, 1280, 672}, {0, 40, 1280, 632}}, whole({1280, 0, 1920, 1080})}
            << atDesignedSize(1280, 107);
        // The nearest place on the right monitor is 640 - 192 = 448 pixels away, on the lower one
        // 1200 - 107 = 1093.
        QTest::newRow("640x480 with two that can hold it: the nearer one, not the primary")
            << QList{whole({0, 1200, 1920, 1080}), whole({0, 0, 640, 480}),
                     whole({640, 0, 1600, 1200})}
            << atDesignedSize(640, 107);
        QTest::newRow("point above the left one, primary too small: on the left one")
            << QList{whole({1024, 0, 800, 600}), whole({0, 300, 1024, 768})}
            << atDesignedSize(154, 300);
        // No monitor can hold it: fitted to the largest area, the one holding
        // the point among equal ones, where the window scrolls to the rest.
        QTest::newRow("800x600: fitted to it")
            << QList{whole({0, 0, 800, 600})} << QRect(0, 0, 800, 600);
        QTest::newRow("1024x600: only the height fitted, moved left")
            << QList{whole({0, 0, 1024, 600})} << QRect(154, 0, 870, 600);
        QTest::newRow("800x600 with a panel at the bottom: fitted above it")
            << QList{Monitor{{0, 0, 800, 600}, {0, 0, 800, 570}}} << QRect(0, 0, 800, 570);
        // Only the width is cut, from 870 to 852. The full height still fits once the top moves up
        // to 700 - 640 = 60.
        QTest::newRow("panel on the left, narrower than the rest: fitted beside it")
            << QList{Monitor{{0, 0, 900, 700}, {48, 0, 852, 700}}} << QRect(48, 60, 852, 640);
        QTest::newRow("640x480 primary beside 800x600: fitted to the larger one")
            << QList{whole({0, 0, 640, 480}), whole({640, 0, 800, 600})}
            << QRect(640, 0, 800, 600);
        QTest::newRow("the larger one holds the point, the primary does not: on it")
            << QList{whole({800, 0, 640, 480}), whole({0, 0, 800, 600})}
            << QRect(0, 0, 800, 600);
        // Coordinates left of the primary monitor are negative, and the larger area wins even
        // though the point lies elsewhere.
        QTest::newRow("holding the point beside a larger one: on the larger one")
            << QList{whole({0, 0, 640, 480}), whole({-800, 0, 800, 600})}
            << QRect(-800, 0, 800, 600);
        QTest::newRow("two of 800x600: fitted to the one holding the point, not the primary")
            << QList{whole({800, 0, 800, 600}), whole({0, 0, 800, 600})}
            << QRect(0, 0, 800, 600);
        // 700 x 1000 = 700000 pixels against 1280 x 500 = 640000. The height fits there, so the
        // top stays at 107.
        QTest::newRow("a wide short one beside a narrow tall one of more area: narrowed there")
            << QList{whole({0, 0, 1280, 500}), whole({1280, 0, 700, 1000})}
            << QRect(1280, 107, 700, 640);
        // With 600 x 1000 = 600000 the choice turns round, and the height is cut to 500 instead.
        QTest::newRow("a wide short one of more area beside a narrow tall one: lowered there")
            << QList{whole({0, 0, 1280, 500}), whole({1280, 0, 600, 1000})}
            << QRect(192, 0, 870, 500);
        // With nothing to fit into, the designed rectangle comes back unchanged.
        QTest::newRow("no monitor known") << QList<Monitor>{} << Designed;
    }

    void frameOpensOnAMonitor()
    {
        QFETCH(QList<Monitor>, monitors);
        QFETCH(QRect, expected);
        QCOMPARE(placeFrame(Designed, monitors), expected);
    }
};

// No application object is made: the monitors are passed in as plain rectangles, so the test needs
// no display.
QTEST_APPLESS_MAIN(tst_FramePlacement)
#include "tst_FramePlacement.moc"
