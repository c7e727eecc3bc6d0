// SPDX-License-Identifier: MIT
#include "MutterDesktop.h"

#include "ChildProcess.h"
#include "Unit1Layout.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Where the drawing surface lies in the main window's client.
constexpr QPoint SurfaceInClientTopLeft{Unit1Layout::Image1.Left, Unit1Layout::Image1.Top};
constexpr QSize SurfaceInClientSize{Unit1Layout::Image1.Width, Unit1Layout::Image1.Height};

// How long a frame of the cast must have stood before it counts as the screen.
constexpr qint64 SettledUs = 30000;

// How long mutter must have been idle, beyond two readings' time, before an
// event is sent, for its idle time to show that it handled the event; and
// how long it may take to.
constexpr qint64 QuietUs = 3000;
constexpr qint64 HandledWithinUs = 5000000;

const QString RemoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString ScreenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString DisplayConfig = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString IdleMonitor = QStringLiteral("org.gnome.Mutter.IdleMonitor");

// The linux input codes of the buttons, by X's numbering.
int buttonCode(int button)
{
    switch (button) {
    case 1:
        return 272; // BTN_LEFT
    case 2:
        return 274; // BTN_MIDDLE
    case 3:
        return 273; // BTN_RIGHT
    }
    return -1;
}

qint64 monotonicUs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A session bus that starts nothing on demand: a client asking for a portal
// or the accessibility bus must not leave a daemon of its own behind.
QString busConfig(const QString& socket)
{
    return QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                          "Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig>\n"
                          "  <type>session</type>\n"
                          "  <listen>unix:path=%1</listen>\n"
                          "  <auth>EXTERNAL</auth>\n"
                          "  <policy context=\"default\">\n"
                          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                          "    <allow eavesdrop=\"true\"/>\n"
                          "    <allow own=\"*\"/>\n"
                          "  </policy>\n"
                          "</busconfig>\n")
        .arg(socket);
}

bool waitForPath(const QString& path, QProcess& owner, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(path)) {
        if (waited.elapsed() > timeoutMs || owner.state() == QProcess::NotRunning)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

// ApplyMonitorsConfig's a(iiduba(ssa{sv})).
struct MonitorChoice {
    QString connector, mode;
    QVariantMap properties;
};
struct LogicalMonitor {
    int x = 0, y = 0;
    double scale = 1;
    uint transform = 0;
    bool primary = true;
    QList<MonitorChoice> monitors;
};
Q_DECLARE_METATYPE(MonitorChoice)
Q_DECLARE_METATYPE(LogicalMonitor)

QDBusArgument& operator<<(QDBusArgument& out, const MonitorChoice& m)
{
    out.beginStructure();
    out << m.connector << m.mode << m.properties;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, MonitorChoice& m)
{
    in.beginStructure();
    in >> m.connector >> m.mode >> m.properties;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const LogicalMonitor& m)
{
    out.beginStructure();
    out << m.x << m.y << m.scale << m.transform << m.primary << m.monitors;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, LogicalMonitor& m)
{
    in.beginStructure();
    in >> m.x >> m.y >> m.scale >> m.transform >> m.primary >> m.monitors;
    in.endStructure();
    return in;
}

// Catches the pipewire node of the stream mutter has started to cast.
class StreamNodeCatcher : public QObject {
    Q_OBJECT
public:
    quint32 node = 0;
    bool seen = false;
public slots:
    void added(uint id)
    {
        node = id;
        seen = true;
    }
};

MutterDesktop::~MutterDesktop()
{
    stopVideo();
    closeSessions();
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
    for (QProcess* process : {&mutter_, &wireplumber_, &pipewire_, &bus_})
        stopChild(*process);
}

bool MutterDesktop::startProcess(QProcess& process, const QString& program,
                                 const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "PIPEWIRE_REMOTE"})
        env.remove(variable);
    env.insert("XDG_RUNTIME_DIR", runtime_);
    if (!busAddress_.isEmpty())
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
    // mutter asks the GPU-less renderer for nothing but software GL.
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted())
        return fail(program + " did not start: " + process.errorString());
    return true;
}

bool MutterDesktop::startProcesses(QSize screen)
{
    if (!root_.isValid())
        return fail("no temporary folder");
    runtime_ = root_.filePath("runtime");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QDir().mkdir(runtime_) || !QFile::setPermissions(runtime_, ownerOnly))
        return fail("cannot make the runtime folder");

    const QString busSocket = QDir(runtime_).filePath("bus");
    const QString config = root_.filePath("session.conf");
    QFile configFile(config);
    if (!configFile.open(QIODevice::WriteOnly)
        || configFile.write(busConfig(busSocket).toUtf8()) < 0)
        return fail("cannot write the bus's configuration");
    configFile.close();
    bus_.setProcessChannelMode(QProcess::SeparateChannels);
    bus_.start("dbus-daemon", {"--nofork", "--nopidfile", "--config-file=" + config,
                               "--print-address=1"});
    if (!bus_.waitForStarted())
        return fail("dbus-daemon did not start: " + bus_.errorString());
    QElapsedTimer waited;
    waited.start();
    while (!bus_.canReadLine()) {
        if (waited.elapsed() > 10000 || bus_.state() == QProcess::NotRunning)
            return fail("dbus-daemon gave no address: "
                        + QString::fromLocal8Bit(bus_.readAllStandardError()));
        bus_.waitForReadyRead(100);
    }
    busAddress_ = QString::fromLocal8Bit(bus_.readLine()).trimmed();

    if (!startProcess(pipewire_, "pipewire", {}))
        return false;
    if (!waitForPath(QDir(runtime_).filePath("pipewire-0"), pipewire_, 10000))
        return fail("pipewire opened no socket:\n" + log());
    if (!startProcess(wireplumber_, "wireplumber", {}))
        return false;

    // Two virtual monitors, one enabled at a time: the screen itself, and
    // one of twice its pixels for scale 2. mutter offers a scale only where
    // the logical screen stays large enough, and a virtual monitor has one
    // mode for life; switching monitors keeps the compositor, and so the
    // program, running through a change of scale.
    QElapsedTimer starting;
    starting.start();
    const QString display = QStringLiteral("wayland-0");
    if (!startProcess(mutter_, "mutter",
                      {"--headless", "--wayland", "--no-x11", "--wayland-display", display,
                       "--virtual-monitor",
                       QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()),
                       "--virtual-monitor",
                       QStringLiteral("%1x%2").arg(screen.width() * 2).arg(screen.height() * 2)}))
        return false;
    if (!waitForPath(QDir(runtime_).filePath(display), mutter_, 20000))
        return fail("mutter opened no Wayland socket:\n" + log());

    connectionName_ = QStringLiteral("kreslivo-mutter-%1").arg(quintptr(this));
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress_, connectionName_);
    if (!bus.isConnected())
        return fail("cannot connect to the private bus: " + bus.lastError().message());
    while (!bus.interface()->isServiceRegistered(RemoteDesktop)) {
        if (starting.elapsed() > 20000 || mutter_.state() == QProcess::NotRunning)
            return fail("mutter never offered remote input:\n" + log());
        QTest::qWait(20);
    }
    compositorStartMs_ = starting.elapsed();
    return true;
}

bool MutterDesktop::start(QSize screen, int scale)
{
    if (scale != 1 && scale != 2)
        return fail(QStringLiteral("scale %1 is not offered").arg(scale));
    if (scale_ == 0) {
        qDBusRegisterMetaType<MonitorChoice>();
        qDBusRegisterMetaType<LogicalMonitor>();
        qDBusRegisterMetaType<QList<MonitorChoice>>();
        qDBusRegisterMetaType<QList<LogicalMonitor>>();
        screen_ = screen;
        if (!startProcesses(screen))
            return false;
    } else if (screen != screen_) {
        return fail("the screen's size is set at the first start");
    } else if (scale == scale_) {
        return true;
    }
    stopVideo();
    closeSessions();
    if (!applyScale(scale) || !openSessions() || !startVideo(scale))
        return false;
    scale_ = scale;
    origin_ = {};
    lastSurface_.reset();
    // mutter makes its virtual devices at their first event and only then
    // tells the clients of them: without these, a client started now would
    // miss its first click and first key.
    return moveTo({screen_.width() - 1, screen_.height() - 1}) && keysym(0xffe1, true)
        && keysym(0xffe1, false);
}

bool MutterDesktop::applyScale(int scale)
{
    const auto monitorAt = [&](int monitorScale, QPoint at, bool primary) {
        const QSize device = screen_ * monitorScale;
        LogicalMonitor monitor;
        monitor.x = at.x();
        monitor.y = at.y();
        monitor.scale = monitorScale;
        monitor.primary = primary;
        monitor.monitors << MonitorChoice{monitorScale == 1 ? "Meta-0" : "Meta-1",
                                          QStringLiteral("%1x%2@60.000")
                                              .arg(device.width())
                                              .arg(device.height()),
                                          {}};
        return monitor;
    };
    const auto apply = [&](const QList<LogicalMonitor>& monitors) {
        QVariantList state;
        if (!call("/org/gnome/Mutter/DisplayConfig", DisplayConfig, "GetCurrentState", {}, &state,
                  DisplayConfig))
            return false;
        const uint serial = state.value(0).toUInt();
        const uint temporary = 1;
        return call("/org/gnome/Mutter/DisplayConfig", DisplayConfig, "ApplyMonitorsConfig",
                    {serial, temporary, QVariant::fromValue(monitors), QVariantMap()}, nullptr,
                    DisplayConfig);
    };
    // Switched in one step: with both monitors on for a moment (so that the
    // clients never see a desktop without an output) Qt 6.4 kept drawing at
    // scale 1 and mutter enlarged it. In one step Qt says, once, that it
    // makes up a screen for the moment between.
    return apply({monitorAt(scale, {0, 0}, true)});
}

bool MutterDesktop::call(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& args, QVariantList* reply, const QString& service)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    const QDBusMessage answer
        = QDBusConnection(connectionName_).call(message, QDBus::Block, 10000);
    if (answer.type() != QDBusMessage::ReplyMessage)
        return fail(QStringLiteral("%1.%2 failed: %3 %4")
                        .arg(interface, method, answer.errorName(), answer.errorMessage()));
    if (reply)
        *reply = answer.arguments();
    return true;
}

bool MutterDesktop::openSessions()
{
    QVariantList reply;
    if (!call("/org/gnome/Mutter/RemoteDesktop", RemoteDesktop, "CreateSession", {}, &reply))
        return false;
    remoteSession_ = reply.value(0).value<QDBusObjectPath>().path();
    const QString remoteInterface = RemoteDesktop + ".Session";
    if (!call(remoteSession_, "org.freedesktop.DBus.Properties", "Get",
              {remoteInterface, QStringLiteral("SessionId")}, &reply))
        return false;
    const QString sessionId = reply.value(0).value<QDBusVariant>().variant().toString();

    QVariantMap castOptions{{"remote-desktop-session-id", sessionId}};
    if (!call("/org/gnome/Mutter/ScreenCast", ScreenCast, "CreateSession", {castOptions}, &reply,
              ScreenCast))
        return false;
    castSession_ = reply.value(0).value<QDBusObjectPath>().path();
    // The cursor stays out of the picture, like a hardware cursor would.
    QVariantMap recordOptions{{"cursor-mode", QVariant::fromValue(uint(0))}};
    if (!call(castSession_, ScreenCast + ".Session", "RecordMonitor", {QString(), recordOptions},
              &reply, ScreenCast))
        return false;
    stream_ = reply.value(0).value<QDBusObjectPath>().path();

    StreamNodeCatcher catcher;
    QDBusConnection bus(connectionName_);
    if (!bus.connect(ScreenCast, stream_, ScreenCast + ".Stream", "PipeWireStreamAdded",
                     &catcher, SLOT(added(uint))))
        return fail("cannot listen to the screen cast stream");
    const bool started = call(remoteSession_, remoteInterface, "Start", {});
    QElapsedTimer waited;
    waited.start();
    while (started && !catcher.seen && waited.elapsed() < 10000)
        QTest::qWait(10);
    bus.disconnect(ScreenCast, stream_, ScreenCast + ".Stream", "PipeWireStreamAdded", &catcher,
                   SLOT(added(uint)));
    if (!started)
        return false;
    if (!catcher.seen)
        return fail("mutter started no pipewire stream:\n" + log());
    node_ = catcher.node;
    return true;
}

void MutterDesktop::closeSessions()
{
    // Stopping the remote desktop session ends the screen cast tied to it.
    if (!remoteSession_.isEmpty() && QDBusConnection(connectionName_).isConnected())
        call(remoteSession_, RemoteDesktop + ".Session", "Stop", {});
    remoteSession_.clear();
    castSession_.clear();
    stream_.clear();
}

bool MutterDesktop::startVideo(int scale)
{
    const QSize device = screen_ * scale;
    const QString fifo = QDir(runtime_).filePath(QStringLiteral("frames-%1").arg(++videoRuns_));
    if (mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        return fail("cannot make the frames' pipe");
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return fail("cannot open the frames' pipe");
    {
        std::lock_guard<std::mutex> hold(frameLock_);
        frameSize_ = device;
    }
    reader_ = std::thread(&MutterDesktop::readFrames, this, fd,
                          qsizetype(device.width()) * device.height() * 3);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_);
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
    video_.setProcessEnvironment(env);
    video_.setStandardOutputFile(fifo);
    video_.setProcessChannelMode(QProcess::SeparateChannels);
    video_.start("gst-launch-1.0",
                 {"-q", "pipewiresrc", QStringLiteral("path=%1").arg(node_), "always-copy=true",
                  "!", "videoconvert", "!",
                  QStringLiteral("video/x-raw,format=RGB,width=%1,height=%2")
                      .arg(device.width())
                      .arg(device.height()),
                  "!", "fdsink", "fd=1", "sync=false"});
    if (!video_.waitForStarted())
        return fail("gst-launch-1.0 did not start: " + video_.errorString());
    return true;
}

void MutterDesktop::stopVideo()
{
    stopReading_ = true;
    stopChild(video_);
    if (reader_.joinable())
        reader_.join();
    stopReading_ = false;
    std::lock_guard<std::mutex> hold(frameLock_);
    frame_.clear();
    frames_ = 0;
}

void MutterDesktop::readFrames(int fd, qsizetype frameBytes)
{
    QByteArray pending;
    pending.reserve(frameBytes * 2);
    char chunk[1 << 16];
    while (!stopReading_) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n == 0) {
            // No writer yet, or it has gone: both only end with stopReading_.
            QThread::msleep(10);
            continue;
        }
        if (n < 0)
            break;
        pending.append(chunk, n);
        if (pending.size() >= frameBytes) {
            const qsizetype whole = pending.size() / frameBytes;
            std::lock_guard<std::mutex> hold(frameLock_);
            frame_ = pending.mid((whole - 1) * frameBytes, frameBytes);
            frameAtUs_ = monotonicUs();
            frames_ += whole;
            pending.remove(0, whole * frameBytes);
        }
    }
    ::close(fd);
}

QString MutterDesktop::log()
{
    log_ += mutter_.readAll();
    pipewireLog_ += pipewire_.readAll() + wireplumber_.readAll();
    QString said = QString::fromLocal8Bit(log_);
    if (!pipewireLog_.isEmpty())
        said += "\n--- pipewire and wireplumber:\n"
            + QString::fromLocal8Bit(pipewireLog_.right(2000));
    return said;
}

QProcessEnvironment MutterDesktop::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.insert("XDG_RUNTIME_DIR", runtime_);
    env.insert("WAYLAND_DISPLAY", "wayland-0");
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
    return env;
}

std::optional<MutterDesktop::IdleReading> MutterDesktop::readIdleTime()
{
    IdleReading reading;
    reading.askedUs = monotonicUs();
    QVariantList reply;
    if (!call("/org/gnome/Mutter/IdleMonitor/Core", IdleMonitor, "GetIdletime", {}, &reply,
              IdleMonitor))
        return std::nullopt;
    reading.answeredUs = monotonicUs();
    reading.idleMs = reply.value(0).toLongLong();
    return reading;
}

// mutter's idle time restarts when it handles an input event, virtual or
// not, in the same thread that hands events to the clients; the remote
// desktop call itself only queues the event for its input thread. Idle time
// is whole milliseconds on the same monotonic clock as ours. A reading of t
// ms asked at `asked` and answered at `answered` puts mutter's last event
// in (asked - t - 1 ms, answered - t ms]. So an event is proved handled
// when a reading after it puts the last event later than a reading before
// it could: one that mutter answered while it had been idle for longer than
// a reading takes. Neither how fast mutter handles the event nor how slowly
// its answers come matters, only that some reading comes back in time.
bool MutterDesktop::input(const QString& method, const QVariantList& args, const QString& event)
{
    if (remoteSession_.isEmpty())
        return fail("the desktop has not started");
    QElapsedTimer waited;
    waited.start();
    std::optional<IdleReading> before;
    for (;;) {
        before = readIdleTime();
        if (!before)
            return false;
        const qint64 took = before->answeredUs - before->askedUs;
        if (before->idleMs * 1000 >= QuietUs + 2 * took)
            break;
        if (waited.elapsed() > 5000)
            return fail(QStringLiteral("mutter was never idle for %1 ms before %2 in 5 s: it "
                                       "last said %3 ms, in a reading of %4 ms")
                            .arg((QuietUs + 2 * took) / 1000)
                            .arg(event)
                            .arg(before->idleMs)
                            .arg(took / 1000.0));
        QThread::usleep(std::max<qint64>(200, QuietUs + 2 * took - before->idleMs * 1000));
    }
    const qint64 lastBeforeUs = before->answeredUs - before->idleMs * 1000;
    const qint64 sentUs = monotonicUs();
    if (!call(remoteSession_, RemoteDesktop + ".Session", method, args))
        return false;
    int readings = 0;
    std::optional<IdleReading> after;
    while (monotonicUs() - sentUs < HandledWithinUs) {
        after = readIdleTime();
        if (!after)
            return false;
        ++readings;
        if (after->askedUs - (after->idleMs + 1) * 1000 > lastBeforeUs)
            return true;
        QThread::usleep(200);
    }
    return fail(QStringLiteral("mutter did not handle %1 within %2 s: idle %3 ms before it "
                               "(read in %4 ms), and in the last of %5 readings after it, %6 ms "
                               "after sending, idle %7 ms (read in %8 ms)")
                    .arg(event)
                    .arg(HandledWithinUs / 1000000)
                    .arg(before->idleMs)
                    .arg((before->answeredUs - before->askedUs) / 1000.0)
                    .arg(readings)
                    .arg(after ? (after->askedUs - sentUs) / 1000 : 0)
                    .arg(after ? after->idleMs : -1)
                    .arg(after ? (after->answeredUs - after->askedUs) / 1000.0 : 0));
}

bool MutterDesktop::moveTo(QPoint p)
{
    return input("NotifyPointerMotionAbsolute",
                 {stream_, double(p.x() * scale_ + origin_.x()),
                  double(p.y() * scale_ + origin_.y())},
                 QStringLiteral("a pointer move to %1,%2").arg(p.x()).arg(p.y()));
}

bool MutterDesktop::press(int button)
{
    const int code = buttonCode(button);
    if (code < 0)
        return fail(QStringLiteral("no button %1").arg(button));
    if (!input("NotifyPointerButton", {code, true},
               QStringLiteral("a press of button %1").arg(button)))
        return false;
    heldButtons_.insert(button);
    return true;
}

bool MutterDesktop::release(int button)
{
    const int code = buttonCode(button);
    if (code < 0)
        return fail(QStringLiteral("no button %1").arg(button));
    heldButtons_.remove(button);
    return input("NotifyPointerButton", {code, false},
                 QStringLiteral("a release of button %1").arg(button));
}

bool MutterDesktop::drag(const QList<QPoint>& path, int button)
{
    // Each move waits until mutter has handled it, so no two fall into one
    // frame, where mutter would keep the last of them only.
    return Desktop::drag(path, button);
}

bool MutterDesktop::park()
{
    // The screen cast leaves the cursor out, so anywhere clear of the
    // windows will do: the bottom right corner, where nothing is placed.
    return moveTo({screen_.width() - 1, screen_.height() - 1});
}

bool MutterDesktop::keysym(quint32 sym, bool pressed)
{
    const QString event = QStringLiteral("the %1 of keysym 0x%2")
                              .arg(pressed ? "press" : "release")
                              .arg(sym, 0, 16);
    if (!pressed)
        heldKeys_.remove(sym);
    if (!input("NotifyKeyboardKeysym", {sym, pressed}, event))
        return false;
    if (pressed)
        heldKeys_.insert(sym);
    return true;
}

bool MutterDesktop::letGo()
{
    bool done = true;
    for (quint32 sym : QSet<quint32>(heldKeys_))
        done = keysym(sym, false) && done;
    for (int button : QSet<int>(heldButtons_))
        done = release(button) && done;
    return done;
}

namespace {

// The X keysyms the tests name.
std::optional<quint32> keysymNamed(const QString& name)
{
    static const QHash<QString, quint32> named{
        {"escape", 0xff1b}, {"return", 0xff0d}, {"tab", 0xff09},   {"backspace", 0xff08},
        {"alt", 0xffe9},    {"shift", 0xffe1},  {"ctrl", 0xffe3},  {"control", 0xffe3},
        {"super", 0xffeb},  {"space", 0x20},    {"delete", 0xffff}};
    const QString lower = name.toLower();
    if (named.contains(lower))
        return named[lower];
    if (lower.size() >= 2 && lower[0] == 'f') {
        bool ok = false;
        const int n = lower.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12)
            return 0xffbe + quint32(n - 1);
    }
    if (name.size() == 1 && name[0].unicode() < 0x100)
        return name[0].unicode();
    return std::nullopt;
}

} // namespace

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
        const quint32 sym = c.unicode() < 0x100 ? c.unicode() : 0x01000000 + c.unicode();
        if (!keysym(sym, true) || !keysym(sym, false))
            return false;
    }
    return true;
}

QImage MutterDesktop::screen()
{
    // The cast sends a frame when mutter paints, some milliseconds after the
    // change; a frame that has stood for a while is what the screen shows.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(frameLock_);
            const bool settled = !frame_.isEmpty() && monotonicUs() - frameAtUs_ >= SettledUs;
            if (settled || (!frame_.isEmpty() && waited.elapsed() > 1000)) {
                const QImage rgb(reinterpret_cast<const uchar*>(frame_.constData()),
                                 frameSize_.width(), frameSize_.height(),
                                 frameSize_.width() * 3, QImage::Format_RGB888);
                return rgb.convertToFormat(QImage::Format_RGB32);
            }
        }
        if (waited.elapsed() > 10000 || video_.state() == QProcess::NotRunning) {
            fail("the screen cast sent no frame: "
                 + QString::fromLocal8Bit(video_.readAllStandardError()));
            return {};
        }
        QThread::msleep(5);
    }
}

QImage MutterDesktop::grab(const QRect& area)
{
    const QImage whole = screen();
    if (whole.isNull())
        return {};
    return whole.copy(QRect(area.topLeft() * scale_ + origin_, area.size() * scale_));
}

namespace {

// Qt draws the decorations itself (mutter draws none for Wayland clients,
// and Debian's Qt has only its "bradient" plugin): borders and title bar in
// the window's own face colour, the same for every window, so a window is
// found by that colour and by what it holds. The sizes are Qt's, in logical
// pixels, measured from screenshots.
const QRgb Face = qRgb(239, 239, 239);
constexpr int BorderWidth = 3;
constexpr int TitleBarHeight = 30;
// Title bar buttons' centres from the frame's right edge and top.
constexpr QPoint CloseFromTopRight{-17, 15};
constexpr QPoint MaximiseFromTopRight{-39, 15};
// Where a press on the title bar moves the window: between the icon and the
// title, away from both.
constexpr QPoint MoveFromTopLeft{60, 15};
// The close button's cross, drawn black on the window with the keyboard and
// grey on the others.
constexpr QRect CloseGlyphFromTopRight{-22, 8, 15, 14};

class Screen {
public:
    explicit Screen(const QImage& image)
        : image_(image)
    {
    }
    bool face(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < image_.width() && y < image_.height()
            && (reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x] | 0xFF000000) == Face;
    }
    const QImage& image() const { return image_; }

private:
    const QImage& image_;
};

// How much of the ring `gap` pixels outside `r` is bare window face: around
// the drawing surface all of it, less what another window covers.
double faceAround(const Screen& screen, const QRect& r, int gap)
{
    const QRect ring = r.adjusted(-gap, -gap, gap, gap);
    int face = 0, all = 0;
    for (int x = ring.left(); x <= ring.right(); ++x) {
        face += screen.face(x, ring.top()) + screen.face(x, ring.bottom());
        all += 2;
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        face += screen.face(ring.left(), y) + screen.face(ring.right(), y);
        all += 2;
    }
    return double(face) / all;
}

// The drawing surface: the one rectangle of its size framed by the face
// colour. Strokes stay inside it, and a dialog covers a corner at most, so
// either its top left or its bottom right corner shows.
std::optional<QRect> findSurface(const Screen& screen, QSize size)
{
    const QImage& image = screen.image();
    QSet<quint64> tried;
    std::optional<QRect> best;
    double bestScore = 0.6;
    const auto consider = [&](QPoint topLeft) {
        const quint64 key = (quint64(quint32(topLeft.x())) << 32) | quint32(topLeft.y());
        if (tried.contains(key))
            return;
        tried.insert(key);
        const QRect r(topLeft, size);
        const double score = faceAround(screen, r, 1);
        if (score > bestScore) {
            bestScore = score;
            best = r;
        }
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (screen.face(x, y))
                continue;
            if (screen.face(x - 1, y) && screen.face(x, y - 1) && screen.face(x - 1, y - 1))
                consider({x, y});
            if (screen.face(x + 1, y) && screen.face(x, y + 1) && screen.face(x + 1, y + 1))
                consider(QPoint(x, y) - QPoint(size.width() - 1, size.height() - 1));
        }
    return best;
}

// Extends from `from` in steps of `step` while the face colour lasts; the
// last point on it.
QPoint lastFace(const Screen& screen, QPoint from, QPoint step)
{
    QPoint p = from;
    while (screen.face(p.x() + step.x(), p.y() + step.y()))
        p += step;
    return p;
}

// The pixels of the close button's cross darker than `below` (the sum of
// red, green and blue): Qt's title bar around it is the face colour, the
// cross black on the window with the keyboard and grey on the others.
int closeGlyphPixels(const Screen& screen, const QRect& frame, int scale, int below)
{
    const QRect glyph(frame.right() + 1 + CloseGlyphFromTopRight.x() * scale,
                      frame.top() + CloseGlyphFromTopRight.y() * scale,
                      CloseGlyphFromTopRight.width() * scale,
                      CloseGlyphFromTopRight.height() * scale);
    const QRect r = glyph & screen.image().rect();
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = screen.image().pixel(x, y);
            dark += qRed(c) + qGreen(c) + qBlue(c) < below ? 1 : 0;
        }
    return dark;
}

bool closeGlyphShows(const Screen& screen, const QRect& frame, int scale)
{
    return closeGlyphPixels(screen, frame, scale, 500) >= 10 * scale;
}

bool closeGlyphIsBlack(const Screen& screen, const QRect& frame, int scale)
{
    return closeGlyphPixels(screen, frame, scale, 200) > 0;
}

QRect logical(const QRect& device, int scale, QPoint origin)
{
    return QRect((device.topLeft() - origin) / scale, device.size() / scale);
}

} // namespace

bool MutterDesktop::findWindows(qint64 pid, ProgramWindows* windows)
{
    // mutter alone (without GNOME Shell) lists no windows over D-Bus, and
    // its Wayland clients see no one else's; the program's are the only ones
    // on this private screen, so `pid` picks nothing out.
    Q_UNUSED(pid);
    const QImage shot = screen();
    if (shot.isNull())
        return false;
    const Screen on(shot);
    const int s = scale_;
    const QSize surfaceSize = QSize(SurfaceInClientSize) * s;
    std::optional<QRect> surface = findSurface(on, surfaceSize);
    // The window's title bar must still be where it was, left of where the
    // dialog would cover it.
    const auto titleBarShows = [&](const QRect& r) {
        const QPoint bar = r.topLeft() - SurfaceInClientTopLeft * s - QPoint(0, 5 * s);
        for (int dx = 0; dx < 8 * s; ++dx)
            if (!on.face(bar.x() + dx, bar.y()))
                return false;
        return true;
    };
    if (!surface && lastSurface_ && lastSurface_->size() == surfaceSize
        && titleBarShows(*lastSurface_))
        surface = lastSurface_;
    if (!surface)
        return fail("no drawing surface on the screen");
    lastSurface_ = surface;

    DesktopWindow main;
    const QPoint clientTopLeft = surface->topLeft() - SurfaceInClientTopLeft * s;
    const QPoint frameTopLeft = clientTopLeft - QPoint(BorderWidth, TitleBarHeight) * s;
    // The right border, along a row of the client above the surface, and
    // down it to the bottom border.
    const QPoint right
        = lastFace(on, {surface->right() + 1 + s, clientTopLeft.y() + 4 * s}, {1, 0});
    // The border's outer column ends short of the corner; the client's bare
    // strip right of the surface runs down to the bottom border.
    const QPoint bottom = lastFace(on, {surface->right() + 4 * s, surface->bottom() + 1}, {0, 1});
    const QRect frame(frameTopLeft, QPoint(right.x(), bottom.y()));
    // mutter may put a window at an odd pixel of a doubled screen.
    origin_ = QPoint(surface->x() % s, surface->y() % s);
    main.frame = logical(frame, s, origin_);
    main.client = main.frame.adjusted(BorderWidth, TitleBarHeight, -BorderWidth, -BorderWidth);
    main.focused = closeGlyphIsBlack(on, frame, s);

    // Another decorated window: a top left corner with the left border going
    // down the title bar's height and the title bar's top edge going right.
    windows->hasDialog = false;
    QRect dialogFrame;
    for (int y = 0; y + TitleBarHeight * s < shot.height() && dialogFrame.isNull(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const int row = y + BorderWidth * s;
            if (!on.face(x, row) || on.face(x - 1, row) || QPoint(x, y) == frame.topLeft())
                continue;
            if (!on.face(x + BorderWidth * s, y) || on.face(x + BorderWidth * s, y - 1))
                continue;
            bool border = true;
            for (int dy = BorderWidth * s; dy < TitleBarHeight * s && border; ++dy)
                for (int dx = 0; dx < BorderWidth * s && border; ++dx)
                    border = on.face(x + dx, y + dy);
            if (!border)
                continue;
            const QPoint r = lastFace(on, {x, y + 5 * s}, {1, 0});
            const QPoint b = lastFace(on, {x, y + BorderWidth * s}, {0, 1});
            const QRect candidate(QPoint(x, y), QPoint(r.x(), b.y()));
            // A window's title bar ends in its close button's cross; a
            // corner among the window's own controls does not.
            if (candidate.width() < 100 * s || candidate.height() < 100 * s
                || !closeGlyphShows(on, candidate, s))
                continue;
            dialogFrame = candidate;
            break;
        }
    if (!dialogFrame.isNull()) {
        windows->hasDialog = true;
        windows->dialog.frame = logical(dialogFrame, s, origin_);
        windows->dialog.client = windows->dialog.frame.adjusted(BorderWidth, TitleBarHeight,
                                                                -BorderWidth, -BorderWidth);
        windows->dialog.focused = closeGlyphIsBlack(on, dialogFrame, s);
    }
    windows->main = main;
    return true;
}

bool MutterDesktop::close(const DesktopWindow& window)
{
    // mutter's own binding closes the window with the keyboard, as on a GNOME
    // desktop; the window must have it.
    if (!window.focused)
        return fail("mutter's close key reaches only the window with the keyboard");
    return key("alt+F4");
}

QPoint MutterDesktop::titleBarPoint(const ProgramWindows& windows, TitleBarAction action) const
{
    const QRect& frame = windows.main.frame;
    const QPoint topRight(frame.right() + 1, frame.top());
    switch (action) {
    case TitleBarAction::Move:
        return frame.topLeft() + MoveFromTopLeft;
    case TitleBarAction::Maximise:
        return topRight + MaximiseFromTopRight;
    case TitleBarAction::Close:
        return topRight + CloseFromTopRight;
    }
    return {};
}

#include "MutterDesktop.moc"
