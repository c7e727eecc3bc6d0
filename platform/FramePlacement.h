// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

struct Monitor {
    QRect geometry;
    QRect available; // less the desktop's panels
};

// Where a window's outer frame opens, and its size: at its designed place if
// it fits there inside the available area of the monitor that holds that
// place's top-left corner (the primary monitor, listed first, if none holds
// it); otherwise at the nearest place inside that area. If that area is too
// small for the whole frame, the frame goes wholly inside another monitor's
// area that can take it, at the place nearest to the designed one. Only a
// frame larger than every area changes size: it shrinks to fit the largest
// area (that first monitor's, if none is larger), inside it, and its
// window scrolls to the rest.
QRect placeFrame(QRect designed, const QList<Monitor>& monitors);
