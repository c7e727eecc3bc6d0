// SPDX-License-Identifier: MIT
#include "Desktop.h"

// Holds the button from the first point to the last; the first step that fails ends the drag.
bool Desktop::drag(const QList<QPoint>& path, int button)
{
    if (path.isEmpty())
        return fail("a drag needs at least one point");
    if (!moveTo(path.first()) || !press(button))
        return false;
    for (qsizetype i = 1; i < path.size(); ++i)
        if (!moveTo(path[i]))
            return false;
    return release(button);
}
