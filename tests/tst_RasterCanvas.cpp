// SPDX-License-Identifier: MIT
#include "Fonts.h"
#include "KreslivoTestMain.h"
#include "RasterCanvas.h"
#include "SurfaceInk.h"

#include <QtTest>
#include <climits>
#include <memory>

namespace {
// Columns run from 0 to 848 and rows from 0 to 376. Several tests rely on these edges, so another
// size would need their coordinates changed too.
const QSize SurfaceSize(849, 377);
}

// Draws on a real canvas and judges the result by its pixels, read through the helpers in ink.
// init gives each test a white canvas and an empty report, so a test can compare the whole drawn
// area and not just a few points. Tests that need to see white being painted call blacken first,
// because white on a fresh canvas leaves no trace.
class tst_RasterCanvas : public QObject {
    Q_OBJECT

    std::unique_ptr<RasterCanvas> canvas;
    // The union of the rectangles passed to the listener since the last reset. An operation may
    // therefore report in several pieces and still be judged as a whole.
    QRect reported;

    const QImage& image() const { return canvas->image(); }

    // Covers a rectangle with black so that the brush's white shows.
    void blacken(const QRect& r)
    {
        // The pen stays black and one pixel wide afterwards, and the current position is moved, so
        // a caller sets its own pen after this call and not before.
        canvas->SetPenColor(0x000000);
        canvas->SetPenWidth(1);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            canvas->MoveTo(r.left(), y);
            // The line leaves out its end point, hence the extra pixel: for QRect(110, 60, 20,
            // 20), right() is 129, and a line from 110 to 130 paints columns 110 to 129.
            canvas->LineTo(r.right() + 1, y);
        }
    }

private slots:

    void init()
    {
        // This also replaces the canvas in the middle of a test: the line test calls init() again
        // for its second pen width.
        canvas = std::make_unique<RasterCanvas>(SurfaceSize, msSansSerif(11));
        reported = QRect();
        canvas->setChangeListener([this](const QRect& r) { reported |= r; });
    }

    void startsWhiteWithBlackOnePixelPen()
    {
        QVERIFY(ink::drawnArea(image()).isEmpty());
        // No MoveTo comes first, so this also shows that the position starts at (0, 0). The end
        // point is left out, which gives columns 0 to 4.
        canvas->LineTo(5, 0);
        QCOMPARE(ink::drawnArea(image()), QRect(0, 0, 5, 1));
        QCOMPARE(ink::rgbAt(image(), {0, 0}), ink::Black);
    }

    void onePixelLineLeavesOutItsEndPoint_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("painted");
        QTest::addColumn<int>("pixels");
        QTest::newRow("right") << QPoint(10, 10) << QPoint(20, 10) << QRect(10, 10, 10, 1) << 10;
        // The end is left out, not the right-hand pixel: going from 20 to 10 paints columns 11 to
        // 20, where the row above paints 10 to 19.
        QTest::newRow("left") << QPoint(20, 10) << QPoint(10, 10) << QRect(11, 10, 10, 1) << 10;
        QTest::newRow("down") << QPoint(10, 10) << QPoint(10, 20) << QRect(10, 10, 1, 10) << 10;
        QTest::newRow("up") << QPoint(10, 20) << QPoint(10, 10) << QRect(10, 11, 1, 10) << 10;
        QTest::newRow("diagonal") << QPoint(10, 10) << QPoint(15, 15) << QRect(10, 10, 5, 5) << 5;
        QTest::newRow("diagonal back") << QPoint(15, 15) << QPoint(10, 10) << QRect(11, 11, 5, 5) << 5;
        // A steep line paints one pixel per row: rows 10 to 29 give 20 pixels, spread over columns
        // 10 to 13. Row 30 belongs to the end point and stays white.
        QTest::newRow("steep") << QPoint(10, 10) << QPoint(13, 30) << QRect(10, 10, 4, 20) << 20;
        QTest::newRow("one step") << QPoint(10, 10) << QPoint(11, 10) << QRect(10, 10, 1, 1) << 1;
        QTest::newRow("zero length") << QPoint(10, 10) << QPoint(10, 10) << QRect() << 0;
    }
    void onePixelLineLeavesOutItsEndPoint()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, painted);
        QFETCH(int, pixels);
        // Width 0 has to draw the same line as width 1. The fresh canvas for each pass keeps the
        // pixels of the first from standing in for those of the second.
        for (int width : {0, 1}) {
            init();
            canvas->SetPenWidth(width);
            canvas->MoveTo(from.x(), from.y());
            canvas->LineTo(to.x(), to.y());
            QCOMPARE(ink::drawnArea(image()), painted);
            QCOMPARE(ink::inkCount(image(), image().rect(), ink::isDrawn), pixels);
            QVERIFY(!ink::isDrawnAt(image(), to));
        }
    }

    // The pixels inside the raster are those of the whole line, as drawn on a
    // raster large enough to hold it.
    void clippedLineKeepsItsPixels_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("enters left") << QPoint(-300, -40) << QPoint(500, 200);
        QTest::newRow("leaves bottom right") << QPoint(700, 300) << QPoint(1300, 700);
        QTest::newRow("crosses steeply") << QPoint(100, -500) << QPoint(180, 900);
        QTest::newRow("crosses backwards") << QPoint(1200, 390) << QPoint(-200, -17);
        QTest::newRow("passes outside") << QPoint(-100, -5) << QPoint(1000, -1);
    }
    void clippedLineKeepsItsPixels()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        // Moves the coordinates of all the rows onto the large raster. The smallest, -500, becomes
        // 500 and the largest, 1300, becomes 2300, while the raster measures 2849 by 2377, so
        // nothing is clipped there.
        const QPoint shift(1000, 1000);
        RasterCanvas large(SurfaceSize + QSize(2000, 2000), msSansSerif(11));
        large.MoveTo(from.x() + shift.x(), from.y() + shift.y());
        large.LineTo(to.x() + shift.x(), to.y() + shift.y());
        canvas->MoveTo(from.x(), from.y());
        canvas->LineTo(to.x(), to.y());
        // The cut-out starts at the shift, so its pixel (0, 0) matches (0, 0) of the small canvas.
        // A clip that recomputed the slope from the cut end points could move single pixels and
        // would fail here.
        QCOMPARE(image(), large.image().copy(QRect(shift, SurfaceSize)));
    }

    void farOffLineIsClippedExactly_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("one pixel") << 1;
        QTest::newRow("nine pixels") << 9;
    }
    void farOffLineIsClippedExactly()
    {
        QFETCH(int, width);
        canvas->SetPenWidth(width);
        canvas->MoveTo(-1'000'000'000, -1'000'000'000);
        canvas->LineTo(1'000'000'000, 1'000'000'000);
        // Both ends lie on the line y = x, so clipping must keep it exactly on the diagonal. An
        // error of one pixel anywhere in the 377 rows fails, and the message gives the row.
        for (int i = 0; i < SurfaceSize.height(); ++i)
            QVERIFY2(ink::isDrawnAt(image(), {i, i}), qPrintable(QString::number(i)));
        QVERIFY(!ink::isDrawnAt(image(), {0, SurfaceSize.height() - 1}));
        // The two ends are 4294967295 columns apart, more than a 32-bit int holds, so the
        // difference cannot be taken in int.
        canvas->MoveTo(INT_MIN, 188);
        canvas->LineTo(INT_MAX, 189);
        // The line climbs one row over the whole int range and is almost exactly halfway between
        // the two rows here, so either rounding is accepted.
        QVERIFY(ink::isDrawnAt(image(), {424, 188}) || ink::isDrawnAt(image(), {424, 189}));
    }

    void widePenIsCentredWithRoundEnds()
    {
        canvas->SetPenWidth(9);
        canvas->MoveTo(100, 100);
        canvas->LineTo(200, 100);
        // Nine pixels centred on row 100 are four on either side of it, rows 96 to 104. The checks
        // for white below stand one row further off than the first row outside, so the exact edge
        // is left open.
        for (int y = 96; y <= 104; ++y)
            QVERIFY(ink::isDrawnAt(image(), {150, y}));
        QVERIFY(!ink::isDrawnAt(image(), {150, 94}));
        QVERIFY(!ink::isDrawnAt(image(), {150, 106}));
        QVERIFY(ink::isDrawnAt(image(), {96, 100})); // the round end reaches past the start
        QVERIFY(ink::isDrawnAt(image(), {203, 100}));
        QVERIFY(!ink::isDrawnAt(image(), {96, 96})); // but not into the corners
    }

    void negativeWidthIsIgnored()
    {
        canvas->SetPenWidth(7);
        canvas->SetPenWidth(-3);
        canvas->MoveTo(100, 100);
        canvas->LineTo(200, 100);
        // Row 103 is three rows from the line, which a seven-pixel pen reaches and a one-pixel pen
        // does not. It shows that the earlier width was kept, not replaced by a default.
        QVERIFY(ink::isDrawnAt(image(), {150, 103}));
    }

    void colourValueIsRedInTheLowByte_data()
    {
        QTest::addColumn<uint>("color");
        QTest::addColumn<QRgb>("rgb");
        QTest::newRow("red") << 0x0000FFu << qRgb(255, 0, 0);
        QTest::newRow("green") << 0x00FF00u << qRgb(0, 255, 0);
        QTest::newRow("blue") << 0xFF0000u << qRgb(0, 0, 255);
        // Three different bytes catch a swap of any two channels: 0x12 in the low byte is red,
        // 0x34 is green and 0xC8 is blue.
        QTest::newRow("mixed") << 0xC83412u << qRgb(0x12, 0x34, 0xC8);
    }
    void colourValueIsRedInTheLowByte()
    {
        QFETCH(uint, color);
        QFETCH(QRgb, rgb);
        canvas->SetPenColor(color);
        canvas->MoveTo(10, 10);
        canvas->LineTo(20, 10);
        QCOMPARE(ink::rgbAt(image(), {15, 10}), rgb);
    }

    // Corners given in either order draw the same box, its right and bottom
    // edges left out, filled white inside.
    void rectangleLeavesOutRightAndBottomEdges_data()
    {
        QTest::addColumn<QRect>("corners"); // x1, y1, x2, y2 as left, top, right, bottom
        QTest::newRow("top-left first") << QRect(QPoint(100, 50), QPoint(150, 90));
        // QRect stores two corner points as given, without sorting them. left() is therefore 150
        // and right() 100, and the canvas receives the corners in this reversed order.
        QTest::newRow("bottom-right first") << QRect(QPoint(150, 90), QPoint(100, 50));
        QTest::newRow("top-right first") << QRect(QPoint(150, 50), QPoint(100, 90));
        QTest::newRow("bottom-left first") << QRect(QPoint(100, 90), QPoint(150, 50));
    }
    void rectangleLeavesOutRightAndBottomEdges()
    {
        QFETCH(QRect, corners);
        // A black block inside the box to come. Without it the count of zero at the end would also
        // hold for a rectangle that paints its outline and no filling.
        blacken(QRect(110, 60, 20, 20));
        canvas->SetPenColor(0x0000FF);
        canvas->Rectangle(corners.left(), corners.top(), corners.right(), corners.bottom());
        const QRgb red = qRgb(255, 0, 0);
        // Corners at 100 and 150 give columns 100 to 149, and corners at 50 and 90 give rows 50 to
        // 89.
        QCOMPARE(ink::drawnArea(image()), QRect(QPoint(100, 50), QPoint(149, 89)));
        QCOMPARE(ink::rgbAt(image(), {100, 70}), red);
        QCOMPARE(ink::rgbAt(image(), {149, 70}), red);
        QCOMPARE(ink::rgbAt(image(), {120, 50}), red);
        QCOMPARE(ink::rgbAt(image(), {120, 89}), red);
        QCOMPARE(ink::inkCount(image(), QRect(QPoint(101, 51), QPoint(148, 88)), ink::isDrawn), 0);
    }

    void wideOutlineIsCentredOnTheBox()
    {
        // Blackens the box itself, so that white at columns 106 and 150 can come only from the
        // filling. Column 94 lies outside the block and shows that the outline goes no further.
        blacken(QRect(100, 100, 100, 60));
        canvas->SetPenColor(0x0000FF);
        canvas->SetPenWidth(9);
        canvas->Rectangle(100, 100, 200, 160);
        const QRgb red = qRgb(255, 0, 0);
        // The outline is nine pixels wide and centred on the left edge at column 100, so it covers
        // 96 to 104, half of it outside the box.
        for (int x = 96; x <= 104; ++x)
            QCOMPARE(ink::rgbAt(image(), {x, 130}), red);
        QCOMPARE(ink::rgbAt(image(), {94, 130}), ink::White);
        QCOMPARE(ink::rgbAt(image(), {106, 130}), ink::White);
        QCOMPARE(ink::rgbAt(image(), {150, 130}), ink::White);
    }

    void ellipseStaysInItsBox_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("width 0") << 0;
        QTest::newRow("width 1") << 1;
    }
    void ellipseStaysInItsBox()
    {
        QFETCH(int, width);
        blacken(QRect(130, 60, 20, 20));
        canvas->SetPenWidth(width);
        canvas->SetPenColor(0x0000FF);
        // The corners are given bottom-right first, so this also covers their sorting. The right
        // and bottom edges are left out as for a rectangle, giving columns 100 to 199 and rows 50
        // to 89.
        canvas->Ellipse(200, 90, 100, 50);
        QCOMPARE(ink::drawnArea(image()), QRect(QPoint(100, 50), QPoint(199, 89)));
        QCOMPARE(ink::inkCount(image(), QRect(130, 60, 20, 20), ink::isDrawn), 0);
        QCOMPARE(ink::rgbAt(image(), {150, 50}), qRgb(255, 0, 0));
    }

    void zeroSizeShapesDrawNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("corners");
        QTest::newRow("point, 1 pixel") << 1 << QRect(QPoint(50, 50), QPoint(50, 50));
        // A wide pen must leave no dot either, although an outline centred on the point would be
        // nine pixels across.
        QTest::newRow("point, 9 pixels") << 9 << QRect(QPoint(50, 50), QPoint(50, 50));
        QTest::newRow("flat") << 1 << QRect(QPoint(50, 50), QPoint(90, 50));
        QTest::newRow("thin") << 9 << QRect(QPoint(50, 50), QPoint(50, 90));
    }
    void zeroSizeShapesDrawNothing()
    {
        QFETCH(int, width);
        QFETCH(QRect, corners);
        canvas->SetPenWidth(width);
        canvas->Rectangle(corners.left(), corners.top(), corners.right(), corners.bottom());
        canvas->Ellipse(corners.left(), corners.top(), corners.right(), corners.bottom());
        QVERIFY(ink::drawnArea(image()).isEmpty());
    }

    void shapesAtExtremeCoordinates_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("corners");
        QTest::addColumn<bool>("coversSurface");
        // Only the four corner values of this QRect are read. Its width() would not fit in an int.
        QTest::newRow("enclosing, 1 pixel") << 1 << QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)) << true;
        QTest::newRow("enclosing, 9 pixels") << 9 << QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)) << true;
        // An outline centred on INT_MAX reaches four pixels past it, which has to be worked out in
        // a wider type than int.
        QTest::newRow("far away") << 9 << QRect(QPoint(INT_MAX - 50, INT_MAX - 50), QPoint(INT_MAX, INT_MAX)) << false;
        QTest::newRow("far before") << 9 << QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MIN + 50, INT_MIN + 50)) << false;
    }
    void shapesAtExtremeCoordinates()
    {
        QFETCH(int, width);
        QFETCH(QRect, corners);
        QFETCH(bool, coversSurface);
        blacken(QRect(0, 0, SurfaceSize.width(), SurfaceSize.height()));
        canvas->SetPenWidth(width);
        canvas->Rectangle(corners.left(), corners.top(), corners.right(), corners.bottom());
        // The surface was blackened above. A rectangle that encloses it must turn it all white,
        // while its outline stays out of sight; one that is far away must leave all 849 x 377 =
        // 320073 pixels black.
        if (coversSurface)
            QVERIFY(ink::drawnArea(image()).isEmpty());
        else
            QCOMPARE(ink::inkCount(image(), image().rect(), ink::isDrawn), SurfaceSize.width() * SurfaceSize.height());
        // Nothing is checked after these last two calls: they only have to return. The second has
        // corners beyond int's range, and Coord{INT_MAX} makes the sum a Coord sum.
        canvas->Ellipse(corners.left(), corners.top(), corners.right(), corners.bottom());
        canvas->Rectangle(Coord{INT_MAX} + 50, Coord{INT_MAX} + 50, INT_MAX, INT_MAX);
    }

    void textHasAnOpaqueBackgroundAtItsTopLeft()
    {
        // The black block reaches at least ten pixels beyond the text's top-left corner, so the
        // edges of the white background can be seen on every side.
        blacken(QRect(90, 40, 80, 40));
        canvas->TextOut(100, 50, "Kreslivo");
        const QFontMetrics metrics(msSansSerif(11));
        // The background is expected to be as wide as the text's advance and as high as the font,
        // measured here with the font the canvas was given.
        const QRect cell(100, 50, metrics.horizontalAdvance("Kreslivo"), metrics.height());
        const int ink = ink::inkCount(image(), cell, ink::isDrawn);
        // More than 20 pixels means that letters were drawn, and less than half of the cell means
        // that the black block did not show through.
        QVERIFY2(ink > 20 && ink < cell.width() * cell.height() / 2, qPrintable(QString::number(ink)));
        QCOMPARE(ink::rgbAt(image(), {cell.left(), cell.top()}), ink::White);
        QCOMPARE(ink::rgbAt(image(), {cell.right(), cell.bottom()}), ink::White);
        QCOMPARE(ink::rgbAt(image(), {cell.left() - 1, cell.top()}), ink::Black);
        QCOMPARE(ink::rgbAt(image(), {cell.left(), cell.top() - 1}), ink::Black);
        QCOMPARE(ink::rgbAt(image(), {cell.right() + 1, cell.top()}), ink::Black);
        QCOMPARE(ink::rgbAt(image(), {cell.left(), cell.bottom() + 1}), ink::Black);
        // Writing text moves the current position to the end of its advance, at the height of its
        // top edge, so a later LineTo starts there.
        QCOMPARE(canvas->penX(), Coord{cell.right() + 1});
        QCOMPARE(canvas->penY(), Coord{50});
    }

    void currentPositionAfterEachOperation()
    {
        canvas->MoveTo(30, 40);
        QCOMPARE(QPoint(int(canvas->penX()), int(canvas->penY())), QPoint(30, 40));
        canvas->LineTo(-70, 500);
        // The position is kept as given, although it lies outside the raster. Clipping affects the
        // pixels and not the position, or the next line would start from the wrong point.
        QCOMPARE(QPoint(int(canvas->penX()), int(canvas->penY())), QPoint(-70, 500));
        canvas->Rectangle(1, 2, 30, 40);
        canvas->Ellipse(1, 2, 30, 40);
        canvas->SetPenWidth(5);
        canvas->SetPenColor(0xFF);
        // Shapes, pen width and pen colour leave the position where the last line ended.
        QCOMPARE(QPoint(int(canvas->penX()), int(canvas->penY())), QPoint(-70, 500));
        canvas->TextOut(10, 20, "ab");
        QCOMPARE(canvas->penY(), Coord{20});
        QVERIFY(canvas->penX() > 10);
    }

    // The surface repaints only what an operation reports, so every changed
    // pixel must lie inside the report.
    void changesAreReportedWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("operation");
        // Width 2 is here because an even width cannot lie evenly about its line, which tests the
        // rounding of the reported area. The operation numbers are the cases of the switch in the
        // test.
        for (int width : {1, 2, 9}) {
            for (int op = 0; op < 4; ++op)
                QTest::addRow("op %d width %d", op, width) << width << op;
        }
    }
    void changesAreReportedWhole()
    {
        QFETCH(int, width);
        QFETCH(int, operation);
        canvas->SetPenWidth(width);
        canvas->MoveTo(-5, 370);
        // image() refers to the canvas's own raster, so a copy is taken to hold the state before
        // the operation.
        const QImage before = image().copy();
        // Discards what was reported up to here, so that the union holds this operation's report
        // and nothing older.
        reported = QRect();
        switch (operation) {
        // The operations lie at or across the raster's edges, where a report is most easily cut
        // too short or left too large.
        case 0: canvas->LineTo(300, 2); break;
        case 1: canvas->Rectangle(845, 373, 700, 200); break;
        case 2: canvas->Ellipse(-3, -3, 40, 30); break;
        case 3: canvas->TextOut(820, 370, "Kreslivo"); break;
        }
        const QRect changed = ink::changedArea(before, image());
        QVERIFY(!changed.isEmpty());
        QVERIFY2(reported.contains(changed), qPrintable(QString("changed %1,%2 %3x%4")
                                                            .arg(changed.x()).arg(changed.y())
                                                            .arg(changed.width()).arg(changed.height())));
        // The report is also bounded from above: it may not reach outside the raster, even where
        // the operation does.
        QVERIFY(image().rect().contains(reported));
    }
};

KRESLIVO_TEST_MAIN(tst_RasterCanvas)
#include "tst_RasterCanvas.moc"
