// SPDX-License-Identifier: MIT
#include "MutterSession.h"

#include "ChildProcess.h"
#include "Desktop.h"
#include "WaitUntil.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <time.h>

namespace {

// How long mutter must have been idle, beyond two readings' time, before an
// event is sent, for its idle time to show that it handled the event; and
// how long it may take to.
constexpr qint64 QuietUs = 3000;
constexpr qint64 HandledWithinUs = 5000000;

const QString RemoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString ScreenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString DisplayConfig = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString IdleMonitor = QStringLiteral("org.gnome.Mutter.IdleMonitor");

qint64 monotonicUs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

bool waitForPath(const QString& path, QProcess& owner, int timeoutMs)
{
    return waitUntil(
               [&] {
                   return QFileInfo::exists(path) || owner.state() == QProcess::NotRunning;
               },
               timeoutMs)
        && QFileInfo::exists(path);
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

MutterSession::~MutterSession()
{
    closeSessions();
    for (QProcess* process : {&compositor_, &wireplumber_, &pipewire_})
        stopChild(*process);
    systemBus_.stop();
    bus_.stop();
}

bool MutterSession::startProcess(QProcess& process, const QString& program,
                                 const QStringList& args,
                                 const QMap<QString, QString>& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "PIPEWIRE_REMOTE"})
        env.remove(variable);
    env.insert("XDG_RUNTIME_DIR", runtime_);
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    if (systemBus_.isRunning())
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus_.address());
    // mutter asks the GPU-less renderer for nothing but software GL.
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted())
        return desktop_.fail(program + " did not start: " + process.errorString());
    return true;
}

bool MutterSession::start(const Compositor& compositor, QSize screen)
{
    qDBusRegisterMetaType<MonitorChoice>();
    qDBusRegisterMetaType<LogicalMonitor>();
    qDBusRegisterMetaType<QList<MonitorChoice>>();
    qDBusRegisterMetaType<QList<LogicalMonitor>>();
    screen_ = screen;
    compositorName_ = compositor.program;
    if (!root_.isValid())
        return desktop_.fail("no temporary folder");
    runtime_ = root_.filePath("runtime");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QDir().mkdir(runtime_) || !QFile::setPermissions(runtime_, ownerOnly))
        return desktop_.fail("cannot make the runtime folder");
    QString problem;
    if (!bus_.start(runtime_, "bus", &problem)
        || (compositor.systemBus && !systemBus_.start(runtime_, "system-bus", &problem)))
        return desktop_.fail(problem);

    if (!startProcess(pipewire_, "pipewire", {}))
        return false;
    if (!waitForPath(QDir(runtime_).filePath("pipewire-0"), pipewire_, 10000))
        return desktop_.fail("pipewire opened no socket:\n" + log());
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
    const QStringList args = QStringList{"--headless", "--wayland", "--no-x11",
                                         "--wayland-display", display, "--virtual-monitor",
                                         QStringLiteral("%1x%2").arg(screen.width()).arg(
                                             screen.height()),
                                         "--virtual-monitor",
                                         QStringLiteral("%1x%2")
                                             .arg(screen.width() * 2)
                                             .arg(screen.height() * 2)}
        + compositor.arguments;
    if (!startProcess(compositor_, compositor.program, args, compositor.environment))
        return false;
    if (!waitForPath(QDir(runtime_).filePath(display), compositor_, 20000))
        return desktop_.fail(compositorName_ + " opened no Wayland socket:\n" + log());

    const QDBusConnection bus = bus_.connection();
    QStringList services = {RemoteDesktop};
    if (!compositor.readyService.isEmpty())
        services << compositor.readyService;
    for (const QString& service : services) {
        const auto offered = [&] { return bus.interface()->isServiceRegistered(service).value(); };
        if (!waitUntil([&] { return offered() || compositor_.state() != QProcess::Running; },
                       int(std::max<qint64>(0, 20000 - starting.elapsed())))
            || !offered())
            return desktop_.fail(compositorName_ + " never offered " + service + ":\n" + log());
    }
    compositorStartMs_ = starting.elapsed();
    return true;
}

bool MutterSession::applyScale(int scale)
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

bool MutterSession::call(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& args, QVariantList* reply, const QString& service)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    const QDBusMessage answer
        = bus_.connection().call(message, QDBus::Block, 10000);
    if (answer.type() != QDBusMessage::ReplyMessage)
        return desktop_.fail(QStringLiteral("%1.%2 failed: %3 %4")
                        .arg(interface, method, answer.errorName(), answer.errorMessage()));
    if (reply)
        *reply = answer.arguments();
    return true;
}

bool MutterSession::openSessions(int scale)
{
    closeSessions();
    if (!applyScale(scale))
        return false;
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
    const QString castSession = reply.value(0).value<QDBusObjectPath>().path();
    // The cursor stays out of the picture, like a hardware cursor would.
    QVariantMap recordOptions{{"cursor-mode", QVariant::fromValue(uint(0))}};
    if (!call(castSession, ScreenCast + ".Session", "RecordMonitor", {QString(), recordOptions},
              &reply, ScreenCast))
        return false;
    stream_ = reply.value(0).value<QDBusObjectPath>().path();

    StreamNodeCatcher catcher;
    QDBusConnection bus = bus_.connection();
    if (!bus.connect(ScreenCast, stream_, ScreenCast + ".Stream", "PipeWireStreamAdded",
                     &catcher, SLOT(added(uint))))
        return desktop_.fail("cannot listen to the screen cast stream");
    const bool started = call(remoteSession_, remoteInterface, "Start", {});
    if (started)
        waitUntil([&] { return catcher.seen; }, 10000);
    bus.disconnect(ScreenCast, stream_, ScreenCast + ".Stream", "PipeWireStreamAdded", &catcher,
                   SLOT(added(uint)));
    if (!started)
        return false;
    if (!catcher.seen)
        return desktop_.fail(compositorName_ + " started no pipewire stream:\n" + log());
    node_ = catcher.node;
    return true;
}

void MutterSession::closeSessions()
{
    // Stopping the remote desktop session ends the screen cast tied to it.
    if (!remoteSession_.isEmpty() && bus_.connection().isConnected())
        call(remoteSession_, RemoteDesktop + ".Session", "Stop", {});
    remoteSession_.clear();
    stream_.clear();
}

QString MutterSession::log()
{
    log_ += compositor_.readAll();
    pipewireLog_ += pipewire_.readAll() + wireplumber_.readAll();
    QString said = QString::fromLocal8Bit(log_);
    if (!pipewireLog_.isEmpty())
        said += "\n--- pipewire and wireplumber:\n"
            + QString::fromLocal8Bit(pipewireLog_.right(2000));
    return said;
}

std::optional<MutterSession::IdleReading> MutterSession::readIdleTime()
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
bool MutterSession::input(const QString& method, const QVariantList& args, const QString& event)
{
    if (remoteSession_.isEmpty())
        return desktop_.fail("the desktop has not started");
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
            return desktop_.fail(compositorName_
                                 + QStringLiteral(" was never idle for %1 ms before %2 in 5 s: "
                                                  "it last said %3 ms, in a reading of %4 ms")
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
    return desktop_.fail(compositorName_
                         + QStringLiteral(" did not handle %1 within %2 s: idle %3 ms before it "
                                          "(read in %4 ms), and in the last of %5 readings after "
                                          "it, %6 ms after sending, idle %7 ms (read in %8 ms)")
                    .arg(event)
                    .arg(HandledWithinUs / 1000000)
                    .arg(before->idleMs)
                    .arg((before->answeredUs - before->askedUs) / 1000.0)
                    .arg(readings)
                    .arg(after ? (after->askedUs - sentUs) / 1000 : 0)
                    .arg(after ? after->idleMs : -1)
                    .arg(after ? (after->answeredUs - after->askedUs) / 1000.0 : 0));
}


#include "MutterSession.moc"
