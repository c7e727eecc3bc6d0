// SPDX-License-Identifier: MIT
#pragma once

#include "Canvas.h"

#include <QImage>
#include <QPoint>
#include <QRect>

// Where one operation on the surface may leave which colours, to the pixel,
// as the drawing rules give it: a one-pixel line leaves out its end point and
// strays from the straight line by half a pixel at most; a rectangle stays in
// its box, right and bottom edges left out; a wider pen reaches no farther
// than half its width from the outline it is centred on. Pixel (x, y) has its
// centre at (x, y).
//
// A pen of even width cannot be centred on a row of pixels: it covers its
// width in whole rows, half a pixel more up and to the left, so its outline
// lies half a pixel up and to the left of the pixels it runs through.
struct Paint {
    enum Shape { Anything, Line, Rectangle, Circle };

    // Anything: any colour within `area`.
    static Paint anything(const QRect& area);
    // LineTo from `from` to `to`.
    static Paint line(QPoint from, QPoint to, int penWidth, QRgb pen, const QSize& raster);
    // Rectangle with the corners (x1, y1) and (x2, y2), filled white.
    static Paint rectangle(Coord x1, Coord y1, Coord x2, Coord y2, int penWidth, QRgb pen,
                           const QSize& raster);
    // Ellipse in the square box from (left, top), `side` pixels across:
    // the stamps' ellipses are circles.
    static Paint circle(Coord left, Coord top, Coord side, int penWidth, QRgb pen,
                        const QSize& raster);

    bool allows(int x, int y, QRgb color) const;

    // Nothing outside it changes; within the raster.
    QRect area;
    Shape shape = Anything;
    QRgb pen = 0;
    bool wide = false; // wider than one pixel
    double radius = 0; // half the pen's width
    // Line: the end points. Rectangle: the first and last pixels inside
    // the box, which its outline runs through. Circle: the centre, and its
    // radius in `size`.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, size = 0;
    // Where the pen's outline lies from the pixels it runs through.
    double shift = 0;
};
