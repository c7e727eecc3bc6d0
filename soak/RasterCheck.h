// SPDX-License-Identifier: MIT
#pragma once

#include "DrawingRules.h"

#include <QImage>
#include <QRect>
#include <string>
#include <vector>

// Keeps a copy of the raster as the checks last saw it. After an event the
// part it may have changed and the part around it are compared: a changed
// pixel must lie in an area the event may paint, in a colour it may paint
// there. The rest of the raster is compared when asked, now and then, as
// that costs far more than an event.
class RasterCheck {
public:
    explicit RasterCheck(const QImage& raster);

    // Empty when all holds, else what broke. `watched`: more to compare,
    // where a fault would paint if there were one.
    std::string verify(const std::vector<Paint>& allowed, const QRect& watched);
    std::string verifyWhole(const std::vector<Paint>& allowed);

private:
    std::string compare(const QRect& region, const std::vector<Paint>& allowed);

    const QImage& raster_;
    QImage seen_;
};
