// SPDX-License-Identifier: MIT
#include "RunTool.h"

#include <QProcess>

// Does not check for success itself: a run that ended well would read as "ended with 0".
QString ToolRun::failure() const
{
    if (!finished)
        return QStringLiteral("%1: did not end in time, or crashed: %2")
            .arg(command, QString::fromLocal8Bit(errors));
    return QStringLiteral("%1: ended with %2: %3")
        .arg(command)
        .arg(exitCode)
        .arg(QString::fromLocal8Bit(errors));
}

ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs,
                const QProcessEnvironment& environment)
{
    ToolRun run;
    run.command = QStringList(QStringList{program} + args).join(' ');
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    const bool ended = process.waitForFinished(timeoutMs);
    // Also reached when the program never started, where there is nothing to kill. Otherwise the
    // second wait lets the killed process end before its status and output are read.
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    run.finished = ended && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    // A program that could not start wrote nothing, so Qt's own reason stands in for failure() to
    // show.
    if (run.errors.isEmpty() && process.error() == QProcess::FailedToStart)
        run.errors = process.errorString().toLocal8Bit();
    return run;
}
