// SPDX-License-Identifier: MIT
// Where the window's frame opens on the user's monitors.

#include "FramePlacement.h"

#include <QtTest>

namespace {

// Gives placeFrame one designed rectangle and a list of monitors per row, and compares the corner
// it returns. The monitors are plain data, so no application or real screen is needed. The order
// of the list matters, as its first entry counts as the primary monitor. The rectangle's right and
// bottom edges lie at 192 + 870 = 1062 and 107 + 640 = 747, from which the expected corners
// follow.
constexpr QRect Designed{192, 107, 870, 640};

// A monitor with no panel: the whole of it and the part free for windows are the same rectangle.
Monitor whole(QRect geometry)
{
    return {geometry, geometry};
}

} // namespace

class tst_FramePlacement : public QObject {
    Q_OBJECT

private slots:
    void frameOpensOnAMonitor_data()
    {
        QTest::addColumn<QList<Monitor>>("monitors");
        QTest::addColumn<QPoint>("expected");

        QTest::newRow("fits: where designed")
            << QList{whole({0, 0, 1280, 1024})} << QPoint(192, 107);
        QTest::newRow("fits exactly") << QList{whole({0, 0, 1062, 747})} << QPoint(192, 107);
        // 1024 - 870 = 154 is the rightmost x that fits; y stays, since 747 is within 768.
        QTest::newRow("1024x768: moved left") << QList{whole({0, 0, 1024, 768})} << QPoint(154, 107);
        QTest::newRow("1920x1080 at 150%: moved up")
            << QList{whole({0, 0, 1280, 720})} << QPoint(192, 80);
        QTest::newRow("800x600: larger, title bar at the corner")
            << QList{whole({0, 0, 800, 600})} << QPoint(0, 0);
        QTest::newRow("panel on top: below it")
            << QList{Monitor{{0, 0, 1280, 800}, {0, 120, 1280, 680}}} << QPoint(192, 120);
        // The free part is 852 wide, less than 870, so the frame starts at its left edge, 48. Its
        // height does fit, at 700 - 640 = 60.
        QTest::newRow("panel on the left, larger than the rest")
            << QList{Monitor{{0, 0, 900, 700}, {48, 0, 852, 700}}} << QPoint(48, 60);
        // The point lies on no monitor: the primary one, listed first.
        QTest::newRow("two monitors, point in the dead area above the left one")
            << QList{whole({1280, 0, 1920, 1080}), whole({0, 400, 1280, 1024})}
            << QPoint(1280, 107);
        QTest::newRow("two monitors, point on the left one, not primary")
            << QList{whole({1280, 0, 1920, 1080}), whole({0, 0, 1280, 1024})} << QPoint(192, 107);
        // It is large enough for the frame, though not at the designed place, so moving left to
        // 154 wins over changing monitors.
        QTest::newRow("two monitors, point on a small one that cannot hold it")
            << QList{whole({1024, 0, 1920, 1080}), whole({0, 0, 1024, 768})} << QPoint(154, 107);
        // The monitor holding the point is too small for the frame: wholly on
        // another one, at the place nearest to the designed one.
        QTest::newRow("640x480 beside a 1600x1200 primary: on the large one")
            << QList{whole({640, 0, 1600, 1200}), whole({0, 0, 640, 480})} << QPoint(640, 107);
        QTest::newRow("1024x600 above 1920x1080: on the lower one")
            << QList{whole({0, 600, 1920, 1080}), whole({0, 0, 1024, 600})} << QPoint(192, 600);
        QTest::newRow("portrait 768x1024, primary, beside 1920x1080: on the other one")
            << QList{whole({0, 0, 768, 1024}), whole({768, 0, 1920, 1080})} << QPoint(768, 107);
        // The whole height of 672 would do, but the free 632 is less than 640: the free part
        // decides.
        QTest::newRow("its panel leaves too little height: on the other one")
            << QList{Monitor{{0, 0, 1280, 672}, {0, 40, 1280, 632}}, whole({1280, 0, 1920, 1080})}
            << QPoint(1280, 107);
        // The primary would need a move of 1200 - 107 = 1093 down, the last one a move of 640 -
        // 192 = 448 to the right.
        QTest::newRow("640x480 with two that can hold it: the nearer one, not the primary")
            << QList{whole({0, 1200, 1920, 1080}), whole({0, 0, 640, 480}),
                     whole({640, 0, 1600, 1200})}
            << QPoint(640, 107);
        QTest::newRow("point above the left one, primary too small: on the left one")
            << QList{whole({1024, 0, 800, 600}), whole({0, 300, 1024, 768})} << QPoint(154, 300);
        QTest::newRow("no monitor can hold it: on the one holding the point")
            << QList{whole({800, 0, 640, 480}), whole({0, 0, 800, 600})} << QPoint(0, 0);
        QTest::newRow("no monitor known") << QList<Monitor>{} << QPoint(192, 107);
    }

    void frameOpensOnAMonitor()
    {
        QFETCH(QList<Monitor>, monitors);
        QFETCH(QPoint, expected);
        QCOMPARE(placeFrame(Designed, monitors), expected);
    }
};

QTEST_APPLESS_MAIN(tst_FramePlacement)
#include "tst_FramePlacement.moc"
