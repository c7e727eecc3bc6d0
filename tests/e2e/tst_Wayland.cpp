// SPDX-License-Identifier: MIT
// The program on a Wayland desktop: a headless weston (pixman renderer, its
// own socket and runtime folder) with the program on it natively, through
// Qt's Wayland plugin, and once more as an X client of weston's Xwayland.
// Weston's headless backend has no input devices, so this only looks: the
// program starts, stays up, shows its whole window, and says nothing.

#include "OwnHome.h"
#include "desktops/ProgramLayout.h"
#include "desktops/ProgramRun.h"
#include "SurfaceInk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// How long the program must keep running to count as staying up.
constexpr int StaysUpMs = 2000;

// The drawing surface in a screenshot: the rows that hold a run of white
// exactly as wide as the surface, at one left edge. Null if there is none.
QRect findSurface(const QImage& screen)
{
    const int width = SurfaceInClient.width();
    QRect found;
    for (int y = 0; y < screen.height(); ++y) {
        int run = 0;
        for (int x = 0; x <= screen.width(); ++x) {
            const bool white = x < screen.width() && ink::rgbAt(screen, {x, y}) == ink::White;
            if (white) {
                ++run;
                continue;
            }
            if (run == width) {
                const QRect row(x - width, y, width, 1);
                if (found.isNull())
                    found = row;
                else if (row.left() == found.left())
                    found = found.united(row);
            }
            run = 0;
        }
    }
    return found;
}

// What of the window is missing from `screen`, or an empty string.
QString missingFromWindow(const QImage& screen)
{
    const QRect surface = findSurface(screen);
    if (surface.size() != SurfaceInClient.size())
        return QStringLiteral("no white %1x%2 surface on the screen (found %3x%4)")
            .arg(SurfaceInClient.width())
            .arg(SurfaceInClient.height())
            .arg(surface.width())
            .arg(surface.height());
    const QPoint client = surface.topLeft() - SurfaceInClient.topLeft();
    for (const TextArea& area : TextAreas)
        if (ink::inkBox(screen, area.rect.translated(client) & screen.rect(), ink::isTextInk)
                .isEmpty())
            return QStringLiteral("no \"%1\" where the surface puts it").arg(area.name);
    return {};
}

} // namespace

class Wayland : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowShowsWhole_data();
    void windowShowsWhole();

private:
    bool startWeston(bool xwayland);
    QString xwaylandDisplay();
    QImage screenshot();
    QString westonLog();

    OwnHome home_;
    QTemporaryDir runtime_; // weston's socket and the program's runtime folder
    QTemporaryDir shots_;
    QProcess weston_;
    QProcess program_;
    QTemporaryDir configHome_;
};

const char* const Socket = "kreslivo-test";

void Wayland::initTestCase()
{
    QVERIFY2(
        !qEnvironmentVariableIsEmpty("KRESLIVO_BINARY"), "KRESLIVO_BINARY must name the program");
    for (const char* tool : {"weston", "weston-screenshooter"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
            qPrintable(QStringLiteral("%1 is missing: scripts/install-deps --tests installs it")
                           .arg(tool)));
    QVERIFY2(home_.enter(), "cannot make the test's home and XDG folders");
    QVERIFY(runtime_.isValid() && shots_.isValid() && configHome_.isValid());
    // Wayland clients refuse a runtime folder others may read.
    QVERIFY(QFile::setPermissions(
        runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void Wayland::cleanup()
{
    if (QTest::currentTestFailed())
        qInfo("weston said:\n%s", qPrintable(westonLog()));
    for (QProcess* process : {&program_, &weston_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }
}

// Weston logs to a file beside its socket; the screenshooter is allowed only
// with --debug.
bool Wayland::startWeston(bool xwayland)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    weston_.setProcessEnvironment(env);
    QStringList args = {"--backend=headless-backend.so", "--use-pixman",
        QStringLiteral("--socket=%1").arg(Socket), "--width=1280", "--height=1024", "--idle-time=0",
        "--debug", "--log=" + runtime_.filePath("weston.log")};
    if (xwayland)
        args << "--xwayland";
    QFile::remove(runtime_.filePath("weston.log"));
    weston_.start("weston", args);
    if (!weston_.waitForStarted())
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo(runtime_.filePath(Socket)).exists()) {
        if (waited.elapsed() > 10000 || weston_.state() == QProcess::NotRunning)
            return false;
        QTest::qWait(50);
    }
    return true;
}

QString Wayland::westonLog()
{
    QFile log(runtime_.filePath("weston.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Weston starts its X server on a display it picks and says which.
QString Wayland::xwaylandDisplay()
{
    const QRegularExpression said("xserver listening on display (:\\d+)");
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        const QRegularExpressionMatch match = said.match(westonLog());
        if (match.hasMatch())
            return match.captured(1);
        QTest::qWait(50);
    }
    return {};
}

// The whole output, as weston's screenshooter writes it into its working
// folder; null on failure.
QImage Wayland::screenshot()
{
    QProcess shooter;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("WAYLAND_DISPLAY", Socket);
    shooter.setProcessEnvironment(env);
    shooter.setWorkingDirectory(shots_.path());
    shooter.start("weston-screenshooter", {});
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
        return {};
    QDir shots(shots_.path());
    QImage shot;
    for (const QString& name : shots.entryList({"*.png"})) {
        shot.load(shots.filePath(name));
        shots.remove(name);
    }
    return shot.convertToFormat(QImage::Format_RGB32);
}

void Wayland::windowShowsWhole_data()
{
    QTest::addColumn<bool>("throughXwayland");
    QTest::newRow("native") << false;
    QTest::newRow("through Xwayland") << true;
}

void Wayland::windowShowsWhole()
{
    QFETCH(bool, throughXwayland);
    QVERIFY2(startWeston(throughXwayland), qPrintable("weston did not start:\n" + westonLog()));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("XDG_CONFIG_HOME", configHome_.path());
    env.insert("WAYLAND_DISPLAY", Socket);
    env.remove("DISPLAY");
    if (throughXwayland) {
        const QString display = xwaylandDisplay();
        QVERIFY2(!display.isEmpty(), "weston started no X server");
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
    } else {
        env.insert("QT_QPA_PLATFORM", "wayland");
    }
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer running;
    running.start();
    program_.start(qEnvironmentVariable("KRESLIVO_BINARY"), {});
    QVERIFY2(program_.waitForStarted(), qPrintable(program_.errorString()));

    QImage shot;
    QString missing = QStringLiteral("no screenshot");
    while (running.elapsed() < 10000 && program_.state() == QProcess::Running) {
        shot = screenshot();
        missing = shot.isNull() ? QStringLiteral("weston's screenshooter failed")
                                : missingFromWindow(shot);
        if (missing.isEmpty())
            break;
        QTest::qWait(200);
    }
    if (!missing.isEmpty() && !shot.isNull()) {
        const QString name
            = QStringLiteral("wayland-%1.png").arg(QTest::currentDataTag()).replace(' ', '-');
        shot.save(name);
        qInfo("screen saved to %s", qPrintable(name));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    qInfo("whole after %lld ms, the surface at %s on the screen", running.elapsed(),
        qPrintable(ink::describe(findSurface(shot).topLeft())));
    while (running.elapsed() < StaysUpMs && program_.state() == QProcess::Running)
        QTest::qWait(50);
    QVERIFY2(program_.state() == QProcess::Running,
        qPrintable(QStringLiteral("the program ended with %1").arg(program_.exitCode())));
    const QString written = consoleOutput(program_);
    QVERIFY2(written.isEmpty(), qPrintable(written));
}

QTEST_GUILESS_MAIN(Wayland)
#include "tst_Wayland.moc"
