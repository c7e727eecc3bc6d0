// SPDX-License-Identifier: MIT
#pragma once

// The X server the test runs in (tests/e2e/with-xvfb), with no window manager
// or the one tests/e2e/with-window-manager started in it. The pointer is
// XTest's; keys go through xdotool, which knows the server's keyboard map;
// windows are found with xdotool and measured, and the screen read, over the
// test's own X connection. A scale of 2 is the program's (QT_SCALE_FACTOR),
// and positions are the server's pixels halved, counted from the program's
// window, which may lie at an odd pixel.

#include "Desktop.h"
#include "XConnection.h"

#include <QMap>

using Display = struct _XDisplay;

class XDesktop final : public Desktop {
public:
    // `manager` as tests/e2e/with-window-manager names it, or "none".
    explicit XDesktop(const QString& manager);
    ~XDesktop() override;

    QString name() const override;
    bool start(QSize screen, int scale = 1) override;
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
    QString whyNoTitleBarPoint(TitleBarAction action) const override;
    QString blockedWindowMayKeepTheKeyboard() const override;
    QString restartedWindowMayLag() const override;
    int titleBarDragThreshold() const override;

    // The X window of one the last findWindows() found; none if it found
    // no such window.
    xcb_window_t windowId(const DesktopWindow& window) const;
    // How many windows process `pid` shows, its popup menus included: -1,
    // with the reason in failure(), when they cannot be counted.
    int shownWindows(qint64 pid);
    // Waits up to 5 s until process `pid` shows `count` windows.
    bool waitUntilShownWindows(qint64 pid, int count);
    // Unmaps or maps again one the last findWindows() found, as the program
    // itself would, and returns once the server has done it.
    bool setMapped(const DesktopWindow& window, bool mapped);
    // Resizes one the last findWindows() found, as a user's drag on its
    // border would.
    bool resize(const DesktopWindow& window, QSize size);
    // The window manager as tests/e2e/with-window-manager names it, or "none".
    const QString& manager() const { return manager_; }

private:
    bool xdotool(const QStringList& args, QString* output = nullptr);
    bool sync();
    QRect logical(const QRect& onServer) const;
    QPoint onServer(QPoint p) const;

    QString manager_;
    XConnection x_;
    Display* display_ = nullptr;
    int scale_ = 1;
    // Where the program's window lies between two of our positions.
    QPoint origin_;
    QSize screen_;
    // The windows the last search found, by their client rectangles.
    QMap<xcb_window_t, QRect> found_;
};
