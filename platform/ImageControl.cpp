#include "ImageControl.h"

#include <QAbstractEventDispatcher>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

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
    canvas_.setChangeListener([this](const QRect& rect) { unshown_ |= rect; });
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
            this, &ImageControl::showChanges);
}

// Painted at once rather than through a posted update request, which would
// cost one more turn of the loop before the ink shows.
void ImageControl::showChanges()
{
    if (!unshown_.isEmpty())
        repaint(std::exchange(unshown_, QRect()));
}

void ImageControl::paintEvent(QPaintEvent* event)
{
    // A repaint for any other reason (the first show, an uncovering) may
    // already cover the changes waiting to be shown.
    if (!unshown_.isEmpty() && QRegion(unshown_).subtracted(event->region()).isEmpty())
        unshown_ = QRect();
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
