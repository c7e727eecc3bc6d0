// SPDX-License-Identifier: MIT
// Where the window's frame opens on screens and monitors other than the one
// it was laid out on. The X server's screen (KRESLIVO_XVFB_SCREEN), the
// monitors declared in it (KRESLIVO_MONITORS: xrandr --setmonitor arguments,
// one monitor per '|') and the window manager, if any, come from the test's
// entry in CMakeLists.txt, with the frame's expected top-left corner
// (KRESLIVO_EXPECTED_FRAME: "x,y") and its size where it is not the designed
// one ("x,y,width,height").

#include "SurfaceInk.h"
#include "desktops/Desktops.h"
#include "desktops/ProgramOnDesktop.h"
#include "desktops/RunTool.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <memory>

class Placement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void frameOpensOnOneMonitor();

private:
    std::unique_ptr<Desktop> desktop_;
    std::unique_ptr<ProgramOnDesktop> program_;
};

// A driving step on the desktop, which keeps the reason of a failure.
#define DESKTOP_STEP(expr) QVERIFY2((expr), qPrintable(desktop_->failure()))

void Placement::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("KRESLIVO_BINARY"),
             "KRESLIVO_BINARY must name the program");
    const QString name = qEnvironmentVariable("KRESLIVO_DESKTOP");
    desktop_ = makeDesktop(name);
    QVERIFY2(desktop_, qPrintable(QStringLiteral("no desktop named \"%1\"").arg(name)));
    // The whole X screen, before the monitors divide it.
    DESKTOP_STEP(desktop_->start(QGuiApplication::primaryScreen()->virtualSize()));
    program_ = std::make_unique<ProgramOnDesktop>(*desktop_);
    for (const QString& monitor :
         qEnvironmentVariable("KRESLIVO_MONITORS").split('|', Qt::SkipEmptyParts)) {
        const ToolRun run = runTool("xrandr", QStringList{"--setmonitor"} + monitor.split(' '));
        QVERIFY2(run.succeeded(), qPrintable(run.failure()));
    }
}

// The manager may place the frame a moment after the window maps: the frame
// must settle where expected and stay there.
void Placement::frameOpensOnOneMonitor()
{
    const QStringList corner = qEnvironmentVariable("KRESLIVO_EXPECTED_FRAME").split(',');
    QVERIFY(corner.size() == 2 || corner.size() == 4);
    const QSize size
        = corner.size() == 4 ? QSize(corner[2].toInt(), corner[3].toInt()) : ClientSize;
    const QRect expected(QPoint(corner[0].toInt(), corner[1].toInt()), size);
    DESKTOP_STEP(program_->launch());
    const auto frame = [&] {
        return program_->findWindows() ? program_->windows().main.frame : QRect();
    };
    waitUntil([&] { return frame() == expected; });
    QTest::qWait(500);
    QVERIFY2(frame() == expected,
             qPrintable(QStringLiteral("the frame is %1, not at %2")
                            .arg(ink::describe(frame()), ink::describe(expected.topLeft()))));
}

QTEST_MAIN(Placement)
#include "tst_Placement.moc"
