#include "ImageControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr qint64 FramePeriodMs = 8;

// The window system's positions are small; a made-up event's may not be,
// and converting those to int must not overflow.
int surfaceCoordinate(qreal v)
{
    return int(std::clamp<qreal>(std::floor(v), std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max()));
}

QPoint surfacePoint(const QMouseEvent* event)
{
    const QPointF p = event->position();
    return QPoint(surfaceCoordinate(p.x()), surfaceCoordinate(p.y()));
}
}

ImageControl::ImageControl(QSize size, const QFont& canvasFont, QWidget* parent)
    : QWidget(parent), canvas_(size, canvasFont)
{
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Moves of the bare pointer reach the handler too, as on any window.
    setMouseTracking(true);
    canvas_.setChangeListener([this](const QRect& rect) { changed(rect); });
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &ImageControl::repaintChanges);
    sinceRepaint_.start();
}

// The first change after a pause shows at once; changes during a frame wait
// for its end.
void ImageControl::changed(const QRect& rect)
{
    unpainted_ |= rect;
    if (!frameTimer_.isActive())
        frameTimer_.start(int(std::max<qint64>(0, FramePeriodMs - sinceRepaint_.elapsed())));
}

void ImageControl::repaintChanges()
{
    update(unpainted_);
    unpainted_ = QRect();
    sinceRepaint_.restart();
}

void ImageControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), canvas_.image(), event->rect());
}

// Qt keeps the pointer grabbed from the press of any button until all are
// released, so the release always arrives here, also outside the surface.
void ImageControl::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = surfacePoint(event);
    emit MouseDown(p.x(), p.y());
}

void ImageControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = surfacePoint(event);
    emit MouseMove(p.x(), p.y());
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = surfacePoint(event);
    emit MouseUp(p.x(), p.y());
}
