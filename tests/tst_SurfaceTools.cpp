// SPDX-License-Identifier: MIT
#include "FakeControls.h"
#include "Fonts.h"
#include "KreslivoTestMain.h"
#include "RasterCanvas.h"
#include "SurfaceInk.h"
#include "SurfaceTools.h"

#include <QtTest>
#include <climits>
#include <memory>

namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
constexpr TColor RedValue = 0x0000FF;
constexpr TColor BlueValue = 0xFF0000;

} // namespace

class tst_SurfaceTools : public QObject {
    Q_OBJECT

    PenState pen;
    FakeToolList tools;
    std::unique_ptr<RasterCanvas> canvas;
    std::unique_ptr<SurfaceTools> surface;

    const QImage& image() const { return canvas->image(); }

    void drag(std::initializer_list<QPoint> path)
    {
        auto p = path.begin();
        surface->press(p->x(), p->y());
        for (++p; p != path.end(); ++p)
            surface->move(p->x(), p->y());
        surface->release();
    }

private slots:

    void init()
    {
        pen = PenState{};
        pen.Thickness = 10;
        tools.index = SurfaceTools::None;
        canvas = std::make_unique<RasterCanvas>(QSize(849, 377), msSansSerif(11));
        surface = std::make_unique<SurfaceTools>(pen, *canvas, tools);
    }

    void lineToolDrawsThroughEveryPosition()
    {
        tools.index = SurfaceTools::Line;
        pen.CurrentColor = RedValue;
        pen.Thickness = 1;
        drag({{100, 100}, {200, 100}, {200, 150}, {120, 150}});
        QCOMPARE(ink::rgbAt(image(), {100, 100}), Red);
        QCOMPARE(ink::rgbAt(image(), {199, 100}), Red);
        QCOMPARE(ink::rgbAt(image(), {200, 149}), Red);
        QCOMPARE(ink::rgbAt(image(), {121, 150}), Red);
        QVERIFY(!ink::isDrawnAt(image(), {120, 150}));
        QCOMPARE(ink::drawnArea(image()), QRect(QPoint(100, 100), QPoint(200, 150)));
    }

    // A square or ellipse is stamped at every move, its corner at the pointer
    // and reaching 5 x thickness to the right and down; a later stamp covers
    // an earlier one with its white inside.
    void stampToolsStampAtEveryMove_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QPoint>("onFirstOutline"); // and inside the second stamp
        QTest::newRow("ctverce") << int(SurfaceTools::Squares) << QPoint(119, 77);
        QTest::newRow("elipsa") << int(SurfaceTools::Ellipses) << QPoint(117, 77);
    }
    void stampToolsStampAtEveryMove()
    {
        QFETCH(int, tool);
        QFETCH(QPoint, onFirstOutline);
        tools.index = tool;
        pen.CurrentColor = RedValue;
        pen.Thickness = 4; // stamps of 20 pixels, outlined 4 pixels wide
        surface->press(50, 50);
        QCOMPARE(ink::drawnArea(image()), tool == SurfaceTools::Squares ? QRect(50, 50, 20, 20) : QRect());

        surface->move(100, 60);
        const QRect firstStamp = ink::drawnArea(image().copy(90, 0, 200, 200)).translated(90, 0);
        QVERIFY2(QRect(97, 57, 26, 26).contains(firstStamp) && firstStamp.contains(QRect(100, 60, 20, 20)),
                 qPrintable(QString("%1,%2 %3x%4").arg(firstStamp.x()).arg(firstStamp.y())
                                .arg(firstStamp.width()).arg(firstStamp.height())));
        QCOMPARE(ink::rgbAt(image(), onFirstOutline), Red);
        QCOMPARE(ink::rgbAt(image(), {110, 70}), ink::White);

        surface->move(110, 70);
        surface->release();
        QCOMPARE(ink::rgbAt(image(), onFirstOutline), ink::White);
        QCOMPARE(ink::rgbAt(image(), {120, 80}), ink::White);
        QVERIFY(ink::drawnArea(image()).contains(QRect(100, 60, 30, 30)));
    }

    void nothingIsDrawnWithoutATool()
    {
        pen.CurrentColor = RedValue;
        surface->press(100, 100);
        QVERIFY(pen.Drawing);
        surface->move(150, 120);
        surface->move(300, 300);
        surface->release();
        QVERIFY(!pen.Drawing);
        QVERIFY(ink::drawnArea(image()).isEmpty());
    }

    void movesDrawOnlyWhileDrawing()
    {
        tools.index = SurfaceTools::Line;
        surface->move(10, 10);
        surface->move(100, 100);
        QVERIFY(ink::drawnArea(image()).isEmpty());
        surface->press(100, 100);
        surface->release();
        surface->move(200, 200);
        QVERIFY(ink::drawnArea(image()).isEmpty());
    }

    // The pen is loaded after the press's own square: a press without moving
    // shows the previous press's pen, and the defaults at the first press.
    void squareAtPressShowsThePreviousPen()
    {
        tools.index = SurfaceTools::Squares;
        pen.CurrentColor = RedValue;
        pen.Thickness = 2;
        drag({{100, 100}});
        QCOMPARE(ink::drawnArea(image()), QRect(100, 100, 10, 10));
        QCOMPARE(ink::rgbAt(image(), {100, 105}), ink::Black);
        QCOMPARE(ink::rgbAt(image(), {101, 105}), ink::White); // one pixel wide

        pen.CurrentColor = BlueValue;
        pen.Thickness = 6;
        drag({{300, 100}});
        QCOMPARE(ink::rgbAt(image(), {300, 115}), Red);
        QVERIFY(ink::isDrawnAt(image(), {299, 115})); // two pixels wide, centred
        QCOMPARE(ink::rgbAt(image(), {302, 115}), ink::White);
        QCOMPARE(ink::rgbAt(image(), {329, 115}), Red); // 30 pixels: this press's thickness
        QCOMPARE(ink::rgbAt(image(), {332, 115}), ink::White);

        drag({{500, 100}, {500, 200}}); // the move uses the pen loaded by this press
        QCOMPARE(ink::rgbAt(image(), {500, 215}), Blue);
    }

    void ellipseAtPressDrawsNothing()
    {
        tools.index = SurfaceTools::Ellipses;
        drag({{100, 100}});
        QVERIFY(ink::drawnArea(image()).isEmpty());
    }

    void thicknessZeroDrawsThinLinesAndEmptyStamps()
    {
        pen.Thickness = 0;
        pen.CurrentColor = RedValue;
        tools.index = SurfaceTools::Squares;
        surface->press(10, 10);
        tools.index = SurfaceTools::Ellipses;
        surface->move(20, 20);
        tools.index = SurfaceTools::Squares;
        surface->move(30, 30);
        QVERIFY(ink::drawnArea(image()).isEmpty());
        surface->release();

        tools.index = SurfaceTools::Line;
        drag({{100, 100}, {200, 100}});
        QCOMPARE(ink::drawnArea(image()), QRect(100, 100, 100, 1));
    }

    // Every move reads the tool again. A switch to the line mid-drag draws
    // from the current position: here the end of the title, as no press of
    // this drag moved it.
    void toolSwitchedMidDragTakesEffectAtTheNextMove()
    {
        surface->writeTitle();
        const int titleEnd = int(canvas->penX());
        tools.index = SurfaceTools::Squares;
        pen.CurrentColor = RedValue;
        surface->press(100, 200);
        surface->move(100, 200);
        QCOMPARE(ink::rgbAt(image(), {101, 201}), Red);

        tools.index = SurfaceTools::Ellipses;
        surface->move(300, 200);
        QCOMPARE(ink::rgbAt(image(), {301, 201}), ink::White); // an ellipse leaves the corner out
        QCOMPARE(ink::rgbAt(image(), {325, 201}), Red);

        tools.index = SurfaceTools::Line;
        surface->move(titleEnd, 300);
        QCOMPARE(ink::rgbAt(image(), {titleEnd, 150}), Red);
        QCOMPARE(ink::rgbAt(image(), {titleEnd, 20}), Red);
        surface->release();
    }

    void lineContinuesFromThePressPoint()
    {
        tools.index = SurfaceTools::Line;
        pen.Thickness = 1;
        surface->press(50, 50);
        surface->move(50, 60);
        QCOMPARE(ink::rgbAt(image(), {50, 50}), ink::Black);
        QCOMPARE(ink::rgbAt(image(), {50, 59}), ink::Black);
    }

    void wipeFramesTheSurfaceInThePenAndWritesTheTitle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("thickness");
        QTest::addColumn<int>("reach"); // how far the frame reaches in from each edge
        QTest::newRow("widest pen") << QSize(849, 377) << 9 << 5;
        QTest::newRow("one-pixel pen") << QSize(849, 377) << 1 << 1;
        QTest::newRow("a surface of another size") << QSize(500, 300) << 1 << 1;
    }

    // The wipe keeps the pen: the white surface, whatever its size, is framed
    // in the pen's colour and width along its very edges, and the title is
    // written again.
    void wipeFramesTheSurfaceInThePenAndWritesTheTitle()
    {
        QFETCH(QSize, size);
        QFETCH(int, thickness);
        QFETCH(int, reach);
        canvas = std::make_unique<RasterCanvas>(size, msSansSerif(11));
        surface = std::make_unique<SurfaceTools>(pen, *canvas, tools);
        tools.index = SurfaceTools::Line;
        pen.CurrentColor = RedValue;
        pen.Thickness = thickness;
        drag({{100, 100}, {600, 290}});
        tools.index = SurfaceTools::Squares;
        surface->wipe();

        const int right = size.width() - 1;
        const int bottom = size.height() - 1;
        for (int depth : {0, reach - 1}) {
            QCOMPARE(ink::rgbAt(image(), {depth, 200}), Red);
            QCOMPARE(ink::rgbAt(image(), {right - depth, 200}), Red);
            QCOMPARE(ink::rgbAt(image(), {200, bottom - depth}), Red);
            QCOMPARE(ink::rgbAt(image(), {200, depth}), Red);
        }
        const QRect inside(QPoint(reach + 1, 14), QPoint(right - reach - 1, bottom - reach - 1));
        QCOMPARE(ink::inkCount(image(), inside, ink::isDrawn), 0);

        const QFontMetrics metrics(msSansSerif(11));
        const QRect title(400, 0, metrics.horizontalAdvance("Kreslivo"), metrics.height());
        QVERIFY(ink::inkCount(image(), title, ink::isDrawn) > 20);
        // Opaque white behind the text, over the frame.
        QCOMPARE(ink::rgbAt(image(), {title.left(), 0}), ink::White);
        QCOMPARE(ink::rgbAt(image(), {title.left() - 1, 0}), Red);
        QCOMPARE(canvas->penX(), Coord{title.right() + 1});
        QCOMPARE(canvas->penY(), Coord{0});
        QVERIFY(!pen.Drawing);
        QCOMPARE(pen.Thickness, thickness);
        QCOMPARE(tools.index, int(SurfaceTools::Squares));
    }

    // Pointer positions anywhere in int range, stamps included, never
    // overflow and are clipped.
    void farOffPointerPositions_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QPoint>("point");
        for (int tool : {0, 1, 2}) {
            QTest::addRow("%d at max", tool) << tool << QPoint(INT_MAX, INT_MAX);
            QTest::addRow("%d at min", tool) << tool << QPoint(INT_MIN, INT_MIN);
            QTest::addRow("%d just before", tool) << tool << QPoint(-60, -60);
        }
    }
    void farOffPointerPositions()
    {
        QFETCH(int, tool);
        QFETCH(QPoint, point);
        tools.index = tool;
        pen.Thickness = 10;
        surface->press(point.x(), point.y());
        surface->move(point.x(), point.y());
        surface->release();
        QVERIFY(ink::drawnArea(image()).isEmpty());
    }
};

KRESLIVO_TEST_MAIN(tst_SurfaceTools)
#include "tst_SurfaceTools.moc"
