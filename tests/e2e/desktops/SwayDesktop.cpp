// SPDX-License-Identifier: MIT
#include "SwayDesktop.h"

#include "ChildProcess.h"
#include "RunTool.h"
#include "Unit1Landmarks.h"
#include "Unit1Layout.h"
#include "WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// Where nobody, whom sway runs as under root, may go.
constexpr uid_t Nobody = 65534;

// Near the output's bottom right corner the cursor stays clear of a floating
// window, which sway puts in the middle, and of a tiled one's controls,
// which stay at its top left.
constexpr QPoint ParkedFromCorner{10, 14};

// For 1280x800 the output line reads "output HEADLESS-1 mode 1280x800 position 0,0". With the
// output at 0,0, layout positions are also positions on the screen. No scale is set here; start()
// sets it once sway runs.
QString swayConfig(QSize screen)
{
    // No Xwayland: it would take an X display of the other tests. Without
    // borders a tiled window covers the whole output.
    return QStringLiteral("xwayland disable\n"
                          "output HEADLESS-1 mode %1x%2 position 0,0\n"
                          "default_border none\n")
        .arg(screen.width())
        .arg(screen.height());
}

// Missing or non-numeric fields read as 0, so a node without the rectangle gives an empty one at
// 0,0.
QRect rectOf(const QJsonValue& value)
{
    const QJsonObject r = value.toObject();
    return QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
}

// Walks the tree depth first, a node before its children, and keeps sway's order. Once below a
// floating node, everything further down counts as floating.
void collectWindows(const QJsonObject& node, qint64 pid, bool floating, QList<SwayWindow>* found)
{
    // Nodes without a pid, such as outputs and workspaces, read as 0 here and match no real
    // process.
    if (node["pid"].toInteger() == pid) {
        const QRect outer = rectOf(node["rect"]);
        // window_rect is relative to rect: a container at (100, 50) with a window_rect at (2, 3)
        // has its surface at (102, 53).
        const QRect inner = rectOf(node["window_rect"]);
        found->append({node["id"].toInteger(), node["name"].toString(),
                       QRect(outer.topLeft() + inner.topLeft(), inner.size()), floating,
                       node["focused"].toBool(), node["urgent"].toBool()});
    }
    for (const QJsonValue& child : node["nodes"].toArray())
        collectWindows(child.toObject(), pid, floating, found);
    for (const QJsonValue& child : node["floating_nodes"].toArray())
        collectWindows(child.toObject(), pid, true, found);
}

} // namespace

SwayDesktop::~SwayDesktop()
{
    pointer_.stop();
    for (QProcess* process : {&keyboard_, &sway_})
        stopChild(*process);
}

bool SwayDesktop::start(QSize screen, int scale)
{
    if (sway_.state() != QProcess::NotRunning)
        return swaymsg({"output", "HEADLESS-1", "mode",
                        QStringLiteral("%1x%2")
                            .arg(screen.width() * scale)
                            .arg(screen.height() * scale),
                        "scale", QString::number(scale)});
    if (!root_.isValid())
        return fail("no temporary folder");
    const bool asRoot = geteuid() == 0;
    swayRuntime_ = root_.filePath("sway");
    clientRuntime_ = root_.filePath("client");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QDir().mkdir(swayRuntime_) || !QDir().mkdir(clientRuntime_)
        || !QFile::setPermissions(swayRuntime_, ownerOnly)
        || !QFile::setPermissions(clientRuntime_, ownerOnly)
        || !QFile::setPermissions(root_.path(), ownerOnly | QFileDevice::ExeGroup
                                                    | QFileDevice::ExeOther))
        return fail("cannot make the runtime folders");
    if (asRoot && chown(qPrintable(swayRuntime_), Nobody, Nobody) != 0)
        return fail("cannot hand sway's runtime folder to nobody");
    const QString config = root_.filePath("sway.conf");
    QFile configFile(config);
    if (!configFile.open(QIODevice::WriteOnly)
        || configFile.write(swayConfig(screen).toUtf8()) < 0)
        return fail("cannot write sway's configuration");
    configFile.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "I3SOCK"})
        env.remove(variable);
    env.insert("XDG_RUNTIME_DIR", swayRuntime_);
    env.insert("WLR_BACKENDS", "headless");
    env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    env.insert("WLR_RENDERER", "pixman");
    sway_.setProcessEnvironment(env);
    sway_.setProcessChannelMode(QProcess::MergedChannels);
    if (asRoot)
        sway_.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "sway", "-c",
                                config});
    else
        sway_.start("sway", {"-c", config});
    if (!sway_.waitForStarted())
        return fail("sway did not start: " + sway_.errorString());

    // sway names its sockets itself.
    const QDir folder(swayRuntime_);
    const auto opened = [&] {
        const QStringList wayland = folder.entryList({"wayland-*"}, QDir::System);
        for (const QString& name : wayland)
            if (!name.endsWith(".lock"))
                socket_ = folder.filePath(name);
        const QStringList ipc = folder.entryList({"sway-ipc.*.sock"}, QDir::System);
        if (!ipc.isEmpty())
            ipcSocket_ = folder.filePath(ipc.first());
        return !socket_.isEmpty() && !ipcSocket_.isEmpty();
    };
    if (!waitUntil([&] { return opened() || sway_.state() == QProcess::NotRunning; }, 10000)
        || !opened())
        return fail("sway opened no sockets:\n" + log());
    if (!swaymsg({"-t", "get_version"}))
        return false;

    // One keyboard kept for the whole run: each wtype adds one of its own,
    // and with no other on the seat, keys race its coming and going.
    keyboard_.setProcessEnvironment(clientEnvironment());
    keyboard_.start("wtype", {"-s", "3600000"});
    if (!keyboard_.waitForStarted())
        return fail("the virtual keyboard did not start: " + keyboard_.errorString());
    QString problem;
    if (!pointer_.start(KRESLIVO_VIRTUAL_POINTER,
                        {QString::number(screen.width()), QString::number(screen.height())},
                        clientEnvironment(), &problem))
        return fail("the pointer did not start: " + problem);
    // sway starts and takes clients even where it cannot make the shared
    // memory for its own pictures and keymaps (a root whose /dev/shm is no
    // tmpfs): then nothing shows, and every client that takes the keyboard
    // is cut off. Reading the screen back finds that out once, here.
    if (grab(QRect(0, 0, 1, 1)).isNull())
        return fail(
            QStringLiteral("sway shows nothing (%1)\nsway said:\n%2").arg(failure(), log()));
    return scale == 1 || start(screen, scale);
}

// A message sway repeats at every frame is given once, with its count.
QString SwayDesktop::log()
{
    // What sway wrote waits in the pipe until read, for a second at most:
    // a sway in trouble may keep writing.
    QElapsedTimer waited;
    waited.start();
    // Stops at the first 100 ms of silence, so a quiet sway costs little.
    while (waited.elapsed() < 1000 && sway_.waitForReadyRead(100))
        ;
    // Reading empties the pipe, so the text is gathered in swayLog_ and each call can return
    // everything since the start.
    swayLog_ += sway_.readAll();
    static const QRegularExpression time("^[0-9:.]+ ");
    QStringList lines;
    QString previous;
    int repeats = 0;
    const auto endRepeats = [&] {
        if (repeats > 0)
            lines << QStringLiteral("    (%1 more of the same)").arg(repeats);
        repeats = 0;
    };
    for (const QString& line : QString::fromLocal8Bit(swayLog_).split('\n')) {
        QString message = line;
        // The time is dropped only for the comparison; the line kept in the log still has it.
        message.remove(time);
        // Lines A, A, A, B come out as A, "(2 more of the same)", B. Empty lines are never counted
        // as repeats.
        if (!message.isEmpty() && message == previous) {
            ++repeats;
            continue;
        }
        endRepeats();
        lines << line;
        previous = message;
    }
    // A run of repeats that lasts to the end of the log has no next line to close it.
    endRepeats();
    return lines.join('\n');
}

// Useful only once start() has found the sockets. WAYLAND_DISPLAY is a full path, which the
// Wayland library takes as it is, because the socket lies in sway's runtime folder and not in the
// clients' XDG_RUNTIME_DIR.
QProcessEnvironment SwayDesktop::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("XDG_RUNTIME_DIR", clientRuntime_);
    env.insert("WAYLAND_DISPLAY", socket_);
    env.insert("SWAYSOCK", ipcSocket_);
    env.insert("QT_QPA_PLATFORM", "wayland");
    return env;
}

bool SwayDesktop::run(const QString& program, const QStringList& args, QByteArray* out)
{
    const ToolRun run = runTool(program, args, 10000, clientEnvironment());
    if (out)
        *out = run.output;
    return run.succeeded() || fail(run.failure());
}

bool SwayDesktop::swaymsg(const QStringList& args, QByteArray* reply)
{
    return run("swaymsg", args, reply);
}

QList<SwayWindow> SwayDesktop::windowsOf(qint64 pid)
{
    QByteArray tree;
    QList<SwayWindow> found;
    // If swaymsg fails, the list is empty, just as for a process without windows; the reason is
    // then in failure().
    if (swaymsg({"-t", "get_tree"}, &tree))
        collectWindows(QJsonDocument::fromJson(tree).object(), pid, false, &found);
    return found;
}

bool SwayDesktop::findWindows(qint64 pid, ProgramWindows* windows)
{
    *windows = {};
    found_ = windowsOf(pid);
    bool mainFound = false;
    for (const SwayWindow& w : found_) {
        const DesktopWindow seen{w.client, w.client, w.focused};
        if (w.title == QLatin1String(Unit1Layout::Caption)) {
            windows->main = seen;
            mainFound = true;
        } else if (w.title == QLatin1String(Unit1Landmarks::ColourDialogTitle)) {
            windows->dialog = seen;
            windows->hasDialog = true;
        }
    }
    return mainFound;
}

bool SwayDesktop::close(const DesktopWindow& window)
{
    // The window is known by its client rectangle alone, so it has to come from the latest
    // findWindows().
    for (const SwayWindow& w : found_)
        if (w.client == window.client)
            return swaymsg({QStringLiteral("[con_id=%1]").arg(w.id), "kill"});
    return fail("no such window to close");
}

bool SwayDesktop::pointer(const QStringList& commands)
{
    QString problem;
    return pointer_.send(commands, &problem) || fail("the pointer did not answer: " + problem);
}

namespace {

QString moveCommand(QPoint p)
{
    return QStringLiteral("move %1 %2").arg(p.x()).arg(p.y());
}

} // namespace

bool SwayDesktop::moveTo(QPoint p)
{
    return pointer({moveCommand(p)});
}

// A button counts as held from before its press is sent until its release
// is known to be handled: a failed batch may have left it either way.
bool SwayDesktop::press(int button)
{
    heldButtons_.insert(button);
    return pointer({"press " + QString::number(button)});
}

bool SwayDesktop::release(int button)
{
    if (!pointer({"release " + QString::number(button)}))
        return false;
    heldButtons_.remove(button);
    return true;
}

bool SwayDesktop::click(QPoint p, int button)
{
    const QString b = QString::number(button);
    heldButtons_.insert(button);
    if (!pointer({moveCommand(p), "press " + b, "release " + b}))
        return false;
    heldButtons_.remove(button);
    return true;
}

bool SwayDesktop::drag(const QList<QPoint>& path, int button)
{
    const QString b = QString::number(button);
    QStringList commands = {moveCommand(path.first()), "press " + b};
    for (QPoint p : path.mid(1))
        commands << moveCommand(p);
    commands << "release " + b;
    heldButtons_.insert(button);
    if (!pointer(commands))
        return false;
    heldButtons_.remove(button);
    return true;
}

// wtype presses and lets go of every key in one call: only buttons stay held.
bool SwayDesktop::letGo()
{
    bool done = true;
    for (int button : QSet<int>(heldButtons_))
        done = release(button) && done;
    return done;
}

bool SwayDesktop::park()
{
    QByteArray outputs;
    if (!swaymsg({"-t", "get_outputs"}, &outputs))
        return false;
    // Asked anew each time, since start() can change the output. For 1280x800 the bottom right is
    // (1279, 799), which parks the cursor at (1269, 785).
    const QRect layout = rectOf(QJsonDocument::fromJson(outputs).array().first()["rect"]);
    return moveTo(layout.bottomRight() - ParkedFromCorner);
}

bool SwayDesktop::wtype(const QStringList& args)
{
    return run("wtype", args);
}

// "alt+h": the modifiers held around the last key. wtype finds keys by
// their keysym names, and calls the Super modifier "logo".
QStringList SwayDesktop::wtypeKeyArgs(const QString& keys)
{
    QStringList modifiers = keys.split('+');
    const QString last = modifiers.takeLast();
    modifiers.replaceInStrings(QRegularExpression("^super$"), "logo");
    QStringList args;
    for (const QString& modifier : modifiers)
        args << "-M" << modifier;
    args << "-k" << last;
    for (const QString& modifier : modifiers)
        args << "-m" << modifier;
    return args;
}

bool SwayDesktop::key(const QString& keys)
{
    return wtype(wtypeKeyArgs(keys));
}

bool SwayDesktop::type(const QString& text)
{
    // The text is one argument and passes through no shell, so spaces and quotes arrive unchanged.
    return wtype({text});
}

QImage SwayDesktop::grab(const QRect& area)
{
    QByteArray ppm;
    // grim takes the area in layout pixels, for example "10,20 300x200"; at scale 2 the picture is
    // 600x400.
    const QString geometry = QStringLiteral("%1,%2 %3x%4")
                                 .arg(area.x())
                                 .arg(area.y())
                                 .arg(area.width())
                                 .arg(area.height());
    if (!run("grim", {"-t", "ppm", "-g", geometry, "-"}, &ppm))
        return {};
    // Data that cannot be decoded gives a null image, as a failed grim does, so callers have one
    // case to check. The fixed format gives every picture the same pixel layout.
    return QImage::fromData(ppm, "PPM").convertToFormat(QImage::Format_RGB32);
}

