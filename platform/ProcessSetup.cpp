// SPDX-License-Identifier: MIT
#include "ProcessSetup.h"

#include <QByteArray>

// Qt hands an X server the window's picture in memory both share, and before
// it paints over a part the server may not have read yet, it waits for the
// server: one round trip at every move of a pen wider than a pixel, whose
// segments' rectangles overlap. Sent over the connection instead, the few
// pixels a move changes cost less than that wait; the window's picture then
// lives in the process rather than in the shared segment, the same memory.
void prepareProcessForQt()
{
    qputenv("QT_XCB_NO_MITSHM", "1");
}
