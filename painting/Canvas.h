// SPDX-License-Identifier: MIT
#pragma once

#include "ColorValue.h"

#include <cstdint>
#include <string_view>

// Surface coordinates. Wider than the pointer's int so that a stamp's far
// corner (pointer + 5 x thickness) never overflows, wherever the pointer is.
using Coord = std::int64_t;

// The drawing surface as the painting handlers see it. Every operation is
// clipped to the raster; coordinates may lie anywhere.
class Canvas {
public:
    virtual ~Canvas() = default;

    // The raster's size.
    virtual Coord Width() const = 0;
    virtual Coord Height() const = 0;

    virtual void MoveTo(Coord x, Coord y) = 0;
    // Line from the current position to (x, y), the end point left out for a
    // one-pixel pen; (x, y) becomes the current position.
    virtual void LineTo(Coord x, Coord y) = 0;
    // Corners in either order; the right and bottom edges are left out. The
    // outline is drawn with the pen, the inside filled with the brush.
    virtual void Rectangle(Coord x1, Coord y1, Coord x2, Coord y2) = 0;
    virtual void Ellipse(Coord x1, Coord y1, Coord x2, Coord y2) = 0;
    // Text with its first character cell's top-left at (x, y) on an opaque
    // brush-coloured background; the current position moves to its end.
    virtual void TextOut(Coord x, Coord y, std::string_view utf8Text) = 0;

    virtual void SetPenColor(TColor color) = 0;
    // A negative width is ignored; 0 draws one pixel wide.
    virtual void SetPenWidth(int width) = 0;
};
