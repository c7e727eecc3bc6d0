// SPDX-License-Identifier: MIT
#include "ProgramLayout.h"

// Turns the layout's scale-1 rectangles into screenshot pixels and lists points just outside the
// drawing surface.
QRect scaled(const QRect& r, int scale)
{
    // Size, not right(), is multiplied: at scale 2 a width of 10 gives 20.
    return QRect(r.topLeft() * scale, r.size() * scale);
}

QList<QPoint> aroundSurface(int scale)
{
    const QRect surface = scaled(SurfaceInClient, scale);
    QList<QPoint> around;
    for (int x = 0; x < surface.width(); x += 8)
        around << QPoint(x, surface.top() - 1) << QPoint(x, surface.bottom() + 1);
    for (int y = surface.top(); y <= surface.bottom(); y += 8)
        around << QPoint(surface.right() + 1, y);
    return around;
}
