// SPDX-License-Identifier: MIT
#include "RasterCheck.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares the live raster, held by reference, with seen_, a deep copy, and reports the first
// changed pixel that no given Paint allows. Both public checks end in compare, which copies each
// accepted row into seen_, so a later check meets only newer changes. Rows are read as QRgb, 32
// bits a pixel.
const QRgb* row(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

bool mayPaint(const std::vector<Paint>& allowed, int x, int y, QRgb color)
{
    // One paint that allows the colour is enough, whatever its place; an empty list allows no
    // change.
    return std::any_of(allowed.begin(), allowed.end(),
                       [&](const Paint& paint) { return paint.allows(x, y, color); });
}

std::string hex(QRgb color)
{
    // Alpha is dropped and zeros pad to six digits: 0xFF0000FF gives 0000ff.
    return QString::number(color & 0xFFFFFF, 16).rightJustified(6, u'0').toStdString();
}

} // namespace

RasterCheck::RasterCheck(const QImage& raster) : raster_(raster), seen_(raster.copy()) {}

std::string RasterCheck::verify(const std::vector<Paint>& allowed, const QRect& watched)
{
    QRect region = watched;
    for (const Paint& paint : allowed)
        region |= paint.area;
    return compare(region & raster_.rect(), allowed);
}

std::string RasterCheck::verifyWhole(const std::vector<Paint>& allowed)
{
    return compare(raster_.rect(), allowed);
}

// Rows are compared whole first, as most rows of most events are untouched.
std::string RasterCheck::compare(const QRect& region, const std::vector<Paint>& allowed)
{
    // Comes before any row is read, as the offsets below fit both images only while they match.
    if (raster_.size() != seen_.size() || raster_.format() != seen_.format())
        return "the raster became " + std::to_string(raster_.width()) + "x"
            + std::to_string(raster_.height()) + ", format " + std::to_string(raster_.format());
    if (region.isEmpty())
        return {};
    const std::size_t bytes = std::size_t(region.width()) * sizeof(QRgb);
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const QRgb* now = row(raster_, y) + region.left();
        QRgb* before = reinterpret_cast<QRgb*>(seen_.scanLine(y)) + region.left();
        if (std::memcmp(now, before, bytes) == 0)
            continue;
        for (int i = 0; i < region.width(); ++i) {
            const int x = region.left() + i;
            if (now[i] != before[i] && !mayPaint(allowed, x, y, now[i]))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") went from "
                    + hex(before[i]) + " to " + hex(now[i])
                    + ", not a colour painted there by what happened";
        }
        // A row with a forbidden pixel returns earlier and stays old in seen_, so checking again
        // reports it again.
        std::memcpy(before, now, bytes);
    }
    return {};
}
