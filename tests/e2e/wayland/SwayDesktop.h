// SPDX-License-Identifier: MIT
#pragma once

// A headless sway with input devices of the test's own, for end-to-end tests
// on Wayland: a virtual pointer (virtual_pointer, beside this file), a
// virtual keyboard (wtype), screenshots (grim) and sway's IPC (swaymsg).
// sway refuses to run as root: as root, it runs as nobody, in a runtime
// folder of its own; its clients run as the test's user in another one.
// Positions are in the outputs' layout, in logical pixels.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A window as sway shows it.
struct SwayWindow {
    qint64 id = 0; // sway's container id, for [con_id=...] criteria
    QString title;
    QRect client; // the surface's place in the layout
    bool floating = false;
    bool focused = false;
    bool urgent = false;
};

// Steps return false on failure and leave the reason in failure().
class SwayDesktop {
public:
    SwayDesktop() = default;
    SwayDesktop(const SwayDesktop&) = delete;
    SwayDesktop& operator=(const SwayDesktop&) = delete;
    ~SwayDesktop();

    // sway on one output of `screen`, then the keyboard and the pointer.
    bool start(QSize screen);
    // What sway has said so far, a message repeated line after line once.
    QString log();

    // The environment of a Wayland client of this sway.
    QProcessEnvironment clientEnvironment() const;

    bool swaymsg(const QStringList& args, QByteArray* reply = nullptr);
    // The windows of process `pid`, in the order of sway's tree: floating
    // windows of one workspace from the bottom to the top.
    QList<SwayWindow> windowsOf(qint64 pid);

    // The pointer. Each call is one write to the pointer, and returns once
    // sway has handled it.
    bool moveTo(QPoint p);
    bool click(QPoint p, int button = 1);
    bool drag(const QList<QPoint>& path, int button = 1);
    // Where the cursor, which sway draws into its screenshots, covers no
    // window of the tests.
    bool park();

    // wtype with `args`: text, or -k KEY, -M/-m MODIFIER.
    bool type(const QStringList& args);

    // The screen within `area`, in the output's own pixels (scaled); null
    // on failure.
    QImage grab(const QRect& area);

    const QString& failure() const { return failure_; }
    bool fail(const QString& reason);

private:
    bool pointer(const QStringList& commands);
    // `program` as a client of this sway.
    bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr);

    QTemporaryDir root_; // holds both runtime folders; others may only pass through
    QString swayRuntime_, clientRuntime_, socket_, ipcSocket_;
    QProcess sway_, keyboard_, pointer_;
    QByteArray swayLog_;
    QString failure_;
};
