// SPDX-License-Identifier: MIT
#pragma once

// A desktop the program runs on in an end-to-end test, driven with real
// input and read back from the desktop's own screenshots: an X server (with
// or without a window manager), sway, GNOME Shell, bare mutter or KDE's KWin. The
// scenarios are written once against this and run on each of them.
//
// Positions are in the desktop's layout, in logical pixels; screenshots are
// in the output's own pixels, so at scale 2 twice as large. Steps return
// false on failure and leave the reason in failure().

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// One of the program's windows as the desktop shows it.
struct DesktopWindow {
    // The window's widgets: its layout starts at the top left of this.
    QRect client;
    // With its title bar and borders, whether the desktop or Qt draws them;
    // `client` if there are none.
    QRect frame;
    bool focused = false; // has the keyboard
};

// The program's windows: the main one, and the colour dialog while it is open.
struct ProgramWindows {
    DesktopWindow main;
    bool hasDialog = false;
    DesktopWindow dialog;
};

class Desktop {
public:
    Desktop() = default;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    virtual ~Desktop() = default;

    // Its name in test rows and messages: "x", an X window manager's
    // ("openbox", "mutter_x11", ...), "sway", "gnome", "mutter", "kwin".
    virtual QString name() const = 0;

    // Starts the desktop with one output of `screen` logical pixels at
    // `scale`; again, after a first start, to change the scale.
    virtual bool start(QSize screen, int scale = 1) = 0;
    // What the desktop has said so far, for a failure to show.
    virtual QString log() { return {}; }

    // The environment a client of this desktop runs in, Qt's platform
    // plugin chosen; at scale 2 what the client needs to know of it.
    virtual QProcessEnvironment clientEnvironment() const = 0;

    // The windows of process `pid`. False while its main window is not
    // shown; `windows->hasDialog` tells whether the colour dialog is.
    virtual bool findWindows(qint64 pid, ProgramWindows* windows) = 0;

    // The pointer. Each call returns once the desktop has handled it.
    virtual bool moveTo(QPoint p) = 0;
    virtual bool press(int button = 1) = 0;
    virtual bool release(int button = 1) = 0;
    virtual bool click(QPoint p, int button = 1)
    {
        return moveTo(p) && press(button) && release(button);
    }
    // Press at the first point, a move to each of the others, release at
    // the last; a burst of any length reaches the program whole.
    virtual bool drag(const QList<QPoint>& path, int button = 1);
    // Puts the cursor, where the desktop draws it into its screenshots,
    // clear of every window the tests read.
    virtual bool park() = 0;

    // Fingers on a touchscreen, told apart by `finger` (0, 1, …). Each call
    // returns once the desktop has handled it. False, with
    // whyNoVirtualTouch(), where the desktop offers tests no virtual touch.
    virtual bool touchDown(int finger, QPoint p)
    {
        Q_UNUSED(finger);
        Q_UNUSED(p);
        return fail(whyNoVirtualTouch());
    }
    virtual bool touchMove(int finger, QPoint p)
    {
        Q_UNUSED(finger);
        Q_UNUSED(p);
        return fail(whyNoVirtualTouch());
    }
    virtual bool touchUp(int finger)
    {
        Q_UNUSED(finger);
        return fail(whyNoVirtualTouch());
    }
    bool tap(QPoint p) { return touchDown(0, p) && touchUp(0); }
    // Empty where the desktop offers virtual touch.
    virtual QString whyNoVirtualTouch() const
    {
        return name() + " offers tests no virtual touchscreen";
    }

    // Keys by their X keysym names, "+" joining modifiers: "Escape",
    // "Return", "alt+h", "alt+F4". Every desktop takes the names in
    // KeyNames.h.
    virtual bool key(const QString& keys) = 0;
    // Text as typed on the keyboard: letters, digits and '#'.
    virtual bool type(const QString& text) = 0;

    // Lets go of every button and key that a step pressed and did not
    // release, as a failed step may leave them, so that the next test does
    // not start with them held; false if that failed.
    virtual bool letGo() { return true; }

    // The screen within `area`; null on failure.
    virtual QImage grab(const QRect& area) = 0;

    // Every frame the desktop shows, where it hands on a stream of them:
    // recordFrames() starts keeping them, and dialogsInRecordedFrames()
    // says, for each frame since, where the colour dialog's frame showed in
    // it, if it did (`main` is the program's window as last found). False,
    // with the reason, where the desktop cannot.
    virtual bool recordFrames() { return fail(name() + " hands on no stream of frames"); }
    virtual bool dialogsInRecordedFrames(const DesktopWindow& main,
                                         QList<std::optional<QRect>>* dialogs)
    {
        Q_UNUSED(main);
        Q_UNUSED(dialogs);
        return fail(name() + " hands on no stream of frames");
    }

    // Closes the window as the desktop's own close command does.
    virtual bool close(const DesktopWindow& window) = 0;

    // Where, on the window's title bar, a press moves it, and where its
    // maximise and close buttons are; null if the desktop draws none there.
    enum class TitleBarAction { Move, Maximise, Close };
    virtual QPoint titleBarPoint(const ProgramWindows& windows, TitleBarAction action) const = 0;
    // Why titleBarPoint() gives no point for `action`; empty where it gives one.
    virtual QString whyNoTitleBarPoint(TitleBarAction) const { return {}; }

    // Why a click on a window that a modal dialog blocks may, by this
    // desktop's own policy, keep the keyboard from the dialog; empty where
    // the dialog always keeps it.
    virtual QString blockedWindowMayKeepTheKeyboard() const { return {}; }
    // Why a program started in place of another one may show its window's
    // first changes late or not at all; empty where the screen keeps up.
    virtual QString restartedWindowMayLag() const { return {}; }
    // How far (in steps along x and y together) a drag on the title bar
    // goes before the desktop starts moving the window: the window lags
    // the pointer by up to that much.
    virtual int titleBarDragThreshold() const { return 0; }

    const QString& failure() const { return failure_; }
    bool fail(const QString& reason)
    {
        failure_ = reason;
        return false;
    }

private:
    QString failure_;
};
