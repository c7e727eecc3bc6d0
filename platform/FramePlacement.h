// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

struct Monitor {
    QRect geometry;
    QRect available; // less the desktop's panels
};

// Where a window's outer frame opens: at its designed place if it fits there
// inside the available area of the monitor that holds that place's top-left
// corner (the primary monitor, listed first, if none holds it); otherwise
// at the nearest place inside that area. If that area is too small for the
// whole frame, the frame goes wholly inside another monitor's area that can
// take it, at the place nearest to the designed one. A frame larger than
// every area stays in that first one, its top-left corner, and so its
// title bar, on it.
QPoint placeFrame(QRect designed, const QList<Monitor>& monitors);
