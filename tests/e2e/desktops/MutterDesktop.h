// SPDX-License-Identifier: MIT
#pragma once

// GNOME's compositor without GNOME Shell: a headless mutter with its own
// D-Bus session, pipewire and wireplumber, all children of the test. Input
// goes through mutter's remote desktop interface, the screen comes back
// through its screen cast, read by gst-launch from pipewire.
//
// mutter keeps its layout in device pixels (its default, physical layout
// mode); this driver speaks logical pixels outward and multiplies by the
// scale on the way in.

#include "Desktop.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <optional>
#include <mutex>
#include <thread>

class MutterDesktop : public Desktop {
public:
    MutterDesktop() = default;
    ~MutterDesktop() override;

    QString name() const override { return QStringLiteral("mutter"); }
    bool start(QSize screen, int scale = 1) override;
    QString log() override;
    QProcessEnvironment clientEnvironment() const override;

    bool findWindows(qint64 pid, ProgramWindows* windows) override;

    bool moveTo(QPoint p) override;
    bool press(int button = 1) override;
    bool release(int button = 1) override;
    bool drag(const QList<QPoint>& path, int button = 1) override;
    bool park() override;

    bool key(const QString& keys) override;
    bool type(const QString& text) override;
    bool letGo() override;

    QImage grab(const QRect& area) override;

    bool close(const DesktopWindow& window) override;
    QPoint titleBarPoint(const ProgramWindows& windows, TitleBarAction action) const override;

    // How long the last first start took until mutter took clients and
    // remote input, in ms.
    qint64 compositorStartMs() const { return compositorStartMs_; }

private:
    bool startProcesses(QSize screen);
    bool startProcess(QProcess& process, const QString& program, const QStringList& args);
    bool applyScale(int scale);
    bool openSessions();
    void closeSessions();
    bool startVideo(int scale);
    void stopVideo();
    void readFrames(int fd, qsizetype frameBytes);

    bool call(const QString& path, const QString& interface, const QString& method,
              const QVariantList& args, QVariantList* reply = nullptr,
              const QString& service = QStringLiteral("org.gnome.Mutter.RemoteDesktop"));
    // Sends one input event, `event` saying what it is, and waits until
    // mutter has handled it.
    bool input(const QString& method, const QVariantList& args, const QString& event);
    bool keysym(quint32 sym, bool pressed);
    struct IdleReading {
        qint64 askedUs = 0, answeredUs = 0, idleMs = 0;
    };
    std::optional<IdleReading> readIdleTime();

    QImage screen();

    // Where the drawing surface was last seen, in the screen's own pixels:
    // a dialog centred over the window may hide the face colour around it,
    // and the window does not move while its dialog is open.
    std::optional<QRect> lastSurface_;
    // Where the program's window lies between two of our positions on a
    // doubled screen.
    QPoint origin_;

    QTemporaryDir root_;
    QString runtime_, busAddress_, connectionName_;
    QProcess bus_, pipewire_, wireplumber_, mutter_, video_;
    QByteArray log_, pipewireLog_;
    QSize screen_;
    int scale_ = 0;
    QString remoteSession_, castSession_, stream_;
    quint32 node_ = 0;
    qint64 compositorStartMs_ = -1;
    // What our steps hold down: X button numbers, keysyms.
    QSet<int> heldButtons_;
    QSet<quint32> heldKeys_;
    int videoRuns_ = 0;

    // The newest whole frame of the screen cast, kept by a thread of its
    // own so that gst-launch never waits on a full pipe while the test is
    // busy elsewhere: it would then hand on stale frames.
    std::thread reader_;
    std::atomic<bool> stopReading_{false};
    std::mutex frameLock_;
    QByteArray frame_;
    QSize frameSize_;
    qint64 frameAtUs_ = 0;
    quint64 frames_ = 0;
};
