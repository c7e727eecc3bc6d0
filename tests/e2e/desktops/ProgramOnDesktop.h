// SPDX-License-Identifier: MIT
#pragma once

// The real program on a desktop, and the steps a user takes with it: start
// it, find and read its window, click its controls, draw on its surface, open
// and close its colour dialog. Positions on the window are the layout's, at
// scale 1; screenshots of it are in the output's own pixels. Steps return
// false on failure and leave the reason in the desktop's failure().

#include "ColorValue.h"
#include "Desktop.h"
#include "ProgramLayout.h"
#include "ProgramRun.h"
#include "WaitUntil.h"

#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class ProgramOnDesktop {
public:
    explicit ProgramOnDesktop(Desktop& desktop) : desktop_(desktop) {}
    ~ProgramOnDesktop() { stop(); }

    // Starts KRESLIVO_BINARY with `arguments` as a client of the desktop,
    // drawn at `scale`, in the C locale (the dialog is found by its English
    // title) with the configuration folder configHome() gives, and waits
    // until its window has settled and is painted whole.
    bool start(int scale = 1, const QStringList& arguments = {});
    // Starts KRESLIVO_SEEDED_BINARY so instead: the same window, whose random
    // pen is `thickness` (0 to 9) and `colour` (0x00BBGGRR) at every tick,
    // and waits until the first tick has loaded it.
    bool startWithPen(int thickness, TColor colour, int scale = 1);
    // Only starts it and waits until its window shows, wherever and however
    // it does.
    bool launch(int scale = 1);
    void stop();
    // The configuration folder of the next or running start, made on the
    // first call, so that a test may put files there before the start; each
    // start after a stop gets a fresh one. Empty if none could be made.
    QString configHome();

    // For the starts that follow: a setting the program runs with beside
    // the desktop's own.
    void setEnvironment(const QString& name, const QString& value) { extra_.insert(name, value); }

    QProcess& process() { return process_; }
    int scale() const { return scale_; }
    const ProgramWindows& windows() const { return windows_; }
    bool findWindows() { return desktop_.findWindows(process_.processId(), &windows_); }

    QPoint onClient(QPoint client) const { return windows_.main.client.topLeft() + client; }
    QPoint onSurface(QPoint surface) const
    {
        return onClient(SurfaceInClient.topLeft() + surface);
    }
    QImage clientShot() { return desktop_.grab(windows_.main.client); }
    QImage surfaceOf(const QImage& client) const
    {
        return client.copy(scaled(SurfaceInClient, scale_));
    }
    // Polls screenshots of the window until `condition` holds; `shot` is the
    // last one either way.
    bool waitFor(const std::function<bool(const QImage&)>& condition, QImage* shot,
                 int timeoutMs = 3000);
    // The window is shown before it is painted: waits for every text.
    bool waitUntilPainted();

    // What presses the window's controls: the pointer, or a finger on a
    // touchscreen (where the desktop offers one).
    enum class By { Pointer, Finger };
    bool clickClient(QPoint client, By by = By::Pointer)
    {
        return by == By::Finger ? desktop_.tap(onClient(client))
                                : desktop_.click(onClient(client)) && desktop_.park();
    }
    bool dragOnSurface(const QList<QPoint>& path);
    bool chooseTool(Tool tool, By by = By::Pointer);
    // Clicks "Ano" or "Ne" and waits for its dot: the program has handled the
    // click, and every tick of the random pen before it.
    bool setRandomMode(bool on, By by = By::Pointer);
    bool chooseToolWithSteadyPen(Tool tool) { return setRandomMode(false) && chooseTool(tool); }
    // The drawing surface once `surfacePoint` on it is drawn, or as it is
    // after `timeoutMs`, for the checks that follow to judge.
    QImage surfaceOnceDrawnAt(QPoint surfacePoint, int timeoutMs = 3000);

    // Clicks "Změnit barvu" and waits until the dialog has the keyboard.
    bool openColourDialog() { return clickClient(Button1.center()) && waitUntilColourDialogHasKeyboard(); }
    // After whatever opened it: keys go to the window with the keyboard,
    // which the dialog gets only after it shows.
    bool waitUntilColourDialogHasKeyboard();
    // `closedBy` names what should have closed it, for the failure.
    bool waitUntilColourDialogCloses(const QString& closedBy);

    bool fail(const QString& reason) { return desktop_.fail(reason); }

private:
    bool start(const QString& program, const QStringList& arguments, int scale);
    // Under a window manager the program fits its frame to its designed size
    // once the manager has framed it, which moves and resizes it again.
    bool waitUntilSettled();

    Desktop& desktop_;
    QProcess process_;
    std::unique_ptr<QTemporaryDir> configHome_;
    QProcessEnvironment extra_;
    ProgramWindows windows_;
    int scale_ = 1;
};
