// SPDX-License-Identifier: MIT
#pragma once

#include "ColorValue.h"

#include <QColor>

// The one place where colour values and Qt's colours meet.
inline QColor toQColor(TColor c)
{
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

inline TColor fromQColor(const QColor& c)
{
    return colorFromRgb(c.red(), c.green(), c.blue());
}
