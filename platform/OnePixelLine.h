// SPDX-License-Identifier: MIT
#pragma once

#include "Canvas.h"

#include <QRect>
#include <algorithm>

namespace onepixelline {

// Products of two coordinate differences need more than 64 bits.
__extension__ typedef __int128 Wide;

inline Wide floorDiv(Wide a, Wide b) // b > 0
{
    Wide q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

// Walks the major axis: step i (0 <= i < steps) lies at major0 + sign * i on
// the major axis and at minor0 + round(i * minorDelta / steps) on the other,
// halves rounding up. Only the steps whose major coordinate lies in
// [majorLow, majorHigh] are visited.
template <typename Plot>
void walk(Wide major0, Wide minor0, Wide majorDelta, Wide minorDelta, Wide majorLow,
          Wide majorHigh, Wide minorLow, Wide minorHigh, Plot&& plot)
{
    const Wide steps = majorDelta < 0 ? -majorDelta : majorDelta;
    const Wide sign = majorDelta < 0 ? -1 : 1;
    const Wide first = std::max<Wide>(sign > 0 ? majorLow - major0 : major0 - majorHigh, 0);
    const Wide last = std::min<Wide>(sign > 0 ? majorHigh - major0 : major0 - majorLow, steps - 1);
    for (Wide i = first; i <= last; ++i) {
        const Wide minor = minor0 + floorDiv(2 * i * minorDelta + steps, 2 * steps);
        if (minor >= minorLow && minor <= minorHigh)
            plot(major0 + sign * i, minor);
    }
}

} // namespace onepixelline

// Calls plot(x, y) for the pixels of a one-pixel-wide line from (x0, y0)
// towards (x1, y1), the end point left out, that fall inside `clip`. They are
// the pixels of the whole unclipped line, found without walking its part
// outside the clip, so a line between far-off points costs no more than one
// across the clip rectangle.
template <typename Plot>
void forEachLinePixel(Coord x0, Coord y0, Coord x1, Coord y1, const QRect& clip, Plot&& plot)
{
    using onepixelline::Wide;
    const Wide dx = Wide{x1} - x0;
    const Wide dy = Wide{y1} - y0;
    const Wide adx = dx < 0 ? -dx : dx;
    const Wide ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0)
        return;
    if (adx >= ady) {
        onepixelline::walk(x0, y0, dx, dy, clip.left(), clip.right(), clip.top(), clip.bottom(),
                           [&](Wide x, Wide y) { plot(static_cast<int>(x), static_cast<int>(y)); });
    } else {
        onepixelline::walk(y0, x0, dy, dx, clip.top(), clip.bottom(), clip.left(), clip.right(),
                           [&](Wide y, Wide x) { plot(static_cast<int>(x), static_cast<int>(y)); });
    }
}
