// SPDX-License-Identifier: MIT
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
// released, so the release arrives here, also outside the surface, unless
// another window or a popup takes the pointer first. Another window taking
// the keyboard takes nothing of the pointer: the stroke goes on.
void ImageControl::mousePressEvent(QMouseEvent* event)
{
    lastPosition_ = surfacePoint(event);
    buttonsHeld_ = true;
    emit MouseDown(lastPosition_.x(), lastPosition_.y());
}

void ImageControl::mouseMoveEvent(QMouseEvent* event)
{
    // Every button is up, yet no release came: it went to another window.
    if (event->buttons() == Qt::NoButton)
        endStrokeWhoseReleaseIsLost();
    const QPoint position = surfacePoint(event);
    // Only the left button captures the pointer for the surface; a drag with
    // the right or middle one alone is seen only while it passes over the
    // surface, and goes on from its last point seen there when it comes back.
    if (!(event->buttons() & Qt::LeftButton) && !rect().contains(position))
        return;
    lastPosition_ = position;
    emit MouseMove(lastPosition_.x(), lastPosition_.y());
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    lastPosition_ = surfacePoint(event);
    buttonsHeld_ = event->buttons() != Qt::NoButton;
    emit MouseUp(lastPosition_.x(), lastPosition_.y());
}

// From here on the release can no longer reach the surface: Qt drops the
// pointer events of a blocked window, and a hidden one loses the pointer
// grab.
bool ImageControl::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::Hide:
        endStrokeWhoseReleaseIsLost();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ImageControl::endStrokeWhoseReleaseIsLost()
{
    if (!std::exchange(buttonsHeld_, false))
        return;
    emit MouseUp(lastPosition_.x(), lastPosition_.y());
}
