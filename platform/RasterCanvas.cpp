#include "RasterCanvas.h"

#include "OnePixelLine.h"
#include "QtColor.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

constexpr QRgb BrushRgb = 0xFFFFFFFF;
const QColor FontColor = Qt::black;

// Pulls a far-off coordinate in to just outside the raster plus `margin`,
// where nothing drawn there can show. Keeps the painter's arithmetic small.
Coord pulledIn(Coord v, Coord size, Coord margin)
{
    return std::clamp<Coord>(v, -margin, size + margin);
}

// Liang-Barsky: clips the segment to `area`; false when nothing is left.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& area)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(),
                         area.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = start + QPointF(dx, dy) * t0;
    b = start + QPointF(dx, dy) * t1;
    return true;
}

} // namespace

RasterCanvas::RasterCanvas(QSize size, const QFont& font)
    : image_(size, QImage::Format_RGB32), font_(font)
{
    image_.fill(BrushRgb);
}

void RasterCanvas::setChangeListener(std::function<void(const QRect&)> listener)
{
    listener_ = std::move(listener);
}

void RasterCanvas::changed(const QRect& rect)
{
    const QRect clipped = rect & image_.rect();
    if (listener_ && !clipped.isEmpty())
        listener_(clipped);
}

QPen RasterCanvas::qtPen() const
{
    return QPen(penColor_, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

RasterCanvas::Box RasterCanvas::normalized(Coord x1, Coord y1, Coord x2, Coord y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

QRect RasterCanvas::reach(const Box& box) const
{
    const Coord margin = penWidth_ / 2 + 1;
    const Box r = {pulledIn(box.left - margin, image_.width(), 1),
                   pulledIn(box.top - margin, image_.height(), 1),
                   pulledIn(box.right + margin, image_.width(), 1),
                   pulledIn(box.bottom + margin, image_.height(), 1)};
    return QRect(QPoint(int(r.left), int(r.top)), QPoint(int(r.right - 1), int(r.bottom - 1)))
        & image_.rect();
}

void RasterCanvas::fill(const Box& box, QRgb rgb)
{
    const int left = int(std::max<Coord>(box.left, 0));
    const int top = int(std::max<Coord>(box.top, 0));
    const int right = int(std::min<Coord>(box.right, image_.width()));
    const int bottom = int(std::min<Coord>(box.bottom, image_.height()));
    for (int y = top; y < bottom; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image_.scanLine(y)) + left, std::max(right - left, 0),
                    rgb);
}

void RasterCanvas::MoveTo(Coord x, Coord y)
{
    penX_ = x;
    penY_ = y;
}

void RasterCanvas::LineTo(Coord x, Coord y)
{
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
    // Round caps reach half the width beyond the ends; anything further out
    // than the width cannot show.
    QPointF a(fromX, fromY), b(x, y);
    const double margin = penWidth_;
    if (!clipSegment(a, b, QRectF(image_.rect()).adjusted(-margin, -margin, margin, margin)))
        return;
    {
        QPainter painter(&image_);
        painter.setPen(qtPen());
        painter.drawLine(a, b);
    }
    changed(QRectF(a, b).normalized().toAlignedRect().adjusted(-penWidth_, -penWidth_, penWidth_,
                                                                penWidth_));
}

void RasterCanvas::Rectangle(Coord x1, Coord y1, Coord x2, Coord y2)
{
    const Box box = normalized(x1, y1, x2, y2);
    if (box.left == box.right || box.top == box.bottom)
        return;
    const QRect touched = reach(box);
    if (touched.isEmpty())
        return;
    if (!isWide()) {
        const QRgb rgb = penColor_.rgb();
        fill({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, BrushRgb);
        fill({box.left, box.top, box.right, box.top + 1}, rgb);
        fill({box.left, box.bottom - 1, box.right, box.bottom}, rgb);
        fill({box.left, box.top, box.left + 1, box.bottom}, rgb);
        fill({box.right - 1, box.top, box.right, box.bottom}, rgb);
    } else {
        fill(box, BrushRgb);
        // Edges far outside the raster are pulled in to just beyond the
        // pen's reach: what shows stays the same, the painter's numbers small.
        const Coord margin = penWidth_ + 2;
        const Coord l = pulledIn(box.left, image_.width(), margin);
        const Coord t = pulledIn(box.top, image_.height(), margin);
        const Coord r = pulledIn(box.right, image_.width(), margin);
        const Coord b = pulledIn(box.bottom, image_.height(), margin);
        QPainter painter(&image_);
        painter.setPen(qtPen());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(int(l), int(t), int(r - l - 1), int(b - t - 1)));
    }
    changed(touched);
}

void RasterCanvas::Ellipse(Coord x1, Coord y1, Coord x2, Coord y2)
{
    const Box box = normalized(x1, y1, x2, y2);
    if (box.left == box.right || box.top == box.bottom)
        return;
    const QRect touched = reach(box);
    if (touched.isEmpty())
        return;
    {
        QPainter painter(&image_);
        painter.setPen(isWide() ? qtPen() : QPen(penColor_, 0));
        painter.setBrush(QColor(BrushRgb));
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
    penX_ = x + width;
    penY_ = y;
    const QRect ink = metrics.boundingRect(text).translated(0, metrics.ascent())
                          .united(QRect(0, 0, width, metrics.height()));
    const Box box = {x + ink.left(), y + ink.top(), x + ink.right() + 1, y + ink.bottom() + 1};
    const QRect touched = reach(box);
    if (touched.isEmpty())
        return;
    {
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
    if (width >= 0)
        penWidth_ = width;
}
