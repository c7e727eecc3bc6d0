// SPDX-License-Identifier: MIT
#pragma once

// What an end-to-end test reads of the program's run beside its pixels:
// what it wrote and how it ended, and where a failure's picture goes.

#include <QImage>
#include <QProcess>
#include <QString>
#include <functional>

// What the program has written to its console, for a failure to show; empty
// when it wrote nothing.
inline QString consoleOutput(QProcess& process)
{
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    if (out.isEmpty() && err.isEmpty())
        return {};
    return QStringLiteral("the program wrote\n--- stdout:\n%1--- stderr:\n%2")
        .arg(QString::fromLocal8Bit(out), QString::fromLocal8Bit(err));
}

// Waits for the program to end after its window was closed: empty when it
// wrote nothing to its console and exited normally with 0, else what went
// wrong.
inline QString faultInEnding(QProcess& process)
{
    // An event loop run since the close may have seen the end already.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(10000))
        return QStringLiteral("the program did not end after its window closed");
    const QString written = consoleOutput(process);
    if (!written.isEmpty())
        return written;
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the program crashed");
    if (process.exitCode() != 0)
        return QStringLiteral("the program ended with %1").arg(process.exitCode());
    return {};
}

// Where a failed test function keeps its picture: the working folder, named
// after `prefix`, the function and its data row.
QString failurePicture(const QString& prefix = {});

// Takes a shot with `take` every 100 ms until two in a row are equal, for
// 3 s at most: false if the picture was still changing then, or could not
// be taken. `shot` is the last one either way.
bool settledShot(const std::function<QImage()>& take, QImage* shot);
