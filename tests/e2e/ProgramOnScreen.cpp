// SPDX-License-Identifier: MIT
#include "ProgramOnScreen.h"

#include "SurfaceInk.h"
#include "Unit1Landmarks.h"
#include "desktops/RunTool.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

// Runs the program as a child process, drives it by running xdotool and judges the outcome from
// screenshots of the whole screen. Points in client or surface coordinates become screen pixels
// through the free functions, and screenshots are cut to the same scaled areas. start() has to
// come before the driving steps, because it sets the scale and the process they work with. A step
// that fails goes through fail(), which keeps the latest reason and returns false, so steps can be
// chained with && and ||.
QString missingPrerequisite(QSize screenNeeded)
{
    if (qEnvironmentVariableIsEmpty("KRESLIVO_BINARY"))
        return QStringLiteral("KRESLIVO_BINARY must name the program");
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs an X display");
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // One dimension falling short is enough: a 1280x700 screen is refused for a need of 1024x768
    // although it is wider.
    if (screen.width() < screenNeeded.width() || screen.height() < screenNeeded.height())
        return QStringLiteral("the screen is %1x%2; the tests need %3x%4")
            .arg(screen.width())
            .arg(screen.height())
            .arg(screenNeeded.width())
            .arg(screenNeeded.height());
    return {};
}

QPoint screenOfClient(QPoint client, int scale)
{
    // Both terms are unscaled, so the sum is scaled as a whole: with an origin of (10, 20), client
    // point (5, 5) at scale 2 lands on (30, 50).
    return (ClientOrigin + client) * scale;
}

QPoint screenOfSurface(QPoint surface, int scale)
{
    return screenOfClient(SurfaceInClient.topLeft() + surface, scale);
}

QImage clientOf(const QImage& screen, int scale)
{
    // copy() returns the full size asked for even where the area runs off the screenshot, so a
    // window partly off the screen shows up as blank pixels and not as an error.
    return screen.copy(scaled(QRect(ClientOrigin, ClientSize), scale));
}

QImage surfaceOf(const QImage& screen, int scale)
{
    return screen.copy(scaled(SurfaceInClient.translated(ClientOrigin), scale));
}

QStringList moveArgs(QPoint screen)
{
    // Kept as separate arguments so that callers can append more xdotool commands and have them
    // all carried out in one run.
    return {"mousemove", QString::number(screen.x()), QString::number(screen.y())};
}

QImage grab()
{
    // Window 0 stands for the whole screen. The conversion gives the pixel checks one format
    // whatever the depth of the display.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

bool waitFor(const std::function<bool(const QImage&)>& condition, QImage* shot, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        *shot = grab();
        // Checked before the clock, so even a timeout of 0 takes and judges one screenshot.
        if (condition(*shot))
            return true;
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(30);
    }
}

QString ProgramOnScreen::configHome()
{
    // The same folder is handed out until stop() drops it, which is how start() finds the files a
    // test put there beforehand.
    if (!configHome_)
        configHome_ = std::make_unique<QTemporaryDir>();
    // A folder that could not be made is still held here, because start() asks it for the error
    // text.
    return configHome_->isValid() ? configHome_->path() : QString();
}

bool ProgramOnScreen::start(const QProcessEnvironment& environment, int scale,
                            const QStringList& arguments)
{
    failure_.clear();
    scale_ = scale;
    const QString config = configHome();
    if (config.isEmpty())
        return fail(QStringLiteral("no configuration folder: %1").arg(configHome_->errorString()));
    // The caller's environment is copied first, so the platform and the configuration folder set
    // below win over its values, while an LC_ALL of its own is kept.
    QProcessEnvironment env = environment;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", config);
    // The dialogs are found by their English titles.
    if (!env.contains("LC_ALL"))
        env.insert("LC_ALL", "C.UTF-8");
    process_.setProcessEnvironment(env);
    process_.start(qEnvironmentVariable("KRESLIVO_BINARY"), arguments);
    if (!process_.waitForStarted())
        return fail(process_.errorString());
    QString found;
    // --sync waits for a match, --all demands both the process id and the name, and the anchors
    // keep out windows whose title merely contains the caption.
    if (!xdo({"search", "--sync", "--all", "--onlyvisible", "--pid",
              QString::number(process_.processId()), "--name", QStringLiteral("^%1$").arg(Unit1Layout::Caption)},
             &found))
        return false;
    // xdotool prints one id per line; the first is kept if several windows match.
    windowId_ = found.section('\n', 0, 0);
    return true;
}

bool ProgramOnScreen::stop()
{
    process_.kill();
    // Waits up to 5 s for the process to end before its configuration folder is deleted, so that
    // it is not still writing there.
    const bool ended = process_.waitForFinished(5000);
    configHome_.reset(); // the next start gets a fresh one
    return ended || fail(QStringLiteral("the program did not go away"));
}

bool ProgramOnScreen::xdo(const QStringList& args, QString* output)
{
    const ToolRun run = runTool("xdotool", args);
    // Filled in before success is judged, so a failed run replaces the caller's old text too.
    if (output)
        *output = QString::fromUtf8(run.output);
    return run.succeeded() || fail(run.failure());
}

bool ProgramOnScreen::click(QPoint screen, int button)
{
    return xdo(moveArgs(screen) << "click" << QString::number(button));
}

// One xdotool run: the moves reach the program back to back.
bool ProgramOnScreen::drag(const QList<QPoint>& screenPath, int button)
{
    // The path needs at least one point, as first() has nothing to return otherwise. Points A, B,
    // C become: move to A, button down, move to B, move to C, button up; a single point is a plain
    // click.
    QStringList args = moveArgs(screenPath.first());
    args << "mousedown" << QString::number(button);
    for (qsizetype i = 1; i < screenPath.size(); ++i)
        args << moveArgs(screenPath[i]);
    args << "mouseup" << QString::number(button);
    return xdo(args);
}

bool ProgramOnScreen::dragOnSurface(const QList<QPoint>& surfacePath)
{
    QList<QPoint> screenPath;
    for (QPoint p : surfacePath)
        screenPath << screenOfSurface(p, scale_);
    return drag(screenPath);
}

bool ProgramOnScreen::chooseTool(Tool tool)
{
    // The enum's number serves as the row index, so the order of Tool has to match the order of
    // the rows in the list.
    return click(screenOfClient(Unit1Landmarks::listRowCentre(static_cast<int>(tool)), scale_));
}

bool ProgramOnScreen::chooseToolWithSteadyPen(Tool tool)
{
    return setRandomMode(false) && chooseTool(tool);
}

bool ProgramOnScreen::setRandomMode(bool on)
{
    const QRect option = on ? RadioButton1 : RadioButton2;
    // Only the leftmost 16 pixels, so that ink in the rest of the option does not pass for the
    // dot. An option at (100, 40), 20 high, is clicked at (107, 49).
    const QRect indicator(option.topLeft(), QSize(16, option.height()));
    if (!click(screenOfClient(indicator.center(), scale_)))
        return false;
    QImage shot;
    if (waitFor(
            [&](const QImage& s) {
                // The cropped image starts at the client's corner, so the indicator is scaled but
                // not moved by the origin.
                return !ink::inkBox(clientOf(s, scale_), scaled(indicator, scale_), ink::isTextInk)
                            .isEmpty();
            },
            &shot))
        return true;
    return fail(QStringLiteral("\"%1\" did not get checked").arg(on ? "Ano" : "Ne"));
}

QImage ProgramOnScreen::surfaceOnceDrawnAt(QPoint surfacePoint, int timeoutMs) const
{
    QImage shot;
    // The result is left unused: after a timeout the last screenshot is still cropped and
    // returned.
    waitFor(
        [&](const QImage& s) {
            // The image is in screen pixels: surface point (10, 5) at scale 2 is looked up at (20,
            // 10).
            return ink::isDrawnAt(surfaceOf(s, scale_), surfacePoint * scale_);
        },
        &shot, timeoutMs);
    return surfaceOf(shot, scale_);
}

// A search that finds nothing exits with 1 and says nothing; one that cannot
// reach the X server exits with 1 too, and says why.
bool ProgramOnScreen::search(const QStringList& args, QStringList* found)
{
    const ToolRun run = runTool("xdotool", QStringList{"search"} + args, 5000);
    // The exit code cannot tell the two cases apart, so error text or an unfinished run means
    // failure, and a silent run with no output gives an empty list.
    if (!run.finished || !run.errors.isEmpty())
        return fail(run.failure());
    *found = QString::fromUtf8(run.output).split('\n', Qt::SkipEmptyParts);
    return true;
}

int ProgramOnScreen::visibleWindows()
{
    // The fields are named, or xdotool would say that it searches all three.
    QStringList found;
    if (!search({"--onlyvisible", "--pid", QString::number(process_.processId()), "--name",
                 "--class", "--classname", ""},
                &found))
        return -1;
    return int(found.size());
}

bool ProgramOnScreen::waitForVisibleWindows(int count)
{
    QElapsedTimer waited;
    waited.start();
    int found = visibleWindows();
    // Ends on the right count, on a failed count (-1) or after 5 s. The first count is taken
    // before any wait, so a match returns at once.
    while (found >= 0 && found != count && waited.elapsed() < 5000) {
        QTest::qWait(30);
        found = visibleWindows();
    }
    // search() has already stored its reason, which the message below would overwrite.
    if (found < 0)
        return false;
    if (found == count)
        return true;
    return fail(
        QStringLiteral("%1 windows of the program on the screen, not %2").arg(found).arg(count));
}

QStringList ProgramOnScreen::colourDialogSearch(const QStringList& options) const
{
    // The caller's options go in front because xdotool expects the name pattern last.
    return options
        + QStringList{"--all", "--onlyvisible", "--pid", QString::number(process_.processId()),
                      "--name", QStringLiteral("^%1$").arg(Unit1Landmarks::ColourDialogTitle)};
}

bool ProgramOnScreen::waitForColourDialogFocus()
{
    QString dialog;
    if (!xdo(QStringList{"search"} + colourDialogSearch({"--sync"}), &dialog))
        return false;
    dialog = dialog.section('\n', 0, 0).trimmed();
    QString focused;
    QElapsedTimer waited;
    waited.start();
    // Both ids are compared as text, hence the trimming of xdotool's newline. A failed query ends
    // the loop as well, and the check after it tells a match from the rest.
    while (xdo({"getwindowfocus"}, &focused) && focused.trimmed() != dialog
           && waited.elapsed() < 5000)
        QTest::qWait(20);
    if (focused.trimmed() != dialog)
        return fail(QStringLiteral("the colour dialog never got the keyboard focus"));
    return true;
}

bool ProgramOnScreen::waitUntilColourDialogCloses(const QString& closedBy)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QStringList found;
        // Searches without --sync, which would wait for a window to appear. A search that failed
        // is not taken for a closed dialog.
        if (!search(colourDialogSearch({}), &found))
            return false;
        if (found.isEmpty())
            return true;
        QTest::qWait(50);
    }
    return fail(QStringLiteral("the colour dialog stayed open after %1").arg(closedBy));
}

bool ProgramOnScreen::fail(const QString& reason)
{
    failure_ = reason;
    return false;
}
