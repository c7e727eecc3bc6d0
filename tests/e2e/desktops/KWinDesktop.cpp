// SPDX-License-Identifier: MIT
#include "KWinDesktop.h"

#include "ChildProcess.h"
#include "Unit1Landmarks.h"
#include "Unit1Layout.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QObject>

#include <linux/input-event-codes.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Where KWin's scripts report back: an object of the test's on the private
// bus, which a script calls with callDBus().
class KWinReportReceiver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kreslivo.KWinReport")

public:
    QString token;    // what the script being waited for sends with its report
    QString received; // its report
    bool arrived = false;

public slots:
    // Q_SCRIPTABLE matters: start() registers the receiver with ExportScriptableSlots, so a slot
    // without the mark would not be reachable from the bus. The two strings match the last two
    // arguments of callDBus() in the scripts.
    Q_SCRIPTABLE void report(const QString& from, const QString& text)
    {
        // A script that timed out may still answer: its report is not the
        // one waited for.
        if (from != token)
            return;
        received = text;
        arrived = true;
    }
};

namespace {

const QString KWinService = QStringLiteral("org.kde.KWin");
const QString ReportPath = QStringLiteral("/KWinReport");
// Must equal the Q_CLASSINFO of KWinReportReceiver, since that is the interface Qt exports the
// slot under and the scripts address.
const QString ReportInterface = QStringLiteral("org.kreslivo.KWinReport");
// A bare name, looked up in XDG_RUNTIME_DIR by KWin and its clients alike. As that is the test's
// own folder, it does not clash with a wayland-0 of the session the tests run in.
const QString Socket = QStringLiteral("wayland-0");

// The kernel refuses to run a binary with file capabilities where the
// bounding set lacks them (a container): the dynamic loader runs it without.
const QString KWinBinary = QStringLiteral("/usr/bin/kwin_wayland");
const QString Loader = QStringLiteral("/lib64/ld-linux-x86-64.so.2");

// Breeze, KWin's decoration here, draws a 37 pixel title bar and no side
// borders. From the frame's top right corner, in logical pixels: the middle
// of its maximise and close glyphs, measured on its screenshots (glyphs at
// x -54..-43 and -23..-14, y 13..22; each button about 30 pixels wide).
constexpr QPoint MaximiseFromTopRight{-48, 17};
constexpr QPoint CloseFromTopRight{-18, 18};
// Clear of the buttons, on the right, and of the caption, in the middle.
constexpr int MoveFromLeft = 80;

// Clear of every window the tests read, which KWin places away from the
// output's edges, and of the screen's corners, where KWin's screen edges
// may act.
constexpr QPoint ParkedFromCorner{10, 14};

// Reads [x, y, width, height]. KWin's geometry may hold fractions, so each number is rounded on
// its own: [10.6, 20, 300.2, 40] becomes 11,20 300x40. Missing elements count as 0.
QRect rectOf(const QJsonValue& value)
{
    const QJsonArray r = value.toArray();
    return QRect(qRound(r[0].toDouble()), qRound(r[1].toDouble()), qRound(r[2].toDouble()),
                 qRound(r[3].toDouble()));
}

// Names are in lower case here, so a caller must lower a name before looking it up. The table is
// built at the first call and shared from then on.
const QMap<QString, int>& keyCodes()
{
    static const QMap<QString, int> codes = [] {
        QMap<QString, int> c{
            {"escape", KEY_ESC},       {"return", KEY_ENTER},    {"kp_enter", KEY_KPENTER},
            {"tab", KEY_TAB},          {"menu", KEY_COMPOSE},
            {"space", KEY_SPACE},      {"backspace", KEY_BACKSPACE}, {"delete", KEY_DELETE},
            {"home", KEY_HOME},        {"end", KEY_END},         {"left", KEY_LEFT},
            {"right", KEY_RIGHT},      {"up", KEY_UP},           {"down", KEY_DOWN},
            {"alt", KEY_LEFTALT},      {"ctrl", KEY_LEFTCTRL},   {"control", KEY_LEFTCTRL},
            {"shift", KEY_LEFTSHIFT},  {"super", KEY_LEFTMETA},
        };
        // Evdev numbers keys by their place on the keyboard, not by the alphabet (KEY_A is 30,
        // KEY_B is 48), so a code cannot be computed from the letter.
        const int letters[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                               KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                               KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
        for (int i = 0; i < 26; ++i)
            c.insert(QString(QChar('a' + i)), letters[i]);
        // KEY_0 comes after KEY_9 in evdev's numbering, as on the keyboard, hence a table in the
        // order of the digits.
        const int digits[] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4,
                              KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
        for (int i = 0; i < 10; ++i)
            c.insert(QString(QChar('0' + i)), digits[i]);
        // The codes jump between F10 (68) and F11 (87), so these are listed too.
        const int functions[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4,  KEY_F5,  KEY_F6,
                                 KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12};
        for (int i = 0; i < 12; ++i)
            c.insert(QStringLiteral("f%1").arg(i + 1), functions[i]);
        return c;
    }();
    return codes;
}

} // namespace

// Lowers the name first, so "Return" and "return" give the same code. The -1 marks a name the
// table lacks, as no code in it is negative.
std::optional<int> KWinDesktop::keyCode(const QString& name)
{
    const int code = keyCodes().value(name.toLower(), -1);
    return code < 0 ? std::nullopt : std::optional<int>(code);
}

namespace {

// Modifiers go down in order and come up in reverse around the key. For ctrl+shift+a: down 29,
// down 42, down 30, up 30, up 42, up 29. Each key pressed is released in the same list, so nothing
// stays held.
QStringList stroke(int code, const QList<int>& modifiers)
{
    QStringList commands;
    for (int m : modifiers)
        commands << QStringLiteral("down %1").arg(m);
    commands << QStringLiteral("down %1").arg(code) << QStringLiteral("up %1").arg(code);
    // The index must be signed: without modifiers it starts at -1 and the loop is skipped.
    for (qsizetype i = modifiers.size() - 1; i >= 0; --i)
        commands << QStringLiteral("up %1").arg(modifiers[i]);
    return commands;
}

QString moveCommand(QPoint p)
{
    return QStringLiteral("move %1 %2").arg(p.x()).arg(p.y());
}

} // namespace

// Defined here, as the destructor is, because the header only declares KWinReportReceiver and
// unique_ptr needs the whole type to delete it.
KWinDesktop::KWinDesktop()
    : receiver_(std::make_unique<KWinReportReceiver>())
{
}

// KWin and the input client end before the bus they were given. root_ is the first member and so
// the last destroyed, which keeps the folder until the processes are gone.
KWinDesktop::~KWinDesktop()
{
    stopKWin();
    bus_.stop();
}

// The input client is a client of KWin's, so it ends first. Does nothing to a KWin that is not
// running, which lets start() call it the first time too.
void KWinDesktop::stopKWin()
{
    input_.stop();
    if (kwin_.state() != QProcess::NotRunning) {
        stopChild(kwin_);
        // Takes what KWin said up to its end, so that log() still has it after a restart.
        kwinLog_ += kwin_.readAll();
    }
}

// Cheap to call before each test: with the same size and scale a running KWin is kept. Otherwise
// KWin and the input client are replaced, while the runtime folder and the bus stay, so the bus
// address and the report object outlive the change of scale.
bool KWinDesktop::start(QSize screen, int scale)
{
    if (kwin_.state() == QProcess::Running && screen == screen_ && scale == scale_)
        return true;
    if (!root_.isValid())
        return fail("no temporary folder");
    // Made once, for the owner alone, as the XDG rules ask of a runtime directory.
    if (runtime_.isEmpty()) {
        runtime_ = root_.filePath("runtime");
        if (!QDir().mkdir(runtime_)
            || !QFile::setPermissions(runtime_, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner))
            return fail("cannot make the runtime folder");
    }
    // The bus must run before KWin, whose environment carries its address. The report object is
    // registered along with it, once for the life of the bus.
    if (!bus_.isRunning()) {
        QString problem;
        if (!bus_.start(runtime_, "bus", &problem))
            return fail(problem);
        kwinLog_ += "session bus: " + bus_.address().toLocal8Bit() + '\n';
        if (!bus_.connection().registerObject(ReportPath, receiver_.get(),
                                              QDBusConnection::ExportScriptableSlots))
            return fail("cannot offer the report object on the bus");
    }
    stopKWin();
    screen_ = screen;
    scale_ = scale;
    // In this order, because the input client connects to the socket that KWin makes.
    return startKWin() && startInput();
}

// Starts KWin with an environment of its own and returns once a screenshot works. Needs runtime_,
// the bus, screen_ and scale_ to be set, which start() sees to.
bool KWinDesktop::startKWin()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These point at the display of the session the tests were started from, which must not steer
    // the headless KWin.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
        env.remove(variable);
    env.insert("XDG_RUNTIME_DIR", runtime_);
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    // Without these KWin grants fake input and screenshots to no client of
    // ours.
    env.insert("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
    env.insert("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1");
    // Run through the loader, KWin would start itself anew to choose its
    // own Qt platform, and fail as the first exec did.
    env.insert("KWIN_FORCE_OWN_QPA", "1");
    // The keys the tests type are US ones, whatever the machine's setting.
    env.insert("XKB_DEFAULT_LAYOUT", "us");
    // A variant or option left from the machine would still apply to the US layout: with dvorak,
    // for example, the code of S would type an o.
    env.remove("XKB_DEFAULT_VARIANT");
    env.remove("XKB_DEFAULT_OPTIONS");
    kwin_.setProcessEnvironment(env);
    kwin_.setProcessChannelMode(QProcess::MergedChannels);

    // KWin's virtual output takes its size in logical pixels, and has
    // `--scale` times as many device pixels.
    const QStringList args = {"--virtual",
                              "--width",
                              QString::number(screen_.width()),
                              "--height",
                              QString::number(screen_.height()),
                              "--scale",
                              QString::number(scale_),
                              "--socket",
                              Socket};
    // A KWin that was killed can leave its socket file behind, and the check for readiness below
    // would take it for the new one's.
    QFile::remove(QDir(runtime_).filePath(Socket));
    QElapsedTimer started;
    started.start();
    kwin_.start(KWinBinary, args);
    // A refused exec shows here as a failure to start. The second attempt gives the loader the
    // binary as its first argument, followed by the same options.
    if (!kwin_.waitForStarted()) {
        kwin_.start(Loader, QStringList{KWinBinary} + args);
        if (!kwin_.waitForStarted())
            return fail("KWin did not start: " + kwin_.errorString());
    }
    // KWin is ready for the tests once it takes screenshots: by then it has
    // its socket, its output and its D-Bus services.
    const bool ready = waitUntil(
        [&] {
            // Ends the wait at once when KWin has died, instead of using up the 15 seconds. The
            // state is therefore tested again after the wait.
            if (kwin_.state() != QProcess::Running)
                return true;
            // Both are quick to ask, and a grab may take up to 10 seconds to fail, so it is tried
            // only when they hold.
            if (!QFileInfo::exists(QDir(runtime_).filePath(Socket))
                || !bus_.connection().interface()->isServiceRegistered(KWinService))
                return false;
            return !grab(QRect(0, 0, 1, 1)).isNull();
        },
        15000);
    if (!ready || kwin_.state() != QProcess::Running)
        return fail(QStringLiteral("KWin did not become ready (%1)\nKWin said:\n%2")
                        .arg(failure(), log()));
    kwinLog_ += QStringLiteral("ready after %1 ms at scale %2\n")
                    .arg(started.elapsed())
                    .arg(scale_)
                    .toLocal8Bit();
    return true;
}

// The client gets the environment the program gets, so both find the same KWin by WAYLAND_DISPLAY
// and XDG_RUNTIME_DIR.
bool KWinDesktop::startInput()
{
    QString problem;
    return input_.start(KRESLIVO_KWIN_FAKE_INPUT, {}, clientEnvironment(), &problem)
        || fail("the input client did not start: " + problem);
}

// Reading empties the process's buffer, so new output is added to kwinLog_ and each call returns
// the whole log so far.
QString KWinDesktop::log()
{
    if (kwin_.state() != QProcess::NotRunning)
        kwinLog_ += kwin_.readAll();
    return QString::fromLocal8Bit(kwinLog_);
}

// DISPLAY is removed and Qt's platform set, so that the program cannot end up on an X server of
// the machine. The values depend on start() having made the folder and the bus.
QProcessEnvironment KWinDesktop::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.insert("WAYLAND_DISPLAY", Socket);
    env.insert("XDG_RUNTIME_DIR", runtime_);
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    return env;
}

// Sends the commands as one batch with one confirmation. Callers put what belongs together into a
// single call, so that a key or drag is not left half done between calls.
bool KWinDesktop::input(const QStringList& commands)
{
    // The client answers once a round trip after the events has come back:
    // KWin has handled them by then.
    QString problem;
    return input_.send(commands, &problem)
        || fail(QStringLiteral("KWin did not confirm %1 event(s) from \"%2\" on: %3")
                    .arg(commands.size())
                    .arg(commands.value(0), problem));
}

bool KWinDesktop::moveTo(QPoint p)
{
    return input({moveCommand(p)});
}

// Noted before it is sent: if the confirmation fails, the button may still be down in KWin, and
// letGo() then releases it.
bool KWinDesktop::press(int button)
{
    heldButtons_.insert(button);
    return input({QStringLiteral("press %1").arg(button)});
}

bool KWinDesktop::release(int button)
{
    heldButtons_.remove(button);
    return input({QStringLiteral("release %1").arg(button)});
}

// The finger's number ties its later moves and its release to this touch. It is noted as held
// before sending, as press() does for a button.
bool KWinDesktop::touchDown(int finger, QPoint p)
{
    heldFingers_.insert(finger);
    return input({QStringLiteral("touchdown %1 %2 %3").arg(finger).arg(p.x()).arg(p.y())});
}

bool KWinDesktop::touchMove(int finger, QPoint p)
{
    return input({QStringLiteral("touchmove %1 %2 %3").arg(finger).arg(p.x()).arg(p.y())});
}

bool KWinDesktop::touchUp(int finger)
{
    heldFingers_.remove(finger);
    return input({QStringLiteral("touchup %1").arg(finger)});
}

bool KWinDesktop::letGo()
{
    // Keys go down and up in one write to the input client, and so does a
    // drag's button: only a press or a finger of its own stays held.
    QStringList commands;
    for (int button : std::as_const(heldButtons_))
        commands << QStringLiteral("release %1").arg(button);
    for (int finger : std::as_const(heldFingers_))
        commands << QStringLiteral("touchup %1").arg(finger);
    // Forgotten before sending, so a second letGo() does not repeat the releases, even if this one
    // fails.
    heldButtons_.clear();
    heldFingers_.clear();
    // With nothing held the input client is not asked at all, and the result is true.
    return commands.isEmpty() || input(commands);
}

// For the points A, B, C it sends: move A, press, move B, move C, release. A single point is thus
// a click. Since the button goes down and up within one batch, heldButtons_ is left alone.
bool KWinDesktop::drag(const QList<QPoint>& path, int button)
{
    if (path.isEmpty())
        return fail("a drag needs at least one point");
    QStringList commands = {moveCommand(path.first()), QStringLiteral("press %1").arg(button)};
    for (QPoint p : path.mid(1))
        commands << moveCommand(p);
    commands << QStringLiteral("release %1").arg(button);
    return input(commands);
}

// On a 1280x800 screen this is 1270,786.
bool KWinDesktop::park()
{
    return moveTo(QPoint(screen_.width(), screen_.height()) - ParkedFromCorner);
}

// All but the last name are modifiers, looked up in the same table as keys. "alt+h" gives down 56,
// down 35, up 35, up 56. Every name is resolved before anything is sent, so an unknown one leaves
// KWin untouched.
bool KWinDesktop::key(const QString& keys)
{
    const QStringList names = keys.split('+');
    QList<int> modifiers;
    for (const QString& name : names.mid(0, names.size() - 1)) {
        const std::optional<int> code = keyCode(name);
        if (!code)
            return fail("no such modifier: " + name);
        modifiers << *code;
    }
    const std::optional<int> code = keyCode(names.last());
    if (!code)
        return fail("no such key: " + names.last());
    return input(stroke(*code, modifiers));
}

// Takes ASCII letters, digits, spaces and '#'. The strokes are gathered first and sent together,
// so text with a character it refuses is not typed in part.
bool KWinDesktop::type(const QString& text)
{
    QStringList commands;
    for (QChar c : text) {
        QList<int> modifiers;
        QString name;
        // On the US layout that startKWin() sets, '#' is Shift and 3.
        if (c == '#') {
            modifiers << KEY_LEFTSHIFT;
            name = "3";
        } else if (c.isUpper()) {
            modifiers << KEY_LEFTSHIFT;
            name = c.toLower();
        } else {
            name = c;
        }
        const int code = c == ' ' ? int(KEY_SPACE) : keyCodes().value(name, -1);
        // The limit of 127 is needed besides the table: the Kelvin sign (U+212A) is an upper case
        // letter whose lower case is a plain k, and would otherwise be typed as K.
        if (code < 0 || !(c.isLetterOrNumber() || c == '#' || c == ' ') || c.unicode() > 127)
            return fail(QStringLiteral("cannot type '%1'").arg(c));
        commands << stroke(code, modifiers);
    }
    return input(commands);
}

// Hands KWin the write end of a pipe and reads the picture from the other end while waiting for
// the D-Bus answer. `area` is in logical pixels and the image in device pixels: at scale 2, 100x50
// gives 200x100. A null image means failure. It turns the event loop, so other slots may run
// meanwhile.
QImage KWinDesktop::grab(const QRect& area)
{
    if (!bus_.isRunning())
        return fail("no desktop"), QImage();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return fail("no pipe for the screenshot"), QImage();
    // Only the read end is non-blocking: the draining loop below then stops when the pipe is
    // empty, instead of hanging there.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    QDBusMessage call = QDBusMessage::createMethodCall(
        KWinService, "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea");
    const QVariantMap options{{"native-resolution", true}, {"include-cursor", false}};
    call << area.x() << area.y() << uint(area.width()) << uint(area.height()) << options
         << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
    // Asynchronous, because a blocking call would leave the pipe unread until the answer came, and
    // KWin may need room in it before that.
    QDBusPendingCall pending = bus_.connection().asyncCall(call, 10000);
    // The message holds a duplicate of the write end, made by QDBusUnixFileDescriptor. This and
    // the close below give up the copies held here.
    call = QDBusMessage();
    ::close(fds[1]);

    // KWin writes the picture while, or after, it answers: the answer tells
    // how much to read, and the pipe is read until then, so that KWin never
    // waits on a full pipe.
    QByteArray data;
    // Stays -1 until the answer has told the size, so the loop goes on even if bytes come first.
    qsizetype expected = -1;
    QVariantMap results;
    QElapsedTimer waited;
    waited.start();
    QString problem;
    while (expected < 0 || data.size() < expected) {
        if (waited.elapsed() > 10000) {
            problem = "the screenshot timed out";
            break;
        }
        pollfd readable{fds[0], POLLIN, 0};
        // Waits at most 10 ms, so the answer is looked for often even when no bytes come. Its
        // result is not needed, as read() tells whether there is data.
        poll(&readable, 1, 10);
        char buffer[65536];
        for (;;) {
            // Zero (the end) and -1 (nothing there now) both leave the inner loop. Whether the
            // picture is whole is decided by its size alone.
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0) {
                data.append(buffer, n);
                continue;
            }
            break;
        }
        // Lets Qt take in the D-Bus answer, on which pending.isFinished() depends.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (expected < 0 && pending.isFinished()) {
            QDBusPendingReply<QVariantMap> reply = pending;
            if (reply.isError()) {
                problem = "KWin took no screenshot: " + reply.error().message();
                break;
            }
            results = reply.value();
            // Stride times height, as rows may be padded: 5120 bytes by 800 rows is 4096000, far
            // more than a pipe holds. Widened before multiplying. Keys missing from the answer
            // count as 0 and end in the error below.
            expected = qsizetype(results["stride"].toUInt()) * results["height"].toUInt();
            if (expected <= 0) {
                problem = "KWin described no picture";
                break;
            }
        }
    }
    ::close(fds[0]);
    if (!problem.isEmpty())
        return fail(problem), QImage();
    const QImage image(reinterpret_cast<const uchar*>(data.constData()),
                       int(results["width"].toUInt()), int(results["height"].toUInt()),
                       qsizetype(results["stride"].toUInt()),
                       QImage::Format(results["format"].toUInt()));
    return image.convertToFormat(QImage::Format_RGB32);
}

// Writes the script to a file, has KWin load and run it, and waits for its report. `*reported` is
// set only on success. The count in the name gives each run its own plugin, file and token.
bool KWinDesktop::runScript(const QString& source, QString* reported)
{
    const QString plugin = QStringLiteral("kreslivo%1").arg(++scripts_);
    const QString token = plugin;
    const QString path = root_.filePath(plugin + ".js");
    QFile file(path);
    // The script calls back to the test's unique name on the bus (such as :1.5), known only at run
    // time. The copy is needed because replace() changes the string in place.
    const QByteArray text = QString(source)
                                .replace("%SERVICE%", bus_.connection().baseService())
                                .replace("%TOKEN%", token)
                                .toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return fail("cannot write the script");
    file.close();

    // Set before the script runs: with the earlier token this report would be dropped, and with
    // arrived still true the wait would end at once with old text.
    receiver_->token = token;
    receiver_->arrived = false;
    QDBusMessage load = bus_.connection().call(
        QDBusMessage::createMethodCall(KWinService, "/Scripting", "org.kde.kwin.Scripting",
                                       "loadScript")
        << path << plugin);
    if (load.type() != QDBusMessage::ReplyMessage || load.arguments().isEmpty())
        return fail("KWin did not load the script: " + load.errorMessage());
    const int id = load.arguments().first().toInt();
    if (id < 0)
        return fail("KWin refused the script");
    // KWin 5, as here, names a script's object by its number; later KWins
    // name it under /Scripting (not tried on this machine).
    QDBusMessage run;
    // With id 3 this tries /3, then /Scripting/Script3, and stops at the first that answers
    // without an error.
    for (const QString& object : {QStringLiteral("/%1").arg(id),
                                  QStringLiteral("/Scripting/Script%1").arg(id)}) {
        run = bus_.connection().call(
            QDBusMessage::createMethodCall(KWinService, object, "org.kde.kwin.Script", "run"));
        if (run.type() == QDBusMessage::ReplyMessage)
            break;
    }
    const bool ran = run.type() == QDBusMessage::ReplyMessage;
    // The report comes as a call on the bus, apart from the reply to run, so a successful run does
    // not mean that it is here yet. A script that did not run is not waited for.
    const bool arrived = ran && waitUntil([&] { return receiver_->arrived; }, 5000);
    // Unloaded whether or not it reported, so that scripts do not pile up in a KWin that serves
    // many tests.
    bus_.connection().call(QDBusMessage::createMethodCall(KWinService, "/Scripting",
                                                          "org.kde.kwin.Scripting",
                                                          "unloadScript")
                           << plugin);
    QFile::remove(path);
    if (!ran)
        return fail("KWin did not run the script: " + run.errorMessage());
    if (!arrived)
        return fail("the script never reported; KWin said:\n" + log().right(1500));
    *reported = receiver_->received;
    return true;
}

bool KWinDesktop::findWindows(qint64 pid, ProgramWindows* windows)
{
    // arg() fills the numbered markers and leaves %SERVICE% and %TOKEN% for runScript(). The list
    // travels as one JSON string, since report() takes text.
    const QString script = QStringLiteral(R"((function() {
    var found = [];
    var clients = workspace.clientList();
    for (var i = 0; i < clients.length; ++i) {
        var c = clients[i];
        if (c.pid != %1)
            continue;
        // KWin 5 tells no client geometry to scripts; there the surface's,
        // the buffer's, is the client: Qt draws no decoration of its own
        // where KWin draws them.
        var f = c.frameGeometry, g = c.clientGeometry || c.bufferGeometry;
        found.push({caption: c.caption, frame: [f.x, f.y, f.width, f.height],
                    client: [g.x, g.y, g.width, g.height], active: c.active,
                    minimized: c.minimized || c.hidden});
    }
    callDBus("%SERVICE%", "%2", "%3", "report", "%TOKEN%", JSON.stringify(found));
})();
)")
                               .arg(pid)
                               .arg(ReportPath, ReportInterface);
    QString reported;
    if (!runScript(script, &reported))
        return false;
    *windows = ProgramWindows();
    bool main = false;
    for (const QJsonValue& value : QJsonDocument::fromJson(reported.toUtf8()).array()) {
        const QJsonObject w = value.toObject();
        // Windows not on show are left out, so a minimised main window counts as missing.
        if (w["minimized"].toBool())
            continue;
        // For example, a frame of 100,100 800x637 with the client at 100,137 800x600: the 37 rows
        // between the tops are the title bar. A client equal to its frame passes the check below
        // as well.
        const DesktopWindow window{rectOf(w["client"]), rectOf(w["frame"]),
                                   w["active"].toBool()};
        // A buffer reaching past the frame would hold decorations or shadows
        // of the client's own, and the widgets would not start at its top
        // left.
        if (!window.frame.contains(window.client))
            return fail("KWin's client lies outside its frame: " + reported);
        // Windows are told apart by caption alone. Others of the process are passed over, and of
        // two with the same caption the later in KWin's list counts.
        const QString caption = w["caption"].toString();
        if (caption == QLatin1String(Unit1Layout::Caption)) {
            windows->main = window;
            main = true;
        } else if (caption == QLatin1String(Unit1Landmarks::ColourDialogTitle)) {
            windows->dialog = window;
            windows->hasDialog = true;
        }
    }
    // The dialog is optional, the main window is not. By now *windows has been overwritten, so the
    // caller must not use it after a false.
    if (!main)
        return fail("KWin shows no main window of process " + QString::number(pid) + ": "
                    + reported);
    return true;
}

// DesktopWindow has no identifier, so the window is found again by its frame, rounded in the
// script because findWindows() rounded it. The frame must be a current one: a window moved or
// resized since then is not matched.
bool KWinDesktop::close(const DesktopWindow& window)
{
    const QRect f = window.frame;
    const QString script = QStringLiteral(R"((function() {
    var closed = 0;
    var clients = workspace.clientList();
    for (var i = 0; i < clients.length; ++i) {
        var g = clients[i].frameGeometry;
        if (Math.round(g.x) == %1 && Math.round(g.y) == %2
            && Math.round(g.width) == %3 && Math.round(g.height) == %4) {
            clients[i].closeWindow();
            ++closed;
        }
    }
    callDBus("%SERVICE%", "%5", "%6", "report", "%TOKEN%", String(closed));
})();
)")
                               .arg(f.x())
                               .arg(f.y())
                               .arg(f.width())
                               .arg(f.height())
                               .arg(ReportPath, ReportInterface);
    QString closed;
    if (!runScript(script, &closed))
        return false;
    // "0" means that no window has this frame any more. With "2" or more, several shared it and
    // were all asked to close.
    if (closed != "1")
        return fail(QStringLiteral("%1 windows of KWin's had the frame %2,%3 %4x%5")
                        .arg(closed)
                        .arg(f.x())
                        .arg(f.y())
                        .arg(f.width())
                        .arg(f.height()));
    return true;
}

// Works on the main window only. With its frame at 100,100 800x637 and its client's top at 137,
// Move gives 180,118, Maximise 852,117 and Close 882,118.
QPoint KWinDesktop::titleBarPoint(const ProgramWindows& windows, TitleBarAction action) const
{
    const DesktopWindow& w = windows.main;
    const int barMiddle = (w.frame.top() + w.client.top()) / 2;
    // Not QRect::right(), which is left + width - 1: the offsets were measured from the edge just
    // past the last column.
    const QPoint topRight(w.frame.left() + w.frame.width(), w.frame.top());
    switch (action) {
    case TitleBarAction::Move:
        return {w.frame.left() + MoveFromLeft, barMiddle};
    case TitleBarAction::Maximise:
        return topRight + MaximiseFromTopRight;
    case TitleBarAction::Close:
        return topRight + CloseFromTopRight;
    }
    return {};
}

#include "KWinDesktop.moc"
