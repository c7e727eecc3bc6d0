// SPDX-License-Identifier: MIT
#include "DrawingRules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb White = 0xFFFFFFFF;

// Positions far off the raster go through floating point in the canvas, which
// moves them by millionths of a pixel; a pixel whose centre lies that close
// to the pen's edge may go either way.
constexpr double Rounding = 1e-4;

// The pixels from `left` to `right` and `top` to `bottom`, all included, that
// lie in the raster.
QRect pixelsWithin(double left, double top, double right, double bottom, const QSize& raster)
{
    const auto held = [](double v, int size) { return int(std::clamp(v, -1.0, double(size))); };
    return QRect(QPoint(held(std::ceil(left - Rounding), raster.width()),
                        held(std::ceil(top - Rounding), raster.height())),
                 QPoint(held(std::floor(right + Rounding), raster.width()),
                        held(std::floor(bottom + Rounding), raster.height())))
        & QRect(QPoint(), raster);
}

// Half a pixel up and to the left for an even width, as above.
double evenShift(int penWidth)
{
    return penWidth > 1 && penWidth % 2 == 0 ? -0.5 : 0.0;
}

long double distanceToSegment(long double px, long double py, long double ax, long double ay,
                              long double bx, long double by)
{
    const long double dx = bx - ax, dy = by - ay;
    const long double lengthSquared = dx * dx + dy * dy;
    long double t = lengthSquared == 0 ? 0 : ((px - ax) * dx + (py - ay) * dy) / lengthSquared;
    t = std::clamp<long double>(t, 0, 1);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// How far a point lies from the outline of the rectangle with corners
// (left, top) and (right, bottom).
double distanceToOutline(double x, double y, double left, double top, double right, double bottom)
{
    const double outsideX = std::max({left - x, 0.0, x - right});
    const double outsideY = std::max({top - y, 0.0, y - bottom});
    if (outsideX > 0 || outsideY > 0)
        return std::hypot(outsideX, outsideY);
    return std::min({x - left, right - x, y - top, bottom - y});
}

// Within half a pixel of the line, across its major axis, in whole numbers:
// |2 (minor - minor0) * majorDelta - 2 (major - major0) * minorDelta| <= |majorDelta|.
bool nearOnePixelLine(Coord major, Coord minor, Coord major0, Coord minor0, Coord majorDelta,
                      Coord minorDelta)
{
    __extension__ typedef __int128 Wide;
    const Wide error = 2 * (Wide{minor - minor0} * majorDelta - Wide{major - major0} * minorDelta);
    const Wide limit = majorDelta < 0 ? -Wide{majorDelta} : Wide{majorDelta};
    return error <= limit && -error <= limit;
}

} // namespace

Paint Paint::anything(const QRect& area)
{
    Paint p;
    p.area = area;
    return p;
}

Paint Paint::line(QPoint from, QPoint to, int penWidth, QRgb pen, const QSize& raster)
{
    Paint p;
    p.shape = Line;
    p.pen = pen;
    p.wide = penWidth > 1;
    p.radius = p.wide ? penWidth / 2.0 : 0.5;
    const double shift = evenShift(penWidth);
    p.x0 = from.x() + shift;
    p.y0 = from.y() + shift;
    p.x1 = to.x() + shift;
    p.y1 = to.y() + shift;
    if (from != to)
        p.area = pixelsWithin(std::min(p.x0, p.x1) - p.radius, std::min(p.y0, p.y1) - p.radius,
                              std::max(p.x0, p.x1) + p.radius, std::max(p.y0, p.y1) + p.radius,
                              raster);
    return p;
}

Paint Paint::rectangle(Coord x1, Coord y1, Coord x2, Coord y2, int penWidth, QRgb pen,
                       const QSize& raster)
{
    Paint p;
    p.shape = Rectangle;
    p.pen = pen;
    p.wide = penWidth > 1;
    p.radius = p.wide ? penWidth / 2.0 : 0;
    if (x1 == x2 || y1 == y2)
        return p;
    p.shift = evenShift(penWidth);
    p.x0 = double(std::min(x1, x2));
    p.y0 = double(std::min(y1, y2));
    p.x1 = double(std::max(x1, x2) - 1);
    p.y1 = double(std::max(y1, y2) - 1);
    p.area = pixelsWithin(p.x0 + p.shift - p.radius, p.y0 + p.shift - p.radius,
                          p.x1 + p.shift + p.radius, p.y1 + p.shift + p.radius, raster);
    return p;
}

Paint Paint::circle(Coord left, Coord top, Coord side, int penWidth, QRgb pen, const QSize& raster)
{
    Paint p;
    p.shape = Circle;
    p.pen = pen;
    p.wide = penWidth > 1;
    p.radius = p.wide ? penWidth / 2.0 : 0;
    if (side == 0)
        return p;
    // A one-pixel pen's ellipse is the rasteriser's own within its box.
    const double shift = evenShift(penWidth);
    p.size = double(side - 1) / 2;
    p.x0 = double(left) + p.size + shift;
    p.y0 = double(top) + p.size + shift;
    p.area = p.wide ? pixelsWithin(p.x0 - p.size - p.radius, p.y0 - p.size - p.radius,
                                   p.x0 + p.size + p.radius, p.y0 + p.size + p.radius, raster)
                    : pixelsWithin(double(left), double(top), double(left + side - 1),
                                   double(top + side - 1), raster);
    return p;
}

bool Paint::allows(int x, int y, QRgb color) const
{
    if (!area.contains(x, y))
        return false;
    const bool isPen = color == pen, isWhite = color == White;
    switch (shape) {
    case Anything: return true;
    case Line: {
        if (!isPen)
            return false;
        if (wide)
            return distanceToSegment(x, y, x0, y0, x1, y1) <= radius + Rounding;
        // The end point left out, the start kept.
        const Coord ax = Coord(x0), ay = Coord(y0), bx = Coord(x1), by = Coord(y1);
        if (std::abs(bx - ax) >= std::abs(by - ay))
            return (bx > ax ? x >= ax && x < bx : x <= ax && x > bx)
                && nearOnePixelLine(x, y, ax, ay, bx - ax, by - ay);
        return (by > ay ? y >= ay && y < by : y <= ay && y > by)
            && nearOnePixelLine(y, x, ay, ax, by - ay, bx - ax);
    }
    case Rectangle: {
        if (!wide) {
            const bool edge = x == x0 || x == x1 || y == y0 || y == y1;
            return edge ? isPen : isWhite;
        }
        // The box is filled white, then outlined.
        const bool inBox = x >= x0 && x <= x1 && y >= y0 && y <= y1;
        return (isWhite && inBox)
            || (isPen
                && distanceToOutline(x, y, x0 + shift, y0 + shift, x1 + shift, y1 + shift)
                    <= radius + Rounding);
    }
    case Circle: {
        if (!wide)
            return isPen || isWhite;
        const double fromCentre = std::hypot(x - x0, y - y0);
        return (isWhite && fromCentre <= size)
            || (isPen && std::abs(fromCentre - size) <= radius + Rounding);
    }
    }
    return false;
}
