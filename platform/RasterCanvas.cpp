// SPDX-License-Identifier: MIT
#include "RasterCanvas.h"

#include "OnePixelLine.h"
#include "QtColor.h"
#include "WideStroke.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

// Draws lines, boxes, ellipses and text into a 32-bit image, then tells a listener which part of
// the raster may have changed. A pen of width 0 or 1 takes pixel loops, thin fills or QPainter; a
// wider one gets row spans from widestroke, which fillRow paints. Lines start at the pen position
// left by the previous move, line or text. Shapes and text first work out the area they can touch
// and stop early when it is empty.
constexpr QRgb BrushRgb = 0xFFFFFFFF;
const QColor FontColor = Qt::black;

// Pulls a far-off coordinate in to just outside the raster plus `margin`,
// where nothing drawn there can show. Keeps the painter's arithmetic small.
Coord pulledIn(Coord v, Coord size, Coord margin)
{
    // With size 100 and margin 1, 5000 becomes 101 and -5000 becomes -1.
    return std::clamp<Coord>(v, -margin, size + margin);
}

// Liang-Barsky: clips the segment to `area`; false when nothing is left.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& area)
{
    // The kept part runs from fraction t0 to t1 of the segment, and each edge can only narrow it.
    // From x = -10 to 30 in an area 0 to 20, the left edge gives t0 = 10/40 and the right edge t1
    // = 30/40, leaving 0 to 20.
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(),
                         area.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: there is no crossing to divide for, and a negative q puts the
        // whole segment outside.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment heads inward across this edge, so the crossing is an
        // entry; otherwise it is an exit.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both new ends are measured from the old start, which the next line overwrites.
    const QPointF start = a;
    a = start + QPointF(dx, dy) * t0;
    b = start + QPointF(dx, dy) * t1;
    return true;
}

} // namespace

RasterCanvas::RasterCanvas(QSize size, const QFont& font)
    : image_(size, QImage::Format_RGB32), font_(font)
{
    // A new QImage holds uninitialised pixels until it is filled.
    image_.fill(BrushRgb);
}

void RasterCanvas::setChangeListener(std::function<void(const QRect&)> listener)
{
    listener_ = std::move(listener);
}

void RasterCanvas::changed(const QRect& rect)
{
    // A drawing that misses the raster leaves an empty rectangle here, and the listener is not
    // called.
    const QRect clipped = rect & image_.rect();
    if (listener_ && !clipped.isEmpty())
        listener_(clipped);
}

RasterCanvas::Box RasterCanvas::normalized(Coord x1, Coord y1, Coord x2, Coord y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

QRect RasterCanvas::reach(const Box& box) const
{
    if (box.left == box.right || box.top == box.bottom)
        return QRect();
    // Integer halving loses half a pixel for odd widths and even pens shift by half a pixel; the
    // extra 1 covers both. Width 5 gives 3 for a reach of 2.5.
    const Coord margin = penWidth_ / 2 + 1;
    const Box r = {pulledIn(box.left - margin, image_.width(), 1),
                   pulledIn(box.top - margin, image_.height(), 1),
                   pulledIn(box.right + margin, image_.width(), 1),
                   pulledIn(box.bottom + margin, image_.height(), 1)};
    // QRect's corner points are both included, while a Box leaves out its right and bottom, hence
    // the -1.
    return QRect(QPoint(int(r.left), int(r.top)), QPoint(int(r.right - 1), int(r.bottom - 1)))
        & image_.rect();
}

void RasterCanvas::fill(const Box& box, QRgb rgb)
{
    // Clamping comes before the narrowing to int, so far-off edges cannot overflow; a box wholly
    // outside collapses to no pixels.
    const int left = int(std::clamp<Coord>(box.left, 0, image_.width()));
    const int top = int(std::clamp<Coord>(box.top, 0, image_.height()));
    const int right = int(std::clamp<Coord>(box.right, 0, image_.width()));
    const int bottom = int(std::clamp<Coord>(box.bottom, 0, image_.height()));
    for (int y = top; y < bottom; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image_.scanLine(y)) + left, std::max(right - left, 0),
                    rgb);
}

void RasterCanvas::fillRow(int y, int x0, int x1, QRgb rgb)
{
    // x1 is included, and nothing is clipped here: callers must pass a row and columns inside the
    // raster, as widestroke's spans are.
    std::fill(reinterpret_cast<QRgb*>(image_.scanLine(y)) + x0,
              reinterpret_cast<QRgb*>(image_.scanLine(y)) + x1 + 1, rgb);
}

// An even width cannot be centred on a pixel: it reaches half a pixel more
// to the left and up, as Qt's and Windows' pens do, spanning exactly its width.
double RasterCanvas::evenWidthShift() const
{
    // Width 4 at x = 10 is centred on 9.5 and spans 7.5 to 11.5, which holds pixels 8 to 11.
    return penWidth_ % 2 == 0 ? -0.5 : 0.0;
}

QRect RasterCanvas::strokeSegment(QPointF a, QPointF b)
{
    const QRgb rgb = penColor_.rgb();
    const QPointF shift(evenWidthShift(), evenWidthShift());
    QRect touched;
    widestroke::capsule(a + shift, b + shift, penWidth_ / 2.0, image_.rect(),
                        [&](int y, int x0, int x1) {
                            fillRow(y, x0, x1, rgb);
                            touched |= QRect(QPoint(x0, y), QPoint(x1, y));
                        });
    return touched;
}

void RasterCanvas::MoveTo(Coord x, Coord y)
{
    penX_ = x;
    penY_ = y;
}

void RasterCanvas::LineTo(Coord x, Coord y)
{
    // The pen moves before any drawing or early return, so the next line starts at (x, y) even if
    // this one is entirely off the raster.
    const Coord fromX = penX_, fromY = penY_;
    penX_ = x;
    penY_ = y;
    if (!isWide()) {
        const QRgb rgb = penColor_.rgb();
        QRect touched;
        forEachLinePixel(fromX, fromY, x, y, image_.rect(), [&](int px, int py) {
            reinterpret_cast<QRgb*>(image_.scanLine(py))[px] = rgb;
            touched |= QRect(px, py, 1, 1);
        });
        changed(touched);
        return;
    }
    // Round ends reach half the width beyond the end points; anything
    // farther out than the width cannot show.
    QPointF a(fromX, fromY), b(x, y);
    const double margin = penWidth_;
    // The cut ends get round caps too, but with radius half the width they stay outside the
    // raster.
    if (!clipSegment(a, b, QRectF(image_.rect()).adjusted(-margin, -margin, margin, margin)))
        return;
    changed(strokeSegment(a, b));
}

void RasterCanvas::Rectangle(Coord x1, Coord y1, Coord x2, Coord y2)
{
    const Box box = normalized(x1, y1, x2, y2);
    const QRect touched = reach(box);
    if (touched.isEmpty())
        return;
    if (!isWide()) {
        const QRgb rgb = penColor_.rgb();
        // The interior leaves out the one-pixel border. For corners (2, 3) and (6, 8) it covers
        // columns 3 to 4 and rows 4 to 6; in a box one pixel wide it is inverted and fill() paints
        // nothing.
        fill({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, BrushRgb);
        fill({box.left, box.top, box.right, box.top + 1}, rgb);
        fill({box.left, box.bottom - 1, box.right, box.bottom}, rgb);
        fill({box.left, box.top, box.left + 1, box.bottom}, rgb);
        fill({box.right - 1, box.top, box.right, box.bottom}, rgb);
    } else {
        // White goes first because the inner half of the wide outline lies over the box.
        fill(box, BrushRgb);
        // Edges far outside the raster are pulled in to just beyond the
        // pen's reach: what shows stays the same, the numbers small.
        const Coord margin = penWidth_ + 2;
        // The outline is the four sides' capsules: straight bands, and discs
        // at the corners for the round joins.
        const double shift = evenWidthShift(), half = penWidth_ / 2.0;
        const double l = double(pulledIn(box.left, image_.width(), margin)) + shift;
        const double t = double(pulledIn(box.top, image_.height(), margin)) + shift;
        // The side runs through the centre of the last included pixel. For right = 20 and width 4
        // that is 18.5, so its band covers columns 17 to 20.
        const double r = double(pulledIn(box.right, image_.width(), margin)) - 1 + shift;
        const double b = double(pulledIn(box.bottom, image_.height(), margin)) - 1 + shift;
        const QRgb rgb = penColor_.rgb();
        // Takes the pixels whose centres lie within the real-valued edges, then adds 1 because
        // fill() excludes right and bottom.
        auto band = [&](double left, double top, double right, double bottom) {
            fill({Coord(std::ceil(left)), Coord(std::ceil(top)), Coord(std::floor(right)) + 1,
                  Coord(std::floor(bottom)) + 1},
                 rgb);
        };
        band(l, t - half, r, t + half);
        band(l, b - half, r, b + half);
        band(l - half, t, l + half, b);
        band(r - half, t, r + half, b);
        for (const QPointF corner : {QPointF(l, t), QPointF(r, t), QPointF(r, b), QPointF(l, b)})
            widestroke::disc(corner, half, image_.rect(),
                             [&](int y, int from, int to) { fillRow(y, from, to, rgb); });
    }
    changed(touched);
}

void RasterCanvas::Ellipse(Coord x1, Coord y1, Coord x2, Coord y2)
{
    const Box box = normalized(x1, y1, x2, y2);
    const QRect touched = reach(box);
    if (touched.isEmpty())
        return;
    if (isWide()) {
        const QRgb rgb = penColor_.rgb();
        const double shift = evenWidthShift();
        // Midway between the first and last included pixels: columns 10 to 19 give 14.5 with
        // radius 4.5, before the shift.
        const QPointF centre(double(box.left + box.right - 1) / 2 + shift,
                            double(box.top + box.bottom - 1) / 2 + shift);
        widestroke::ring(centre, double(box.right - box.left - 1) / 2,
                         double(box.bottom - box.top - 1) / 2, penWidth_ / 2.0, image_.rect(),
                         [&](int y, int from, int to) { fillRow(y, from, to, rgb); },
                         [&](int y, int from, int to) { fillRow(y, from, to, BrushRgb); });
    } else {
        QPainter painter(&image_);
        // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
        painter.setPen(QPen(penColor_, 0));
        painter.setBrush(QColor(BrushRgb));
        // The outline adds a pixel at the right and bottom, so the size is one less than the box.
        painter.drawEllipse(QRectF(double(box.left), double(box.top),
                                   double(box.right - box.left - 1),
                                   double(box.bottom - box.top - 1)));
    }
    changed(touched);
}

void RasterCanvas::TextOut(Coord x, Coord y, std::string_view utf8Text)
{
    const QString text = QString::fromUtf8(utf8Text.data(), qsizetype(utf8Text.size()));
    const QFontMetrics metrics(font_);
    const int width = metrics.horizontalAdvance(text);
    // The pen ends up after the text at the same height, even when no text shows.
    penX_ = x + width;
    penY_ = y;
    // The metrics' rectangle is relative to the baseline; adding the ascent makes it relative to
    // y, the top of the text. The union takes in the opaque background, which extends past the
    // glyphs.
    const QRect ink = metrics.boundingRect(text).translated(0, metrics.ascent())
                          .united(QRect(0, 0, width, metrics.height()));
    const Box box = {x + ink.left(), y + ink.top(), x + ink.right() + 1, y + ink.bottom() + 1};
    const QRect touched = reach(box);
    if (touched.isEmpty())
        return;
    {
        // The block ends the painter before the listener is told, so it can use the image freely.
        QPainter painter(&image_);
        painter.setFont(font_);
        painter.setPen(FontColor);
        painter.setBackground(QColor(BrushRgb));
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.drawText(QPointF(double(x), double(y + metrics.ascent())), text);
    }
    changed(touched);
}

void RasterCanvas::SetPenColor(TColor color)
{
    penColor_ = toQColor(color);
}

void RasterCanvas::SetPenWidth(int width)
{
    // A negative width is ignored and the previous one stays; 0 draws like 1.
    if (width >= 0)
        penWidth_ = width;
}
