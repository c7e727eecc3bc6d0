// SPDX-License-Identifier: MIT
#pragma once

// A headless sway with input devices of the test's own, for end-to-end tests
// on Wayland: a virtual pointer (virtual_pointer, beside this file), a
// virtual keyboard (wtype), screenshots (grim) and sway's IPC (swaymsg);
// sway draws no buttons on its title bars.
// sway refuses to run as root: as root, it runs as nobody, in a runtime
// folder of its own; its clients run as the test's user in another one.
// Positions are in the outputs' layout, in logical pixels.

#include "Desktop.h"
#include "LineClient.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSet>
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

class SwayDesktop final : public Desktop {
public:
    // wtype's arguments that press `keys`, named as KeyNames.h names them.
    static QStringList wtypeKeyArgs(const QString& keys);

    ~SwayDesktop() override;

    QString name() const override { return QStringLiteral("sway"); }
    QString whyNoVirtualTouch() const override
    {
        return QStringLiteral("sway 1.7 offers no virtual touch device to clients");
    }
    // sway on one output of `screen`, then the keyboard and the pointer;
    // once it runs, the output's scale.
    bool start(QSize screen, int scale = 1) override;
    // What sway has said so far, a message repeated line after line once.
    QString log() override;
    QProcessEnvironment clientEnvironment() const override;
    bool findWindows(qint64 pid, ProgramWindows* windows) override;

    bool swaymsg(const QStringList& args, QByteArray* reply = nullptr);
    // The windows of process `pid`, in the order of sway's tree: floating
    // windows of one workspace from the bottom to the top.
    QList<SwayWindow> windowsOf(qint64 pid);

    // The pointer. Each call is one write to the pointer, and returns once
    // sway has handled it.
    bool moveTo(QPoint p) override;
    bool press(int button = 1) override;
    bool release(int button = 1) override;
    bool click(QPoint p, int button = 1) override;
    bool drag(const QList<QPoint>& path, int button = 1) override;
    // Where the cursor, which sway draws into its screenshots, covers no
    // window of the tests.
    bool park() override;

    bool key(const QString& keys) override;
    bool letGo() override;
    bool type(const QString& text) override;
    // wtype with `args`: text, or -k KEY, -M/-m MODIFIER.
    bool wtype(const QStringList& args);

    QImage grab(const QRect& area) override;
    bool close(const DesktopWindow& window) override;
    QPoint titleBarPoint(const ProgramWindows&, TitleBarAction) const override { return {}; }
    QString whyNoTitleBarPoint(TitleBarAction) const override
    {
        return QStringLiteral("sway tiles the window and draws no buttons on its title bar");
    }
    QString blockedWindowMayKeepTheKeyboard() const override
    {
        return QStringLiteral("sway's default answer to a window asking for the keyboard back "
                              "(focus_on_window_activation urgent) only marks it urgent");
    }

private:
    bool pointer(const QStringList& commands);
    // `program` as a client of this sway.
    bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr);

    QTemporaryDir root_; // holds both runtime folders; others may only pass through
    QString swayRuntime_, clientRuntime_, socket_, ipcSocket_;
    QProcess sway_, keyboard_;
    LineClient pointer_;
    QByteArray swayLog_;
    // The containers the last search found, by their client rectangles.
    QList<SwayWindow> found_;
    QSet<int> heldButtons_;
};
