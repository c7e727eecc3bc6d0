// SPDX-License-Identifier: MIT
#pragma once

// Rows of pixels under a pen wider than one pixel: the capsule around a
// segment (round ends, so consecutive segments join round) and the ring
// around an ellipse. A pixel is in when its centre is, and pixel (x, y) has
// its centre at (x, y). Callers shift the geometry by half a pixel for even
// widths, so that a pen covers exactly its width in rows or columns.

#include <QPointF>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <limits>

namespace widestroke {

struct Interval {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();

    void unite(double l, double h)
    {
        if (l <= h) {
            lo = std::min(lo, l);
            hi = std::max(hi, h);
        }
    }
};

// Rounded into [low - 1, high + 1]: a far-off edge stays beyond the clip
// without overflowing int.
inline int ceilWithin(double v, int low, int high)
{
    return int(std::clamp(std::ceil(v), double(low) - 1, double(high) + 1));
}

inline int floorWithin(double v, int low, int high)
{
    return int(std::clamp(std::floor(v), double(low) - 1, double(high) + 1));
}

// The row's pixels from x0 to x1 within the clip; false when there are none.
inline bool clippedRow(double x0, double x1, const QRect& clip, int& from, int& to)
{
    from = std::max(clip.left(), ceilWithin(x0, clip.left(), clip.right()));
    to = std::min(clip.right(), floorWithin(x1, clip.left(), clip.right()));
    return from <= to;
}

inline int firstRow(double y, const QRect& clip)
{
    return std::max(clip.top(), ceilWithin(y, clip.top(), clip.bottom()));
}

inline int lastRow(double y, const QRect& clip)
{
    return std::min(clip.bottom(), floorWithin(y, clip.top(), clip.bottom()));
}

inline void discRow(QPointF centre, double radius, double y, Interval& row)
{
    const double dy = y - centre.y();
    if (std::abs(dy) <= radius) {
        const double half = std::sqrt(radius * radius - dy * dy);
        row.unite(centre.x() - half, centre.x() + half);
    }
}

// The straight middle of the capsule: points that project onto the segment
// and lie no farther than the radius from its line. Both conditions are
// linear in x along a row.
inline void bandRow(QPointF a, QPointF d, double radius, double y, Interval& row)
{
    const double lengthSquared = d.x() * d.x() + d.y() * d.y();
    const double reach = radius * std::sqrt(lengthSquared);
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    // Keeps x with low <= slope * x + offset <= high.
    auto keep = [&](double slope, double offset, double low, double high) {
        if (slope == 0) {
            if (offset < low || offset > high)
                hi = -std::numeric_limits<double>::infinity();
            return;
        }
        const double x1 = (low - offset) / slope, x2 = (high - offset) / slope;
        lo = std::max(lo, std::min(x1, x2));
        hi = std::min(hi, std::max(x1, x2));
    };
    keep(d.x(), -a.x() * d.x() + (y - a.y()) * d.y(), 0, lengthSquared);
    keep(d.y(), -a.x() * d.y() - (y - a.y()) * d.x(), -reach, reach);
    row.unite(lo, hi);
}

// Calls span(y, x0, x1) for each row of the disc within `clip`.
template <typename Span>
void disc(QPointF centre, double radius, const QRect& clip, Span&& span)
{
    const int bottom = lastRow(centre.y() + radius, clip);
    for (int y = firstRow(centre.y() - radius, clip); y <= bottom; ++y) {
        Interval row;
        discRow(centre, radius, y, row);
        int x0, x1;
        if (clippedRow(row.lo, row.hi, clip, x0, x1))
            span(y, x0, x1);
    }
}

// Calls span(y, x0, x1) for each row of the capsule within `clip`; a
// segment of no length covers nothing.
template <typename Span>
void capsule(QPointF a, QPointF b, double radius, const QRect& clip, Span&& span)
{
    if (a == b)
        return;
    const int bottom = lastRow(std::max(a.y(), b.y()) + radius, clip);
    for (int y = firstRow(std::min(a.y(), b.y()) - radius, clip); y <= bottom; ++y) {
        Interval row;
        discRow(a, radius, y, row);
        discRow(b, radius, y, row);
        bandRow(a, b - a, radius, y, row);
        int x0, x1;
        if (clippedRow(row.lo, row.hi, clip, x0, x1))
            span(y, x0, x1);
    }
}

// Calls pen(y, x0, x1) for the pixels within `halfWidth` of the ellipse with
// the given centre and radii, measured along its axes, and inside(y, x0, x1)
// for those enclosed by them, row by row within `clip`.
template <typename Pen, typename Inside>
void ring(QPointF centre, double rx, double ry, double halfWidth, const QRect& clip, Pen&& pen,
          Inside&& inside)
{
    const double outerX = rx + halfWidth, outerY = ry + halfWidth;
    const double innerX = rx - halfWidth, innerY = ry - halfWidth;
    const int bottom = lastRow(centre.y() + outerY, clip);
    auto clipped = [&](int y, double x0, double x1, auto&& fill) {
        int from, to;
        if (clippedRow(x0, x1, clip, from, to))
            fill(y, from, to);
    };
    for (int y = firstRow(centre.y() - outerY, clip); y <= bottom; ++y) {
        const double dy = y - centre.y();
        const double outer = outerX * std::sqrt(std::max(0.0, 1 - (dy / outerY) * (dy / outerY)));
        if (innerX <= 0 || innerY <= 0 || std::abs(dy) >= innerY) {
            clipped(y, centre.x() - outer, centre.x() + outer, pen);
            continue;
        }
        const double inner = innerX * std::sqrt(1 - (dy / innerY) * (dy / innerY));
        // Inside means strictly within the inner edge; the edge itself is pen.
        const double innerLeft = std::floor(centre.x() - inner) + 1;
        const double innerRight = std::ceil(centre.x() + inner) - 1;
        clipped(y, centre.x() - outer, innerLeft - 1, pen);
        clipped(y, innerLeft, innerRight, inside);
        clipped(y, innerRight + 1, centre.x() + outer, pen);
    }
}

} // namespace widestroke
