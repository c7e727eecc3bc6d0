// SPDX-License-Identifier: MIT
#include "SurfaceTools.h"

SurfaceTools::SurfaceTools(PenState& pen, Canvas& canvas, const ToolList& tools)
    : pen_(pen), canvas_(canvas), tools_(tools)
{
}

Coord SurfaceTools::stampOffset() const
{
    return 5 * Coord{pen_.Thickness};
}

// The pen is loaded only after the press's own square, so that square still
// shows the pen of the previous press.
void SurfaceTools::press(int x, int y)
{
    pen_.Drawing = true;
    if (tools_.ItemIndex() == Line)
        canvas_.MoveTo(x, y);
    if (tools_.ItemIndex() == Squares)
        canvas_.Rectangle(x + stampOffset(), y + stampOffset(), x, y);
    canvas_.SetPenColor(pen_.CurrentColor);
    canvas_.SetPenWidth(pen_.Thickness);
}

// Each test reads the tool again, so a tool changed mid-drag takes effect at
// the next move.
void SurfaceTools::move(int x, int y)
{
    if (tools_.ItemIndex() == Line && pen_.Drawing)
        canvas_.LineTo(x, y);
    if (tools_.ItemIndex() == Squares && pen_.Drawing)
        canvas_.Rectangle(x + stampOffset(), y + stampOffset(), x, y);
    if (tools_.ItemIndex() == Ellipses && pen_.Drawing)
        canvas_.Ellipse(x + stampOffset(), y + stampOffset(), x, y);
}

void SurfaceTools::release()
{
    pen_.Drawing = false;
}

// The white rectangle keeps the current pen, so it frames the surface in the
// pen's colour and width.
void SurfaceTools::wipe()
{
    canvas_.Rectangle(0, 0, canvas_.Width(), canvas_.Height());
    writeTitle();
}

void SurfaceTools::writeTitle()
{
    canvas_.TextOut(TitleLeft, 0, "Kreslivo");
}
