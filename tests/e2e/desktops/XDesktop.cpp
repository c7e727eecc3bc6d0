// SPDX-License-Identifier: MIT
#include "XDesktop.h"

#include "RunTool.h"
#include "Unit1Landmarks.h"
#include "Unit1Layout.h"
#include "WaitUntil.h"

#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XDesktop::XDesktop(const QString& manager) : manager_(manager) {}

XDesktop::~XDesktop()
{
    if (display_)
        XCloseDisplay(display_);
}

QString XDesktop::name() const
{
    if (manager_ == QLatin1String("none"))
        return QStringLiteral("x");
    // "mutter" is GNOME's own Wayland desktop.
    if (manager_ == QLatin1String("mutter"))
        return QStringLiteral("mutter_x11");
    return manager_;
}

// The server and its manager run already; a scale is the program's own.
bool XDesktop::start(QSize screen, int scale)
{
    if (!display_)
        display_ = XOpenDisplay(nullptr);
    if (!display_ || !x_.isOpen())
        return fail("cannot connect to the X server: is DISPLAY set?");
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor))
        return fail("the X server has no XTest");
    const QSize size(DisplayWidth(display_, DefaultScreen(display_)),
                     DisplayHeight(display_, DefaultScreen(display_)));
    if (size.width() < screen.width() * scale || size.height() < screen.height() * scale)
        return fail(QStringLiteral("the X screen is %1x%2, too small for %3x%4 at scale %5")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(screen.width())
                        .arg(screen.height())
                        .arg(scale));
    scale_ = scale;
    origin_ = {};
    screen_ = screen;
    return true;
}

QProcessEnvironment XDesktop::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    if (scale_ != 1)
        env.insert("QT_SCALE_FACTOR", QString::number(scale_));
    else
        env.remove("QT_SCALE_FACTOR");
    return env;
}

QRect XDesktop::logical(const QRect& onServer) const
{
    return QRect((onServer.topLeft() - origin_) / scale_, onServer.size() / scale_);
}

QPoint XDesktop::onServer(QPoint p) const
{
    return p * scale_ + origin_;
}

bool XDesktop::findWindows(qint64 pid, ProgramWindows* windows)
{
    QString ids;
    // The fields are named, or xdotool would say that it searches all three.
    if (!xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "--class",
                  "--classname", ""},
                 &ids))
        return false;
    *windows = {};
    found_.clear();
    bool mainFound = false;
    const xcb_window_t focus = x_.inputFocus();
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        const xcb_window_t window = id.toUInt();
        const QString title = QString::fromUtf8(x_.property(window, "_NET_WM_NAME"));
        const QMargins frame = x_.frameExtents(window);
        // A manager moves the window into its frame after the window shows.
        if (title.isEmpty() || (manager_ != QLatin1String("none") && frame.isNull()))
            continue;
        const QRect client = x_.clientRect(window);
        if (title == QLatin1String(Unit1Layout::Caption))
            origin_ = QPoint(client.x() % scale_, client.y() % scale_);
        const DesktopWindow seen{logical(client), logical(client + frame), focus == window};
        found_.insert(window, seen.client);
        if (title == QLatin1String(Unit1Layout::Caption)) {
            windows->main = seen;
            mainFound = true;
        } else if (title == QLatin1String(Unit1Landmarks::ColourDialogTitle)) {
            windows->dialog = seen;
            windows->hasDialog = true;
        }
    }
    return mainFound;
}

bool XDesktop::sync()
{
    XSync(display_, False);
    return true;
}

bool XDesktop::moveTo(QPoint p)
{
    XTestFakeMotionEvent(display_, -1, onServer(p).x(), onServer(p).y(), CurrentTime);
    return sync();
}

// A manager that focuses windows on a click holds the pointer still on each
// press until it has looked at it (openbox does); what comes meanwhile may
// be lost. No event tells when it lets go, so the press is given time.
bool XDesktop::press(int button)
{
    XTestFakeButtonEvent(display_, unsigned(button), True, CurrentTime);
    sync();
    QTest::qWait(50);
    return true;
}

// A manager may act on a release on one of its buttons only if the pointer
// is still there when it asks the server where the pointer is (xfwm4 does):
// the release is given time before a move takes the pointer away.
bool XDesktop::release(int button)
{
    XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
    sync();
    QTest::qWait(50);
    return true;
}

// The moves go out together and the server takes them in order: one round
// trip for the whole burst.
bool XDesktop::drag(const QList<QPoint>& path, int button)
{
    if (path.isEmpty())
        return fail("a drag needs at least one point");
    XTestFakeMotionEvent(display_, -1, onServer(path.first()).x(), onServer(path.first()).y(),
                         CurrentTime);
    if (!press(button))
        return false;
    for (qsizetype i = 1; i < path.size(); ++i)
        XTestFakeMotionEvent(display_, -1, onServer(path[i]).x(), onServer(path[i]).y(),
                             CurrentTime);
    XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
    return sync();
}

// The server draws no cursor into its pictures.
bool XDesktop::park()
{
    return moveTo({screen_.width() - 1, screen_.height() - 1});
}

bool XDesktop::key(const QString& keys)
{
    return xdotool({"key", keys});
}

bool XDesktop::type(const QString& text)
{
    return xdotool({"type", text});
}

// The server knows what is held, whoever pressed it: a button of a press or
// drag cut short, and a key of an xdotool stopped at its time limit between
// its press and its release.
bool XDesktop::letGo()
{
    if (!display_)
        return true;
    Window root, child;
    int rootX, rootY, x, y;
    unsigned int buttons = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y,
                  &buttons);
    for (unsigned int button = 1; button <= 5; ++button)
        if (buttons & (Button1Mask << (button - 1)))
            XTestFakeButtonEvent(display_, button, False, CurrentTime);
    char keys[32];
    XQueryKeymap(display_, keys);
    for (unsigned int code = 0; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8)))
            XTestFakeKeyEvent(display_, code, False, CurrentTime);
    return sync();
}

QImage XDesktop::grab(const QRect& area)
{
    const QImage shot = x_.grab(QRect(onServer(area.topLeft()), area.size() * scale_));
    if (shot.isNull())
        fail(QStringLiteral("cannot read the screen at %1,%2")
                 .arg(area.x())
                 .arg(area.y()));
    return shot;
}

xcb_window_t XDesktop::windowId(const DesktopWindow& window) const
{
    return found_.key(window.client, XCB_NONE);
}

int XDesktop::shownWindows(qint64 pid)
{
    // A search that finds nothing fails quietly, and counts none.
    const ToolRun run = runTool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid),
                                            "--name", "--class", "--classname", ""},
                                5000);
    if (!run.finished || !run.errors.isEmpty()) {
        fail(run.failure());
        return -1;
    }
    return int(QString::fromUtf8(run.output).split('\n', Qt::SkipEmptyParts).size());
}

bool XDesktop::waitUntilShownWindows(qint64 pid, int count)
{
    int shown = -1;
    waitUntil(
        [&] {
            shown = shownWindows(pid);
            return shown == count || shown < 0;
        },
        5000);
    if (shown == count)
        return true;
    if (shown < 0)
        return false;
    return fail(QStringLiteral("%1 windows of the program on the screen, not %2").arg(shown).arg(count));
}

bool XDesktop::setMapped(const DesktopWindow& window, bool mapped)
{
    const xcb_window_t id = windowId(window);
    if (id == XCB_NONE)
        return fail("no such window to map or unmap");
    return xdotool({mapped ? "windowmap" : "windowunmap", "--sync", QString::number(id)});
}

bool XDesktop::resize(const DesktopWindow& window, QSize size)
{
    const xcb_window_t id = windowId(window);
    if (id == XCB_NONE)
        return fail("no such window to resize");
    return xdotool({"windowsize", QString::number(id), QString::number(size.width() * scale_),
                    QString::number(size.height() * scale_)});
}

// What a manager's close button sends; with no manager, nothing else would.
bool XDesktop::close(const DesktopWindow& window)
{
    const xcb_window_t id = windowId(window);
    if (id == XCB_NONE)
        return fail("no such window to close");
    x_.askToClose(id);
    return true;
}

namespace {

// Where each manager's default theme puts its buttons, measured from its
// screenshots: the buttons' middles this far left of the frame's right edge,
// and this far below its top. metacity's and mutter's default layout has
// no maximise button (0).
struct TitleBarButtons {
    const char* manager;
    int closeFromRight;
    int maximiseFromRight;
    int fromTop;
};
constexpr TitleBarButtons TitleBars[] = {
    {"openbox", 11, 27, 10},  {"xfwm4", 15, 39, 16}, {"fluxbox", 10, 27, 10},
    {"icewm", 17, 42, 15},    {"metacity", 23, 0, 22}, {"mutter", 18, 0, 18},
    {"kwin_x11", 20, 55, 19},
};

const TitleBarButtons* titleBarOf(const QString& manager)
{
    for (const TitleBarButtons& bar : TitleBars)
        if (manager == QLatin1String(bar.manager))
            return &bar;
    return nullptr;
}

} // namespace

QPoint XDesktop::titleBarPoint(const ProgramWindows& windows, TitleBarAction action) const
{
    const TitleBarButtons* bar = titleBarOf(manager_);
    if (!bar)
        return {};
    const DesktopWindow& w = windows.main;
    const int rightEdge = w.frame.x() + w.frame.width();
    switch (action) {
    case TitleBarAction::Move:
        return {w.frame.center().x(), (w.frame.top() + w.client.top()) / 2};
    case TitleBarAction::Maximise:
        if (bar->maximiseFromRight == 0)
            return {};
        return {rightEdge - bar->maximiseFromRight, w.frame.top() + bar->fromTop};
    case TitleBarAction::Close:
        return {rightEdge - bar->closeFromRight, w.frame.top() + bar->fromTop};
    }
    return {};
}

QString XDesktop::whyNoTitleBarPoint(TitleBarAction action) const
{
    if (manager_ == QLatin1String("none"))
        return QStringLiteral("with no window manager nothing draws a title bar");
    if (action == TitleBarAction::Maximise)
        return QStringLiteral("%1's default title bar has no maximise button").arg(manager_);
    return {};
}

// Seen with xdotool: a click on the window activates it, and kwin_x11
// gives it the keyboard although its dialog is transient for it and modal.
QString XDesktop::blockedWindowMayKeepTheKeyboard() const
{
    if (manager_ == QLatin1String("kwin_x11"))
        return QStringLiteral("kwin_x11 activates a clicked window and gives it the keyboard "
                              "even while its modal dialog is open");
    return {};
}

// Measured in whole runs of the X scenarios on 2 cores: the program's loop
// idle with its timer running, mutter went on showing the box of a window
// started in place of a killed one unchanged for 10 s, through a hover and
// a click.
QString XDesktop::restartedWindowMayLag() const
{
    if (manager_ == QLatin1String("mutter"))
        return QStringLiteral("mutter on X may go on showing a restarted program's first frame "
                              "for seconds");
    return {};
}

// fluxbox starts a move only once the pointer has gone this far; the first
// step of a drag in ten (12 and 8 pixels) is lost.
int XDesktop::titleBarDragThreshold() const
{
    return manager_ == QLatin1String("fluxbox") ? 20 : 0;
}

// A search that finds nothing ends with 1 and says nothing; any other
// failure says why.
bool XDesktop::xdotool(const QStringList& args, QString* output)
{
    const ToolRun run = runTool("xdotool", args, 5000);
    if (!run.finished || !run.errors.isEmpty())
        return fail(run.failure());
    if (output)
        *output = QString::fromUtf8(run.output);
    return true;
}
