// SPDX-License-Identifier: MIT
#include "ProgramOnDesktop.h"

#include "SurfaceInk.h"
#include "Unit1Landmarks.h"
#include "WaitUntil.h"

#include <QElapsedTimer>
#include <QTest>

// Starts the program, finds its window and takes a user's steps on it, judging their effect by
// polling screenshots or the window list. start() and startWithPen() wait for a steady frame
// before they look for painted texts, because clientShot() grabs the rectangle that the last
// findWindows() stored in windows_. Clicks and drags add layout points to that rectangle's corner,
// while areas read in a screenshot are multiplied by scale_.
bool ProgramOnDesktop::start(int scale, const QStringList& arguments)
{
    return start(qEnvironmentVariable("KRESLIVO_BINARY"), arguments, scale) && waitUntilSettled()
        && desktop_.park() && waitUntilPainted();
}

bool ProgramOnDesktop::launch(int scale)
{
    return start(qEnvironmentVariable("KRESLIVO_BINARY"), {}, scale);
}

// Its random source answers each tick's two draws in turn.
bool ProgramOnDesktop::startWithPen(int thickness, TColor colour, int scale)
{
    if (qEnvironmentVariableIsEmpty("KRESLIVO_SEEDED_BINARY"))
        return fail("KRESLIVO_SEEDED_BINARY must name the program with a chosen pen");
    // The colour is passed in decimal: a pen of 7 and 0x0000FF gives the arguments "7" and "255".
    if (!start(qEnvironmentVariable("KRESLIVO_SEEDED_BINARY"),
               {QString::number(thickness), QString::number(colour)}, scale)
        || !waitUntilSettled() || !desktop_.park() || !waitUntilPainted())
        return false;
    // The window opens with its own 10-pixel black pen; the box shows the
    // chosen pen's one digit once the first tick has loaded it. A loaded
    // mutter on X has shown the box unchanged for over 3 s.
    const QRect digits = scaled(Edit1.adjusted(3, 3, -3, -3), scale_);
    QImage shot;
    if (waitFor([&](const QImage& s) { return ink::glyphCount(s, digits) == 1; }, &shot, 10000))
        return true;
    return fail(QStringLiteral("the thickness box showed %1 glyphs, not the chosen pen's one digit")
                    .arg(ink::glyphCount(shot, digits)));
}

bool ProgramOnDesktop::start(const QString& program, const QStringList& arguments, int scale)
{
    scale_ = scale;
    const QString config = configHome();
    if (config.isEmpty())
        return fail("no configuration folder");
    // Later inserts replace earlier ones of the same name, so a setting from setEnvironment() wins
    // over the desktop's and over the two set here.
    QProcessEnvironment env = desktop_.clientEnvironment();
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("LC_ALL", "C.UTF-8");
    env.insert(extra_);
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, arguments);
    if (!process_.waitForStarted())
        return fail(process_.errorString());
    // A program that exits ends the wait at once instead of after 10 s; the second look at its
    // state tells that from a window found.
    if (!waitUntil([&] { return findWindows() || process_.state() != QProcess::Running; },
                     10000)
        || process_.state() != QProcess::Running)
        return fail("the window never showed: " + desktop_.failure() + "\n"
                    + consoleOutput(process_) + "\nthe desktop said:\n" + desktop_.log());
    return true;
}

void ProgramOnDesktop::stop()
{
    process_.kill();
    process_.waitForFinished(5000);
    // Removed after the wait for the program's end, since it may use the folder until then. The
    // next configHome() makes a new one.
    configHome_.reset();
}

QString ProgramOnDesktop::configHome()
{
    if (!configHome_)
        configHome_ = std::make_unique<QTemporaryDir>();
    return configHome_->isValid() ? configHome_->path() : QString();
}

bool ProgramOnDesktop::waitUntilSettled()
{
    QRect last;
    int steady = 0;
    QElapsedTimer waited;
    waited.start();
    while (steady < 3) {
        if (waited.elapsed() > 10000)
            return fail(QStringLiteral("the window did not settle, last at %1: %2")
                            .arg(ink::describe(last), desktop_.failure()));
        QTest::qWait(100);
        // The last picture may still show the window of the run before.
        const QRect frame = findWindows() ? windows_.main.frame : QRect();
        // Three matches in a row are needed, and a failed lookup or a changed frame starts the
        // count again. Frames A, A, B, B, B, B count 0, 1, 0, 1, 2, 3, so the sixth reading
        // settles it.
        steady = !frame.isNull() && frame == last ? steady + 1 : 0;
        last = frame;
    }
    return true;
}

bool ProgramOnDesktop::waitUntilPainted()
{
    QImage shot;
    // One text without ink rejects the picture, so all of them must show in the same one.
    if (waitFor(
            [&](const QImage& s) {
                for (const TextArea& area : TextAreas)
                    if (ink::inkBox(s, scaled(area.rect, scale_), ink::isTextInk).isEmpty())
                        return false;
                return true;
            },
            &shot, 10000))
        return true;
    return fail("the window was never painted whole");
}

bool ProgramOnDesktop::waitFor(const std::function<bool(const QImage&)>& condition, QImage* shot,
                               int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        *shot = clientShot();
        // The condition is tried before the time is checked, so even a timeout of 0 judges one
        // picture. It never sees a null picture, but `shot` may be null after a timeout.
        if (!shot->isNull() && condition(*shot))
            return true;
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(30);
    }
}

bool ProgramOnDesktop::dragOnSurface(const QList<QPoint>& path)
{
    QList<QPoint> onScreen;
    // The whole path is converted before the drag, from the client rectangle last found.
    for (QPoint p : path)
        onScreen << onSurface(p);
    return desktop_.drag(onScreen) && desktop_.park();
}

bool ProgramOnDesktop::chooseTool(Tool tool, By by)
{
    // The enum's value is the row: Tool::Ellipses clicks row 2, counted from 0. Nothing here waits
    // for the row to show as selected.
    return clickClient(Unit1Landmarks::listRowCentre(static_cast<int>(tool)), by);
}

bool ProgramOnDesktop::setRandomMode(bool on, By by)
{
    const QRect option = on ? RadioButton1 : RadioButton2;
    // The leftmost 16 pixels hold the round indicator. The label's area starts at 20 in TextAreas,
    // so its ink cannot pass for the dot.
    const QRect indicator(option.topLeft(), QSize(16, option.height()));
    if (!clickClient(indicator.center(), by))
        return false;
    QImage shot;
    if (waitFor(
            [&](const QImage& s) {
                return !ink::inkBox(s, scaled(indicator, scale_), ink::isTextInk).isEmpty();
            },
            &shot))
        return true;
    return fail(QStringLiteral("\"%1\" did not get checked").arg(on ? "Ano" : "Ne"));
}

QImage ProgramOnDesktop::surfaceOnceDrawnAt(QPoint surfacePoint, int timeoutMs)
{
    QImage shot;
    // The result is ignored because a timeout still leaves the last picture to return. The point
    // is scaled within the cropped surface: (10, 5) at scale 2 looks at pixel (20, 10).
    waitFor([&](const QImage& s) { return ink::isDrawnAt(surfaceOf(s), surfacePoint * scale_); },
            &shot, timeoutMs);
    return surfaceOf(shot);
}

bool ProgramOnDesktop::waitUntilColourDialogHasKeyboard()
{
    // Each try refreshes windows_, so the message below tells a dialog without the keyboard from
    // none at all.
    if (waitUntil([&] { return findWindows() && windows_.hasDialog && windows_.dialog.focused; }))
        return true;
    return fail(windows_.hasDialog ? "the colour dialog never got the keyboard"
                                   : "the colour dialog never showed");
}

bool ProgramOnDesktop::waitUntilColourDialogCloses(const QString& closedBy)
{
    // A failed lookup does not count as closed: the windows must be found, without the dialog.
    if (waitUntil([&] { return findWindows() && !windows_.hasDialog; }))
        return true;
    return fail(QStringLiteral("the colour dialog stayed open after %1").arg(closedBy));
}
