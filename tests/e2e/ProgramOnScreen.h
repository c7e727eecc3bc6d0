// SPDX-License-Identifier: MIT
#pragma once

// The real program in the test's X server, which has no window manager:
// driven with xdotool and read back from screenshots of the whole screen.

#include "desktops/ProgramLayout.h"
#include "desktops/ProgramRun.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// With no window manager the window keeps the place it gives itself, at
// scale 1.
inline constexpr QPoint ClientOrigin = Unit1Layout::OuterFrame.topLeft();

// What the tests need and lack: the program named in KRESLIVO_BINARY, an X
// display, a screen of at least `screenNeeded`. Empty when all is there.
QString missingPrerequisite(QSize screenNeeded);

QPoint screenOfClient(QPoint client, int scale = 1);
QPoint screenOfSurface(QPoint surface, int scale = 1);
QImage clientOf(const QImage& screen, int scale = 1);
QImage surfaceOf(const QImage& screen, int scale = 1);

QStringList moveArgs(QPoint screen);

QImage grab();

// Polls the screen until `condition` holds; `shot` is the last screenshot
// either way, so that a failing check can still look at it.
bool waitFor(const std::function<bool(const QImage&)>& condition, QImage* shot,
             int timeoutMs = 3000);

// Driving steps return false on failure and leave the reason in failure(),
// for the test to report.
class ProgramOnScreen {
public:
    // Starts KRESLIVO_BINARY with `arguments` in `environment`, which scales
    // it by `scale`, in the C locale, with a fresh configuration folder, so
    // that no run sees settings another one saved, and waits until its window
    // is mapped.
    bool start(const QProcessEnvironment& environment, int scale = 1,
               const QStringList& arguments = {});
    bool stop();
    // The configuration folder of the next or running start, made on the
    // first call: a test may put files there before it starts the program.
    QString configHome();

    int scale() const { return scale_; }

    QProcess& process() { return process_; }
    const QString& windowId() const { return windowId_; }

    bool xdo(const QStringList& args, QString* output = nullptr);
    bool click(QPoint screen, int button = 1);
    bool drag(const QList<QPoint>& screenPath, int button = 1);
    bool dragOnSurface(const QList<QPoint>& surfacePath);
    bool chooseTool(Tool tool);
    // Random mode off first, so that the pen keeps one thickness.
    bool chooseToolWithSteadyPen(Tool tool);
    // Clicks "Ano" or "Ne" and waits for its dot: the program has handled the
    // click, and every tick of the random pen before it.
    bool setRandomMode(bool on);

    // The drawing surface once `surfacePoint` on it is drawn, or as it is
    // after `timeoutMs`, for the checks that follow to judge.
    QImage surfaceOnceDrawnAt(QPoint surfacePoint, int timeoutMs = 3000) const;

    // How many windows of the program are on the screen: one more while a
    // dialog or a popup menu of its own is open. -1, with the reason in
    // failure(), when they cannot be counted.
    int visibleWindows();
    bool waitForVisibleWindows(int count);

    // After the click that opens the colour dialog: keys go to the window
    // with the input focus, which the dialog takes only after it is shown.
    bool waitForColourDialogFocus();
    // `closedBy` names what should have closed it, for the failure.
    bool waitUntilColourDialogCloses(const QString& closedBy);

    const QString& failure() const { return failure_; }
    bool fail(const QString& reason);

private:
    // xdotool search with `args`: false, with the reason in failure(), when
    // it could not search; `found` holds the windows it found, maybe none.
    bool search(const QStringList& args, QStringList* found);
    // The search options that find the colour dialog, after `options`.
    QStringList colourDialogSearch(const QStringList& options) const;

    QProcess process_;
    std::unique_ptr<QTemporaryDir> configHome_;
    int scale_ = 1;
    QString windowId_;
    QString failure_;
};

// A driving step in a test whose program is its member `program_`: on failure
// the test stops with the step's reason.
#define STEP(expr) QVERIFY2((expr), qPrintable(program_.failure()))
