// SPDX-License-Identifier: MIT
#pragma once

#include "Canvas.h"
#include "Controls.h"
#include "PenState.h"

// What the pointer and the wipe button do to the drawing surface.
class SurfaceTools {
public:
    enum Tool { None = -1, Line = 0, Squares = 1, Ellipses = 2 };

    SurfaceTools(PenState& pen, Canvas& canvas, const ToolList& tools);

    // Any button, at surface coordinates that may lie outside the surface.
    void press(int x, int y);
    void move(int x, int y);
    void release();

    void wipe();
    void writeTitle();

    // Where the title starts on the surface's top edge.
    static constexpr Coord TitleLeft = 400;

private:
    Coord stampOffset() const;

    PenState& pen_;
    Canvas& canvas_;
    const ToolList& tools_;
};
