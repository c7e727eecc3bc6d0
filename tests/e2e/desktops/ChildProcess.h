// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>

// Ends a compositor or a helper the test started: asked first, so that it
// can tidy up after itself, then made to.
inline void stopChild(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}
