// SPDX-License-Identifier: MIT
#pragma once

// Reading drawings and text back from rasters and screenshots alike: the
// tests in process read the canvas, the end-to-end ones the screen.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace ink {

inline const QRgb White = qRgb(255, 255, 255);
inline const QRgb Black = qRgb(0, 0, 0);

inline QRgb rgbAt(const QImage& image, QPoint p)
{
    return image.pixel(p) | 0xFF000000;
}

inline QString describe(QRgb rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// The first pixel where two images of one size differ.
inline std::optional<QPoint> firstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QPoint(x, y);
    return std::nullopt;
}

inline QString describe(QPoint p)
{
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
}

inline QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// On the drawing surface anything not white was drawn.
inline bool isDrawn(QRgb rgb)
{
    return (rgb | 0xFF000000) != White;
}

// Text is dark on light controls; the grey frames and faces around it are not.
inline bool isTextInk(QRgb rgb)
{
    return qGray(rgb) < 128;
}

// The bounding box of the pixels in `within` that `counts`; empty when none do.
inline QRect inkBox(const QImage& image, const QRect& within,
                    const std::function<bool(QRgb)>& counts)
{
    QRect box;
    const QRect r = within & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (counts(rgbAt(image, {x, y})))
                box |= QRect(x, y, 1, 1);
    return box;
}

inline bool isDrawnAt(const QImage& image, QPoint p)
{
    return isDrawn(rgbAt(image, p));
}

// The bounding box of everything drawn; empty when nothing is.
inline QRect drawnArea(const QImage& image)
{
    return inkBox(image, image.rect(), isDrawn);
}

inline int inkCount(const QImage& image, const QRect& within,
                    const std::function<bool(QRgb)>& counts)
{
    int count = 0;
    const QRect r = within & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += counts(rgbAt(image, {x, y})) ? 1 : 0;
    return count;
}

// The bounding box of the pixels that differ between two images of one size.
inline QRect changedArea(const QImage& before, const QImage& after)
{
    QRect area;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (rgbAt(before, {x, y}) != rgbAt(after, {x, y}))
                area |= QRect(x, y, 1, 1);
    return area;
}

// The first drawn pixel lying in none of the `allowed` rectangles.
inline std::optional<QPoint> drawnOutside(const QImage& surface, const QList<QRect>& allowed)
{
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x) {
            const QPoint p(x, y);
            if (!isDrawn(rgbAt(surface, p)))
                continue;
            bool inside = false;
            for (const QRect& r : allowed)
                inside = inside || r.contains(p);
            if (!inside)
                return p;
        }
    return std::nullopt;
}

// Glyphs of a short digit string stand apart, so the columns holding ink form
// one run per glyph.
inline int glyphCount(const QImage& image, const QRect& within)
{
    int runs = 0;
    bool inRun = false;
    for (int x = within.left(); x <= within.right(); ++x) {
        bool columnHasInk = false;
        for (int y = within.top(); y <= within.bottom() && !columnHasInk; ++y)
            columnHasInk = isTextInk(rgbAt(image, {x, y}));
        runs += columnHasInk && !inRun ? 1 : 0;
        inRun = columnHasInk;
    }
    return runs;
}

// What breaks `image` up into blocks of scale x scale pixels of one colour
// each, or an empty string: a picture enlarged as a whole has none.
inline QString unevenBlock(const QImage& image, int scale)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint p(x, y), corner(x - x % scale, y - y % scale);
            if (image.pixel(p) != image.pixel(corner))
                return QStringLiteral("%1 at %2 in the block of %3 at %4")
                    .arg(describe(rgbAt(image, p)), describe(p), describe(rgbAt(image, corner)),
                         describe(corner));
        }
    return {};
}

// Each block's top-left pixel: the picture the blocks were enlarged from.
inline QImage shrunk(const QImage& image, int scale)
{
    QImage small(image.size() / scale, image.format());
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            small.setPixel(x, y, image.pixel(x * scale, y * scale));
    return small;
}

inline double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    const double t = lengthSquared == 0
        ? 0
        : std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// A line drawn along `path` with any pen up to `reach` pixels from its middle:
// returns what is wrong with it, or an empty string. Checks that every point
// of the path is drawn (within a pixel, for rounding), in one colour, and
// that nothing is drawn further than `reach` from the path outside `ignored`.
inline QString lineProblem(const QImage& surface, const QList<QPoint>& path, double reach,
                           const QList<QRect>& ignored = {}, std::optional<QRgb> colour = {})
{
    for (qsizetype i = 1; i < path.size(); ++i) {
        const QPoint a = path[i - 1], b = path[i];
        const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
        for (int s = 0; s < steps; ++s) {
            const QPoint p = a + (b - a) * s / steps;
            const QRect near(p - QPoint(1, 1), QSize(3, 3));
            if (inkBox(surface, near, isDrawn).isEmpty())
                return QStringLiteral("nothing drawn near %1 on the segment %2-%3")
                    .arg(describe(p), describe(a), describe(b));
        }
    }
    std::optional<QRgb> seen = colour;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x) {
            const QPoint p(x, y);
            const QRgb rgb = rgbAt(surface, p);
            if (!isDrawn(rgb) || std::any_of(ignored.begin(), ignored.end(), [&](const QRect& r) {
                    return r.contains(p);
                }))
                continue;
            double distance = 1e9;
            for (qsizetype i = 1; i < path.size(); ++i)
                distance = std::min(distance, distanceToSegment(p, path[i - 1], path[i]));
            if (distance > reach)
                return QStringLiteral("%1 drawn at %2, %3 px off the path")
                    .arg(describe(rgb), describe(p))
                    .arg(distance, 0, 'f', 1);
            if (!seen)
                seen = rgb;
            if (rgb != (*seen | 0xFF000000))
                return QStringLiteral("the line is %1 at %2, not %3")
                    .arg(describe(rgb), describe(p), describe(*seen));
        }
    return {};
}

enum class Shape { Square, Ellipse };

// A stamp's box runs from the pointer to 5 x thickness further right and
// down; its outline, centred on the box's edge, is the pen's width wide (one
// pixel for thickness 1).
struct Stamp {
    QRect ink; // bounding box of the drawn pixels
    int thickness = 0; // as read back from the size: 0 when nothing is drawn
    QRgb colour = White; // of the first drawn pixel found
};

// The stamp whose box starts at `corner`, alone within `area`.
inline Stamp readStamp(const QImage& surface, QPoint corner, int area = 60)
{
    const int margin = 6;
    Stamp stamp;
    stamp.ink = inkBox(surface,
                       QRect(corner - QPoint(margin, margin), QSize(area + margin, area + margin)),
                       isDrawn);
    if (stamp.ink.isEmpty())
        return stamp;
    stamp.thickness = int(std::lround((stamp.ink.width() + 1) / 6.0));
    for (int x = stamp.ink.left(); stamp.colour == White; ++x)
        stamp.colour = rgbAt(surface, {x, stamp.ink.top()});
    return stamp;
}

// What is wrong with a stamp of the given pen at `corner`, or an empty string:
// its size and place follow from the thickness, its outline is in the pen's
// colour only, and its inside is white. A square's outline passes through the
// box's corner; an ellipse leaves the corner out.
inline QString stampProblem(const QImage& surface, QPoint corner, Shape shape, int thickness,
                            QRgb colour)
{
    const Stamp stamp = readStamp(surface, corner);
    const QString where = QStringLiteral("stamp at %1: ").arg(describe(corner));
    if (stamp.ink.isEmpty())
        return where + QStringLiteral("nothing drawn");
    if (stamp.thickness != thickness || std::abs(stamp.ink.width() - stamp.ink.height()) > 1)
        return where
            + QStringLiteral("drawn %1x%2, not the size of thickness %3")
                  .arg(stamp.ink.width())
                  .arg(stamp.ink.height())
                  .arg(thickness);
    const QPointF boxCentre = QPointF(corner) + QPointF(5 * thickness - 1, 5 * thickness - 1) / 2;
    const QPointF inkCentre = QRectF(stamp.ink).center();
    if (std::abs(inkCentre.x() - boxCentre.x()) > 1.5
        || std::abs(inkCentre.y() - boxCentre.y()) > 1.5)
        return where
            + QStringLiteral("drawn around (%1,%2), not around its box's centre")
                  .arg(inkCentre.x())
                  .arg(inkCentre.y());
    for (int y = stamp.ink.top(); y <= stamp.ink.bottom(); ++y)
        for (int x = stamp.ink.left(); x <= stamp.ink.right(); ++x) {
            const QRgb rgb = rgbAt(surface, {x, y});
            if (isDrawn(rgb) && rgb != (colour | 0xFF000000))
                return where
                    + QStringLiteral("%1 at %2, the pen is %3")
                          .arg(describe(rgb), describe(QPoint(x, y)), describe(colour));
        }
    const QPoint centre = boxCentre.toPoint();
    if (isDrawn(rgbAt(surface, centre)))
        return where + QStringLiteral("inside not white at %1").arg(describe(centre));
    const bool cornerDrawn = isDrawn(rgbAt(surface, corner));
    if (shape == Shape::Square && !cornerDrawn)
        return where + QStringLiteral("square without its corner");
    if (shape == Shape::Ellipse && cornerDrawn)
        return where + QStringLiteral("ellipse reaching its box's corner");
    return {};
}

// The inside of the stamp at `corner` as far as its outline leaves it: a
// disc around the box's centre, clear of the pen by a pixel and a half.
inline std::optional<QPoint> drawnInsideStamp(const QImage& surface, QPoint corner, int thickness)
{
    const double half = (5 * thickness - 1) / 2.0;
    const QPointF centre = QPointF(corner) + QPointF(half, half);
    const double radius = half - std::max(thickness, 1) / 2.0 - 1.5;
    for (int y = int(centre.y() - radius) - 1; y <= int(centre.y() + radius) + 1; ++y)
        for (int x = int(centre.x() - radius) - 1; x <= int(centre.x() + radius) + 1; ++x)
            if (std::hypot(x - centre.x(), y - centre.y()) <= radius
                && isDrawn(rgbAt(surface, {x, y})))
                return QPoint(x, y);
    return std::nullopt;
}

} // namespace ink
