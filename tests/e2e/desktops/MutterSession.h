// SPDX-License-Identifier: MIT
#pragma once

// GNOME's compositor, bare mutter or GNOME Shell, headless, with what it
// needs, all children of the test: a private D-Bus session (and, for the
// shell, a stand-in system bus), pipewire and wireplumber. Through it, D-Bus
// calls on that session, the remote desktop session whose input each call
// confirms as handled, and the screen cast tied to it.
//
// mutter keeps its layout in device pixels (its default, physical layout
// mode): positions given here are the screen's own pixels.

#include "PrivateBus.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <optional>

class Desktop;

class MutterSession {
public:
    // How to run the compositor: `program` with the headless Wayland
    // arguments and `arguments`, in an environment with `environment` added.
    struct Compositor {
        QString program;
        QStringList arguments;
        QMap<QString, QString> environment;
        bool systemBus = false; // a stand-in system bus of its own
        // Owned on the session bus once it takes clients and input.
        QString readyService;
    };

    // Failures go to `reportTo`.
    explicit MutterSession(Desktop& reportTo) : desktop_(reportTo) {}
    ~MutterSession();
    MutterSession(const MutterSession&) = delete;
    MutterSession& operator=(const MutterSession&) = delete;

    // Starts everything with one virtual monitor of `screen` and one of
    // twice its pixels, for scale 2.
    bool start(const Compositor& compositor, QSize screen);
    // Shows the monitor for `scale` alone and opens a remote desktop
    // session and its screen cast on it; again to change the scale.
    bool openSessions(int scale);
    void closeSessions();

    bool call(const QString& path, const QString& interface, const QString& method,
              const QVariantList& args, QVariantList* reply = nullptr,
              const QString& service = QStringLiteral("org.gnome.Mutter.RemoteDesktop"));
    // Calls `method` of the remote desktop session with one input event,
    // `event` saying what it is, and waits until mutter has handled it.
    bool input(const QString& method, const QVariantList& args, const QString& event);

    // The screen cast's stream, which absolute positions refer to, and its
    // pipewire node.
    const QString& stream() const { return stream_; }
    quint32 node() const { return node_; }

    const QString& runtime() const { return runtime_; }
    const QString& busAddress() const { return bus_.address(); }
    QDBusConnection bus() const { return bus_.connection(); }
    QString filePath(const QString& name) const { return root_.filePath(name); }
    // What the compositor, pipewire and wireplumber have said.
    QString log();
    // How long the compositor took until it took clients and remote input,
    // in ms.
    qint64 compositorStartMs() const { return compositorStartMs_; }

private:
    bool startProcess(QProcess& process, const QString& program, const QStringList& args,
                      const QMap<QString, QString>& environment = {});
    bool applyScale(int scale);

    struct IdleReading {
        qint64 askedUs = 0, answeredUs = 0, idleMs = 0;
    };
    std::optional<IdleReading> readIdleTime();

    Desktop& desktop_;
    QTemporaryDir root_;
    QString runtime_;
    PrivateBus bus_, systemBus_;
    QProcess pipewire_, wireplumber_, compositor_;
    QString compositorName_;
    QByteArray log_, pipewireLog_;
    QSize screen_;
    QString remoteSession_, stream_;
    quint32 node_ = 0;
    qint64 compositorStartMs_ = -1;
};
