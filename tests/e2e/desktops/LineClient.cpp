// SPDX-License-Identifier: MIT
#include "LineClient.h"

#include "ChildProcess.h"

#include <QElapsedTimer>

// Runs a child process in lock step: each batch of lines goes to its standard input, closed by a
// sync, and one line must come back before the caller goes on. start has to succeed before send is
// used, and it ends with an empty batch to prove that the client answers.
LineClient::~LineClient()
{
    stop();
}

bool LineClient::start(const QString& program, const QStringList& args,
                       const QProcessEnvironment& environment, QString* problem)
{
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, args);
    if (!process_.waitForStarted()) {
        *problem = program + " did not start: " + process_.errorString();
        return false;
    }
    return send({}, problem);
}

bool LineClient::send(const QStringList& commands, QString* problem)
{
    // An empty list still sends "sync"; {"a", "b"} goes out as "a\nb\nsync\n".
    const QByteArray lines = (commands + QStringList{"sync"}).join('\n').toUtf8() + '\n';
    if (process_.write(lines) != lines.size()) {
        *problem = "cannot write to the input client";
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // Read as soon as it comes: every move of a drag waits for its answer.
    while (!process_.canReadLine()) {
        if (process_.state() == QProcess::NotRunning || waited.elapsed() > 10000) {
            *problem = QStringLiteral("no answer in %1 ms; the input client said: %2")
                           .arg(waited.elapsed())
                           .arg(QString::fromLocal8Bit(process_.readAllStandardError()));
            return false;
        }
        process_.waitForReadyRead(100);
    }
    // Takes the answer out of the buffer; left there, it would pass for the answer to the next
    // batch.
    process_.readLine();
    return true;
}

void LineClient::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000))
        stopChild(process_);
}
