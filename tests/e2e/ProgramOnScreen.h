// SPDX-License-Identifier: MIT
#pragma once

// The real program in the test's X server, which has no window manager:
// driven with xdotool and read back from screenshots of the whole screen.

#include "SurfaceTools.h"
#include "Unit1Layout.h"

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

constexpr QRect rectOf(const Unit1Layout::Placement& control)
{
    return {control.Left, control.Top, control.Width, control.Height};
}

// With no window manager the window keeps the place it gives itself. All of
// these are at scale 1 and grow with the scale factor.
inline constexpr QPoint ClientOrigin = Unit1Layout::OuterFrame.topLeft();
inline constexpr QSize ClientSize = Unit1Layout::OuterFrame.size();
inline constexpr QRect SurfaceInClient = rectOf(Unit1Layout::Image1);
// Bare background of the window, near its bottom-right corner.
inline constexpr QPoint BackgroundInClient{ClientSize.width() - 5, ClientSize.height() - 5};
// On the surface; the size is the title's in the window's font.
inline constexpr QRect TitleArea{int(SurfaceTools::TitleLeft), 0, 41, 14};

inline constexpr QRect Button1 = rectOf(Unit1Layout::Button1);
inline constexpr QRect Button2 = rectOf(Unit1Layout::Button2);
inline constexpr QRect ListBox1 = rectOf(Unit1Layout::ListBox1);
inline constexpr QRect RadioButton1 = rectOf(Unit1Layout::RadioButton1);
inline constexpr QRect RadioButton2 = rectOf(Unit1Layout::RadioButton2);
inline constexpr QRect Edit1 = rectOf(Unit1Layout::Edit1);
inline constexpr int ListItemHeight = Unit1Layout::ListBox1ItemHeight;

// The labels' large texts reach past their own rectangles.
inline constexpr QRect Label1TextArea = rectOf(Unit1Layout::Label1).adjusted(-6, -6, 21, 2);
inline constexpr QRect Label2TextArea = rectOf(Unit1Layout::Label2).adjusted(-20, -6, 4, 4);

// Rectangles of the client that hold one text each and nothing else dark,
// at scale 1. The radio buttons' round indicators are left out.
struct TextArea {
    const char* name;
    QRect rect;
};
inline const TextArea TextAreas[] = {
    {"Změnit barvu", Button1.adjusted(3, 3, -3, -3)},
    {"Smazat plátno", Button2.adjusted(3, 3, -3, -3)},
    {"list items", ListBox1.adjusted(3, 3, -3, -3)},
    {"Ano", RadioButton1.adjusted(20, 0, 0, 0)},
    {"Ne", RadioButton2.adjusted(20, 0, 0, 0)},
    {"Náhodně?", Label1TextArea},
    {"tlouštka:", Label2TextArea},
    {"title", TitleArea.translated(SurfaceInClient.topLeft())},
};

// In the order of the list's rows.
enum class Tool { Line, Squares, Ellipses };

// The pen reaches at most this far from the middle of a line: half of the
// widest pen (9) and a pixel and a half of rounding.
inline constexpr double LineReach = 6;

// What the tests need and lack: the program named in KRESLIVO_BINARY, an X
// display, a screen of at least `screenNeeded`. Empty when all is there.
QString missingPrerequisite(QSize screenNeeded);

QRect scaled(const QRect& r, int scale);

QPoint screenOfClient(QPoint client, int scale = 1);
QPoint screenOfSurface(QPoint surface, int scale = 1);
QImage clientOf(const QImage& screen, int scale = 1);
QImage surfaceOf(const QImage& screen, int scale = 1);

// Client points just past the surface's top, bottom and right edges, every
// 8 pixels along them: where the window's background begins.
QList<QPoint> aroundSurface(int scale = 1);

QStringList moveArgs(QPoint screen);

// What the program has written to its console, for a failure to show; empty
// when it wrote nothing.
inline QString consoleOutput(QProcess& process)
{
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    if (out.isEmpty() && err.isEmpty())
        return {};
    return QStringLiteral("the program wrote\n--- stdout:\n%1--- stderr:\n%2")
        .arg(QString::fromLocal8Bit(out), QString::fromLocal8Bit(err));
}

// Waits for the program to end after its window was closed: empty when it
// wrote nothing to its console and exited normally with 0, else what went
// wrong.
inline QString faultInEnding(QProcess& process)
{
    // An event loop run since the close may have seen the end already.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(10000))
        return QStringLiteral("the program did not end after its window closed");
    const QString written = consoleOutput(process);
    if (!written.isEmpty())
        return written;
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the program crashed");
    if (process.exitCode() != 0)
        return QStringLiteral("the program ended with %1").arg(process.exitCode());
    return {};
}

QImage grab();

// Where a failed test function keeps its picture: the working folder, named
// after `prefix`, the function and its data row.
QString failurePicture(const QString& prefix = {});

// Polls the screen until `condition` holds; `shot` is the last screenshot
// either way, so that a failing check can still look at it.
bool waitFor(const std::function<bool(const QImage&)>& condition, QImage* shot,
             int timeoutMs = 3000);

// Takes a shot with `take` every 100 ms until two in a row are equal, for
// 3 s at most: false if the picture was still changing then, or could not
// be taken. `shot` is the last one either way.
bool settledShot(const std::function<QImage()>& take, QImage* shot);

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
