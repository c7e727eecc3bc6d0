// SPDX-License-Identifier: MIT
#include "PrivateBus.h"

#include "ChildProcess.h"
#include "WaitUntil.h"

#include <QDBusError>
#include <QDir>
#include <QFile>

namespace {

// Runs a dbus-daemon from a configuration written beside its socket, reads the address it prints
// and joins it on a named connection. start() keeps that order because the daemon reads the file
// and the connection needs the address. stop() goes backwards and also ends what a failed start()
// left behind.
QByteArray configuration(const QString& socket)
{
    // No service directories are listed, so the daemon finds nothing to start on demand.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path="
        + QFile::encodeName(socket)
        + "</listen>\n"
          "  <auth>EXTERNAL</auth>\n"
          "  <policy context=\"default\">\n"
          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
          "    <allow eavesdrop=\"true\"/>\n"
          "    <allow own=\"*\"/>\n"
          "  </policy>\n"
          "</busconfig>\n";
}

} // namespace

PrivateBus::~PrivateBus()
{
    stop();
}

bool PrivateBus::start(const QString& folder, const QString& name, QString* problem)
{
    const QString socket = QDir(folder).filePath(name);
    const QString config = socket + ".conf";
    QFile file(config);
    const QByteArray text = configuration(socket);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        *problem = "cannot write the bus's configuration " + config;
        return false;
    }
    // QFile buffers its writes: closing hands the text to the system before the daemon opens the
    // file.
    file.close();
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start("dbus-daemon",
                  {"--nofork", "--nopidfile", "--print-address=1", "--config-file=" + config});
    if (!daemon_.waitForStarted()) {
        *problem = "dbus-daemon did not start: " + daemon_.errorString();
        return false;
    }
    // The daemon's exit ends the wait early, so the second canReadLine() tells an address from an
    // exit or a timeout.
    if (!waitUntil([&] { return daemon_.canReadLine() || !isRunning(); }, 10000)
        || !daemon_.canReadLine()) {
        *problem = "dbus-daemon gave no address: "
            + QString::fromLocal8Bit(daemon_.readAllStandardError());
        return false;
    }
    address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
    // Qt keeps connections by name for the whole process; this object's address keeps two living
    // buses apart.
    connectionName_ = QStringLiteral("kreslivo-bus-%1").arg(quintptr(this));
    const QDBusConnection joined = QDBusConnection::connectToBus(address_, connectionName_);
    if (!joined.isConnected()) {
        *problem = "cannot join the private bus: " + joined.lastError().message();
        return false;
    }
    return true;
}

void PrivateBus::stop()
{
    // Empty until start() gets as far as joining, and again after a stop, so stop() may be called
    // at any time.
    if (!connectionName_.isEmpty()) {
        QDBusConnection::disconnectFromBus(connectionName_);
        connectionName_.clear();
    }
    stopChild(daemon_);
    address_.clear();
}
