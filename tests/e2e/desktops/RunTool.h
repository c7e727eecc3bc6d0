// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How a command-line tool the tests ran ended, and what it wrote.
struct ToolRun {
    QString command; // the program and its arguments, for messages
    // Ended by itself within the time given, without crashing.
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;

    bool succeeded() const { return finished && exitCode == 0; }
    // What went wrong, for a failure to show: timed out, or how it ended
    // and what it said.
    QString failure() const;
};

// Runs `program` with `args` until it ends; one still running after
// `timeoutMs` is killed.
ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs = 10000,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
