#include "ImageControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
QPoint surfacePoint(const QMouseEvent* event)
{
    const QPointF p = event->position();
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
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
    canvas_.setChangeListener([this](const QRect& rect) { update(rect); });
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
