// SPDX-License-Identifier: MIT
#include "MutterDesktop.h"

#include "QtDecoratedWindows.h"
#include "WaitUntil.h"

#include <QDir>
#include <QHash>
#include <QLineF>

namespace {

// The linux input codes of the buttons, by X's numbering.
int buttonCode(int button)
{
    // X numbers the middle button 2 and the right one 3, while the linux codes have right (273)
    // before middle (274), so 271 + button would swap the two.
    switch (button) {
    case 1:
        return 272; // BTN_LEFT
    case 2:
        return 274; // BTN_MIDDLE
    case 3:
        return 273; // BTN_RIGHT
    }
    // Tells press and release to fail before anything is sent.
    return -1;
}

} // namespace

// The cast goes first, since it reads a stream that ends with the session.
MutterDesktop::~MutterDesktop()
{
    cast_.stop();
    session_.closeSessions();
}

MutterSession::Compositor MutterDesktop::compositor() const
{
    return {QStringLiteral("mutter"), {}, {}, false, {}};
}

// The first call launches the compositor. A later one with the other scale keeps it running, and
// the program with it, and only renews the sessions and the cast; one with the same scale does
// nothing.
bool MutterDesktop::start(QSize screen, int scale)
{
    // The session gives mutter two virtual monitors, one for each of these scales, so there is
    // none to switch to for another.
    if (scale != 1 && scale != 2)
        return fail(QStringLiteral("scale %1 is not offered").arg(scale));
    // 0 means that no start has got as far as a running cast.
    if (scale_ == 0) {
        screen_ = screen;
        if (!session_.start(compositor(), screen))
            return false;
    } else if (screen != screen_) {
        return fail("the screen's size is set at the first start");
    } else if (scale == scale_) {
        return true;
    }
    // openSessions ends the old stream, so its reader has to be gone before.
    cast_.stop();
    if (!session_.openSessions(scale))
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", session_.runtime());
    env.insert("DBUS_SESSION_BUS_ADDRESS", session_.busAddress());
    // The cast is in the screen's own pixels: 1280x800 at scale 2 comes as 2560x1600. Counting
    // casts_ up gives each cast a new pipe name, because mkfifo fails on a path that exists.
    if (!cast_.start(session_.node(), screen_ * scale,
                     QDir(session_.runtime()).filePath(QStringLiteral("frames-%1").arg(++casts_)),
                     env))
        return false;
    // Must be set before the moveTo below, which multiplies by it. The other two are measured in
    // pixels of the former scale and mean nothing at the new one.
    scale_ = scale;
    origin_ = {};
    lastSurface_.reset();
    // mutter makes its virtual devices at their first event and only then
    // tells the clients of them: without these, a client started now would
    // miss its first click, first key and first touch.
    const QPoint corner(screen_.width() - 1, screen_.height() - 1);
    // Shift is the key to use here, as it types nothing by itself. The chain stops at the first
    // failure, and prepare comes last, when the devices exist.
    return moveTo(corner) && keysym(0xffe1, true) && keysym(0xffe1, false) && tap(corner)
        && prepare();
}

// Without DISPLAY the program has no X server to fall back on. The socket's name has to match the
// one MutterSession gives the compositor.
QProcessEnvironment MutterDesktop::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.insert("XDG_RUNTIME_DIR", session_.runtime());
    env.insert("WAYLAND_DISPLAY", "wayland-0");
    env.insert("DBUS_SESSION_BUS_ADDRESS", session_.busAddress());
    return env;
}

bool MutterDesktop::moveTo(QPoint p)
{
    // At scale 2 with origin_ (1,0), the point 100,50 is sent as 201,100. input returns only once
    // mutter has handled the event, so a test's steps cannot overtake one another.
    return session_.input("NotifyPointerMotionAbsolute",
                          {session_.stream(), double(p.x() * scale_ + origin_.x()),
                           double(p.y() * scale_ + origin_.y())},
                          QStringLiteral("a pointer move to %1,%2").arg(p.x()).arg(p.y()));
}

bool MutterDesktop::press(int button)
{
    const int code = buttonCode(button);
    if (code < 0)
        return fail(QStringLiteral("no button %1").arg(button));
    if (!session_.input("NotifyPointerButton", {code, true},
                        QStringLiteral("a press of button %1").arg(button)))
        return false;
    // Noted only after the press went through, so that letGo releases what is really down.
    heldButtons_.insert(button);
    return true;
}

bool MutterDesktop::release(int button)
{
    const int code = buttonCode(button);
    if (code < 0)
        return fail(QStringLiteral("no button %1").arg(button));
    // Forgotten before the event is sent: a release that fails is reported once and not tried
    // again by letGo.
    heldButtons_.remove(button);
    return session_.input("NotifyPointerButton", {code, false},
                          QStringLiteral("a release of button %1").arg(button));
}

bool MutterDesktop::park()
{
    // The screen cast leaves the cursor out, so anywhere clear of the
    // windows will do: the bottom right corner, where nothing is placed.
    return moveTo({screen_.width() - 1, screen_.height() - 1});
}

bool MutterDesktop::touchDown(int finger, QPoint p)
{
    if (!session_.input("NotifyTouchDown",
                        {session_.stream(), uint(finger), double(p.x() * scale_ + origin_.x()),
                         double(p.y() * scale_ + origin_.y())},
                        QStringLiteral("finger %1 down at %2,%3")
                            .arg(finger)
                            .arg(p.x())
                            .arg(p.y())))
        return false;
    heldFingers_.insert(finger);
    return true;
}

bool MutterDesktop::touchMove(int finger, QPoint p)
{
    return session_.input("NotifyTouchMotion",
                          {session_.stream(), uint(finger), double(p.x() * scale_ + origin_.x()),
                           double(p.y() * scale_ + origin_.y())},
                          QStringLiteral("finger %1 moved to %2,%3")
                              .arg(finger)
                              .arg(p.x())
                              .arg(p.y()));
}

bool MutterDesktop::touchUp(int finger)
{
    heldFingers_.remove(finger);
    return session_.input("NotifyTouchUp", {uint(finger)},
                          QStringLiteral("finger %1 up").arg(finger));
}

// Sends one half of a keystroke and keeps heldKeys_ in step with it: a press is added once it has
// succeeded, a release is taken out whether or not it does.
bool MutterDesktop::keysym(quint32 sym, bool pressed)
{
    const QString event = QStringLiteral("the %1 of keysym 0x%2")
                              .arg(pressed ? "press" : "release")
                              .arg(sym, 0, 16);
    if (!pressed)
        heldKeys_.remove(sym);
    if (!session_.input("NotifyKeyboardKeysym", {sym, pressed}, event))
        return false;
    if (pressed)
        heldKeys_.insert(sym);
    return true;
}

bool MutterDesktop::letGo()
{
    bool done = true;
    // The loops walk copies, because keysym, release and touchUp each remove from the set being
    // emptied. The call stands before "&& done" so that one failure does not leave the rest held
    // down.
    for (quint32 sym : QSet<quint32>(heldKeys_))
        done = keysym(sym, false) && done;
    for (int button : QSet<int>(heldButtons_))
        done = release(button) && done;
    for (int finger : QSet<int>(heldFingers_))
        done = touchUp(finger) && done;
    return done;
}

std::optional<quint32> MutterDesktop::keysymNamed(const QString& name)
{
    static const QHash<QString, quint32> named{
        {"escape", 0xff1b}, {"return", 0xff0d}, {"kp_enter", 0xff8d}, {"tab", 0xff09},
        {"backspace", 0xff08}, {"delete", 0xffff}, {"space", 0x20},   {"home", 0xff50},
        {"end", 0xff57},    {"left", 0xff51},   {"up", 0xff52},       {"right", 0xff53},
        {"down", 0xff54},   {"menu", 0xff67},   {"alt", 0xffe9},      {"shift", 0xffe1},
        {"ctrl", 0xffe3},   {"control", 0xffe3}, {"super", 0xffeb}};
    const QString lower = name.toLower();
    if (named.contains(lower))
        return named[lower];
    // "f5" gives n = 5 and 0xffbe + 4 = 0xffc2. A lone "f" is too short for this and is taken as a
    // letter below; "f13" is out of range and ends as nullopt.
    if (lower.size() >= 2 && lower[0] == 'f') {
        bool ok = false;
        const int n = lower.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12)
            return 0xffbe + quint32(n - 1);
    }
    // Printable Latin-1 characters have their own codes as keysyms. This looks at name, not lower,
    // to keep the case: "A" is 0x41 and "a" is 0x61.
    if (name.size() == 1 && name[0].unicode() < 0x100)
        return name[0].unicode();
    return std::nullopt;
}

// All names are looked up before the first press, so an unknown one leaves nothing down. Keys go
// down in the order written and up in reverse: "ctrl+a" holds ctrl around the whole of a. If an
// event fails on the way, the keys still down stay in heldKeys_ for letGo.
bool MutterDesktop::key(const QString& keys)
{
    QList<quint32> syms;
    for (const QString& name : keys.split('+')) {
        const std::optional<quint32> sym = keysymNamed(name);
        if (!sym)
            return fail("no keysym for " + name);
        syms << *sym;
    }
    for (quint32 sym : syms)
        if (!keysym(sym, true))
            return false;
    for (qsizetype i = syms.size() - 1; i >= 0; --i)
        if (!keysym(syms[i], false))
            return false;
    return true;
}

bool MutterDesktop::type(const QString& text)
{
    // mutter finds the key for a keysym in its own keymap and adds the
    // level's modifiers itself, so upper case and '#' need no Shift here.
    for (QChar c : text) {
        if (!c.isLetterOrNumber() && c != '#')
            return fail(QStringLiteral("cannot type '%1'").arg(c));
        // Above Latin-1 a keysym is the Unicode value plus 0x01000000, so U+0416 becomes
        // 0x01000416.
        const quint32 sym = c.unicode() < 0x100 ? c.unicode() : 0x01000000 + c.unicode();
        if (!keysym(sym, true) || !keysym(sym, false))
            return false;
    }
    return true;
}

QImage MutterDesktop::grab(const QRect& area)
{
    const QImage whole = screen();
    if (whole.isNull())
        return {};
    // The result is in the screen's own pixels: at scale 2 with origin_ (1,0), a 30x40 area at
    // 10,20 is cut out as 60x80 at 21,40.
    return whole.copy(QRect(area.topLeft() * scale_ + origin_, area.size() * scale_));
}

bool MutterDesktop::findWindows(qint64 pid, ProgramWindows* windows)
{
    // mutter alone (without GNOME Shell) lists no windows over D-Bus, and
    // its Wayland clients see no one else's; the program's are the only ones
    // on this private screen, so `pid` picks nothing out.
    Q_UNUSED(pid);
    const QImage shot = screen();
    if (shot.isNull())
        return false;
    const std::optional<QtDecorations::MainWindowInPicture> main
        = QtDecorations::findMainWindow(shot, scale_, lastSurface_);
    if (!main)
        return fail("no drawing surface on the screen");
    // From here on moveTo, the touches and grab add this origin_, so on a doubled screen they are
    // exact only after the window has been found.
    lastSurface_ = main->surface;
    origin_ = main->origin;
    windows->main = main->window;
    const std::optional<DesktopWindow> dialog
        = QtDecorations::findDialog(shot, scale_, origin_, main->frame);
    // Having no dialog is no failure. windows->dialog then keeps its old content, so hasDialog
    // must be read first.
    windows->hasDialog = dialog.has_value();
    if (dialog)
        windows->dialog = *dialog;
    return true;
}

bool MutterDesktop::recordFrames()
{
    cast_.record();
    return true;
}

bool MutterDesktop::dialogsInRecordedFrames(const DesktopWindow& main,
                                            QList<std::optional<QRect>>* dialogs)
{
    // findDialog works on the raw picture, so the logical frame is mapped back to its pixels, in
    // the same way as moveTo maps a point.
    const QRect mainFrame(main.frame.topLeft() * scale_ + origin_, main.frame.size() * scale_);
    // A desktop that lists its windows may say the dialog has the keyboard
    // before a frame shows it: the recording goes on until one does.
    bool shot = true;
    const bool shown = waitUntil(
        [&] {
            const QImage frame = screen();
            shot = !frame.isNull();
            // A failed grab ends the wait too, and shot then tells it apart from a dialog that
            // never came.
            return !shot || QtDecorations::findDialog(frame, scale_, origin_, mainFrame);
        },
        5000);
    if (!shot)
        return false;
    if (!shown)
        return fail("no frame showed the colour dialog in 5 s");
    QList<QImage> frames;
    if (!cast_.recorded(&frames))
        return false;
    dialogs->clear();
    for (const QImage& frame : frames) {
        // One entry for each recorded frame, in the order they came, with nullopt where no dialog
        // shows; a caller can thus follow the dialog from frame to frame.
        const std::optional<DesktopWindow> dialog
            = QtDecorations::findDialog(frame, scale_, origin_, mainFrame);
        *dialogs << (dialog ? std::optional<QRect>(dialog->frame) : std::nullopt);
    }
    return true;
}

bool MutterDesktop::close(const DesktopWindow& window)
{
    // mutter's own binding closes the window with the keyboard, as on a GNOME
    // desktop; the window must have it.
    if (!window.focused)
        return fail(name() + "'s close key reaches only the window with the keyboard");
    // F4 is looked up as 0xffbe + 3 = 0xffc1 and is pressed and released while Alt is down.
    return key("alt+F4");
}

QPoint MutterDesktop::titleBarPoint(const ProgramWindows& windows, TitleBarAction action) const
{
    return QtDecorations::titleBarPoint(windows.main.frame, action);
}
