// SPDX-License-Identifier: MIT
#include "GnomeShellDesktop.h"

#include "QtDecoratedWindows.h"
#include "Unit1Landmarks.h"
#include "Unit1Layout.h"
#include "WaitUntil.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Runs the tests on GNOME Shell, building on what MutterDesktop provides. compositor() says how
// the shell is launched, and prepare() has to claim a bus name and get the overview out of the way
// before findWindows() is of use. Window data comes from two sources joined by window id:
// Introspect supplies titles, focus and hidden state, and a script run in the shell through eval()
// supplies the frames of one process.
const QString Shell = QStringLiteral("org.gnome.Shell");
const QString Introspect = QStringLiteral("org.gnome.Shell.Introspect");
// The shell answers Introspect only to a caller that owns one of the names
// it allows: the desktop portal's is one.
const QString AllowedName = QStringLiteral("org.freedesktop.impl.portal.desktop.gnome");

struct ListedWindow {
    QString title;
    bool focused = false;
    bool hidden = false;
};

// Introspect.GetWindows's a{ta{sv}}.
QMap<quint64, ListedWindow> listedWindows(const QVariant& reply)
{
    QMap<quint64, ListedWindow> windows;
    const QDBusArgument argument = reply.value<QDBusArgument>();
    // QDBusArgument is read strictly in order, so each entry has to be opened and closed around
    // its key and value before the next can be reached.
    argument.beginMap();
    while (!argument.atEnd()) {
        quint64 id = 0;
        QVariantMap properties;
        argument.beginMapEntry();
        argument >> id >> properties;
        argument.endMapEntry();
        // A property missing from the reply becomes an empty title or false, as value() then gives
        // an invalid QVariant.
        windows[id] = {properties.value("title").toString(),
                       properties.value("has-focus").toBool(),
                       properties.value("is-hidden").toBool()};
    }
    argument.endMap();
    return windows;
}

} // namespace

MutterSession::Compositor GnomeShellDesktop::compositor() const
{
    // Without --unsafe-mode the shell refuses Eval, which both prepare() and findWindows() depend
    // on.
    return {QStringLiteral("gnome-shell"),
            {"--unsafe-mode"},
            {{"XDG_CURRENT_DESKTOP", "GNOME"},
             {"XDG_SESSION_TYPE", "wayland"},
             {"GNOME_SHELL_SESSION_MODE", "user"},
             // Settings live and die with the shell, written nowhere.
             {"GSETTINGS_BACKEND", "memory"}},
            true,
            Introspect};
}

QProcessEnvironment GnomeShellDesktop::clientEnvironment() const
{
    // The base environment comes first, so the two values below, the same as the shell's own,
    // replace any it holds.
    QProcessEnvironment env = MutterDesktop::clientEnvironment();
    env.insert("XDG_CURRENT_DESKTOP", "GNOME");
    env.insert("XDG_SESSION_TYPE", "wayland");
    return env;
}

bool GnomeShellDesktop::eval(const QString& script, QString* result)
{
    QVariantList reply;
    if (!session().call("/org/gnome/Shell", Shell, "Eval", {script}, &reply, Shell))
        return false;
    // A call that went through may still carry a failed script: Eval answers with a flag and a
    // text, which is the result as JSON if the flag is true and the error if not.
    if (!reply.value(0).toBool())
        return fail("the shell could not run " + script + ": " + reply.value(1).toString());
    *result = reply.value(1).toString();
    return true;
}

bool GnomeShellDesktop::prepare()
{
    QDBusConnection bus = session().bus();
    if (!bus.interface()->isServiceRegistered(AllowedName) && !bus.registerService(AllowedName))
        return fail("cannot own " + AllowedName + ": " + bus.lastError().message());
    // The overview comes up once the shell has started up; it is hidden
    // once it has come and gone.
    QString state;
    bool answered = true;
    const bool left = waitUntil(
        [&] {
            // Each round asks again for the overview to hide, then yields the value of the last
            // expression: "false" only when startup is over and the overview is gone. A failed
            // eval() ends the wait at once instead of using up the 20 s.
            answered = eval(
                "Main.overview.hide(); Main.layoutManager._startingUp || Main.overview.visible",
                &state);
            return !answered || state == QLatin1String("false");
        },
        20000);
    if (!answered)
        return false;
    return left || fail("the shell did not leave its overview in 20 s: " + state);
}

bool GnomeShellDesktop::findWindows(qint64 pid, ProgramWindows* windows)
{
    QVariantList reply;
    if (!session().call("/org/gnome/Shell/Introspect", Introspect, "GetWindows", {}, &reply,
                        Introspect))
        return false;
    const QMap<quint64, ListedWindow> listed = listedWindows(reply.value(0));
    // Where the shell has each of the process's windows, in the screen's
    // own pixels: their frames, which for a window that draws its own
    // decorations are what it drew.
    QString placed;
    // The process filter sits in this script because the entries read from Introspect carry no
    // process id here.
    if (!eval(QStringLiteral("global.display.list_all_windows()"
                             ".filter(w => w.get_pid() === %1).map(w => {"
                             " const r = w.get_frame_rect();"
                             " return {id: String(w.get_id()), x: r.x, y: r.y,"
                             " width: r.width, height: r.height}; })")
                  .arg(pid),
              &placed))
        return false;
    const int s = scale();
    std::optional<DesktopWindow> main, dialog;
    const QJsonArray frames = QJsonDocument::fromJson(placed.toUtf8()).array();
    for (const QJsonValue& value : frames) {
        const QJsonObject frame = value.toObject();
        // The script sends the id as text: a JSON number held as a double is exact only up to
        // 2^53, and ids are 64 bits wide.
        const quint64 id = frame["id"].toString().toULongLong();
        // The two lists are fetched one after the other, so a window opened in between may be in
        // the second alone; it is skipped.
        if (!listed.contains(id) || listed[id].hidden)
            continue;
        DesktopWindow window;
        // Converts to logical pixels: at scale 2 a frame at (200, 100) of 1600x1200 becomes (100,
        // 50) of 800x600.
        window.frame = QRect(frame["x"].toInt() / s, frame["y"].toInt() / s,
                             frame["width"].toInt() / s, frame["height"].toInt() / s);
        window.client = QtDecorations::clientOf(window.frame);
        window.focused = listed[id].focused;
        if (listed[id].title == QLatin1String(Unit1Layout::Caption)) {
            main = window;
            // Takes the position undivided, in the screen's own pixels, and for the main window
            // only.
            placedAt({frame["x"].toInt(), frame["y"].toInt()});
        }
        else if (listed[id].title == QLatin1String(Unit1Landmarks::ColourDialogTitle))
            dialog = window;
    }
    if (!main)
        return fail(QStringLiteral("the shell lists no window \"%1\" of process %2 among %3")
                        .arg(QLatin1String(Unit1Layout::Caption))
                        .arg(pid)
                        .arg(placed));
    // Written only once the main window is found, so a failure leaves the caller's struct
    // untouched. With no dialog open, its old `dialog` value stays and hasDialog has to be checked
    // first.
    windows->main = *main;
    windows->hasDialog = dialog.has_value();
    if (dialog)
        windows->dialog = *dialog;
    return true;
}
