// SPDX-License-Identifier: MIT
#include "WaitUntil.h"

#include <QElapsedTimer>
#include <QTest>

// Tries the condition before it looks at the clock, so even a zero timeout gives one try.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}
