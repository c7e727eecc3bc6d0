// SPDX-License-Identifier: MIT
#include "FramePlacement.h"

#include <algorithm>

namespace {

// Clamps a frame's top-left corner into a monitor's available area, one axis at a time. When the
// home monitor is too small, it compares the clamped places on the monitors that hold the whole
// frame and takes the one that moves it least.
int nearestStart(int designed, int length, int areaStart, int areaLength)
{
    // The outer max wins for a frame longer than the area: area 0 to 1000, length 1200, designed
    // 50 gives min(50, -200) = -200, then 0.
    return std::max(areaStart, std::min(designed, areaStart + areaLength - length));
}

QPoint nearestInside(QRect designed, QRect area)
{
    return QPoint(nearestStart(designed.left(), designed.width(), area.left(), area.width()),
                  nearestStart(designed.top(), designed.height(), area.top(), area.height()));
}

bool holdsWhole(const Monitor& monitor, QSize frame)
{
    return frame.width() <= monitor.available.width()
        && frame.height() <= monitor.available.height();
}

qint64 areaOf(QRect r)
{
    return qint64(r.width()) * r.height();
}

qint64 squaredDistance(QPoint a, QPoint b)
{
    // Squares of differences beyond 46340 pixels no longer fit an int.
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

} // namespace

QRect placeFrame(QRect designed, const QList<Monitor>& monitors)
{
    if (monitors.isEmpty())
        return designed;
    const auto holder = std::find_if(monitors.begin(), monitors.end(), [&](const Monitor& m) {
        return m.geometry.contains(designed.topLeft());
    });
    const Monitor& home = holder != monitors.end() ? *holder : monitors.first();
    if (holdsWhole(home, designed.size()))
        return QRect(nearestInside(designed, home.available), designed.size());

    // A frame straddling two monitors may lie partly on neither, its controls
    // out of reach: a monitor that takes the whole of it is worth the move.
    QList<QPoint> wholePlaces;
    for (const Monitor& monitor : monitors)
        if (holdsWhole(monitor, designed.size()))
            wholePlaces.append(nearestInside(designed, monitor.available));
    if (!wholePlaces.isEmpty()) {
        const auto nearer = [&](QPoint a, QPoint b) {
            return squaredDistance(a, designed.topLeft()) < squaredDistance(b, designed.topLeft());
        };
        return QRect(*std::min_element(wholePlaces.begin(), wholePlaces.end(), nearer),
                     designed.size());
    }

    // At its designed size the window is no smaller than its controls'
    // extent and shows no scroll bars: on a screen too small for it, what lay
    // off the screen would be out of reach. Fitted to the screen, it scrolls.
    QRect largest = home.available;
    for (const Monitor& monitor : monitors)
        if (areaOf(monitor.available) > areaOf(largest))
            largest = monitor.available;
    const QSize fitted = designed.size().boundedTo(largest.size());
    return QRect(nearestInside(QRect(designed.topLeft(), fitted), largest), fitted);
}
