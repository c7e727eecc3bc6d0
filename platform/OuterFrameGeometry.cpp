// SPDX-License-Identifier: MIT
#include "OuterFrameGeometry.h"

#include "FramePlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QList<Monitor> monitors()
{
    QList<Monitor> all;
    for (const QScreen* screen : QGuiApplication::screens())
        all.append({screen->geometry(), screen->availableGeometry()});
    return all;
}

} // namespace

OuterFrameGeometry::OuterFrameGeometry(QWidget* window, QRect outer)
    : QObject(window), window_(window), outer_(placeFrame(outer, monitors()))
{
    // Before the window exists, a move places its frame (north-west gravity).
    window_->move(outer_.topLeft());
    window_->resize(outer_.size());
    window_->installEventFilter(this);
}

bool OuterFrameGeometry::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Show)
        giveSizeStepsAZeroBase();
    const bool frameMayBeKnown = event->type() == QEvent::Show || event->type() == QEvent::Move
        || event->type() == QEvent::Resize;
    if (frameMayBeKnown && correctOnceFrameIsKnown())
        window_->removeEventFilter(this);
    return false;
}

// A window whose size has no limits keeps Qt's unset base size, (-1, -1).
// Scaled, Qt sends the manager a size step of the scale (2 × 2 at scale 2) and
// that base doubled, (-2, -2). fluxbox counts sizes from that base in
// unsigned arithmetic: the program then gets one geometry change after
// another and repaints for each without end, growing by gigabytes and never
// showing a frame. The show event comes before the window is mapped, so the
// manager reads the hints with a base of zero.
void OuterFrameGeometry::giveSizeStepsAZeroBase()
{
    QWindow* window = window_->windowHandle();
    if (window && !window->baseSize().isValid())
        window->setBaseSize(QSize(0, 0));
}

// True once there is nothing more to correct: the frame is known and the
// client sized to fit it, or the window is no longer in its first, normal
// state (the user or the manager has taken it over).
bool OuterFrameGeometry::correctOnceFrameIsKnown()
{
    QWindow* window = window_->windowHandle();
    if (!window || !window_->isVisible())
        return false;
    if (window->windowStates() != Qt::WindowNoState)
        return true;
    const QMargins frame = window->frameMargins();
    if (frame.isNull())
        return false;
    window->resize(outer_.size().shrunkBy(frame));
    // The frame's position, so that the window keeps north-west gravity and
    // a later move by the manager or a script places the frame, as for any
    // other window.
    window->setFramePosition(outer_.topLeft());
    return true;
}
