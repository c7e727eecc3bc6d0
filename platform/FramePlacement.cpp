// SPDX-License-Identifier: MIT
#include "FramePlacement.h"

#include <algorithm>

namespace {

int nearestStart(int designed, int length, int areaStart, int areaLength)
{
    return std::max(areaStart, std::min(designed, areaStart + areaLength - length));
}

} // namespace

QPoint placeFrame(QRect designed, const QList<Monitor>& monitors)
{
    if (monitors.isEmpty())
        return designed.topLeft();
    const auto holder = std::find_if(monitors.begin(), monitors.end(), [&](const Monitor& m) {
        return m.geometry.contains(designed.topLeft());
    });
    const QRect area = (holder != monitors.end() ? *holder : monitors.first()).available;
    return QPoint(nearestStart(designed.left(), designed.width(), area.left(), area.width()),
                  nearestStart(designed.top(), designed.height(), area.top(), area.height()));
}
