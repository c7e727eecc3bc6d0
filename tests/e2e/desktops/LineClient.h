// SPDX-License-Identifier: MIT
#pragma once

// The driver's side of one of the tests' input clients (tests/e2e/wayland/):
// it writes a batch of commands, one a line, ending in "sync", and waits for
// the client's answer, which comes once the compositor has handled them all.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class LineClient {
public:
    LineClient() = default;
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;
    ~LineClient();

    // false, with why in `problem`, if the client does not start or does
    // not answer a first, empty batch.
    bool start(const QString& program, const QStringList& args,
               const QProcessEnvironment& environment, QString* problem);
    // Sends `commands` and waits, 10 s at most, until the client has
    // answered; false, with why in `problem`, if it did not.
    bool send(const QStringList& commands, QString* problem);
    // Ends the client at the end of its input, so that its devices go
    // before its compositor does.
    void stop();

private:
    QProcess process_;
};
