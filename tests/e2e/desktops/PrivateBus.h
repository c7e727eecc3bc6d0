// SPDX-License-Identifier: MIT
#pragma once

// A D-Bus daemon of the test's own, which starts no services on demand: a
// compositor or a client asking for one it does not find (a portal, the
// accessibility bus) must not leave a daemon of its own behind, and nothing
// outlives the bus. The test joins it on a connection of its own.

#include <QDBusConnection>
#include <QProcess>
#include <QString>

class PrivateBus {
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus();

    // Starts the daemon listening at `folder`/`name`, its configuration
    // beside the socket, and joins it; false, with why in `problem`, if it
    // does not come up.
    bool start(const QString& folder, const QString& name, QString* problem);
    void stop();
    bool isRunning() const { return daemon_.state() == QProcess::Running; }

    const QString& address() const { return address_; }
    QDBusConnection connection() const { return QDBusConnection(connectionName_); }

private:
    QProcess daemon_;
    QString address_, connectionName_;
};
