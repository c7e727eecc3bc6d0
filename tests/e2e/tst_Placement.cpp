// SPDX-License-Identifier: MIT
// Where the window's frame opens on screens and monitors other than the one
// it was laid out on. The X server's screen (KRESLIVO_XVFB_SCREEN), the
// monitors declared in it (KRESLIVO_MONITORS: xrandr --setmonitor arguments,
// one monitor per '|') and the window manager, if any, come from the test's
// entry in CMakeLists.txt, with the frame's expected top-left corner
// (KRESLIVO_EXPECTED_FRAME: "x,y") and its size where it is not the designed
// one ("x,y,width,height").

#include "ProgramOnScreen.h"
#include "XConnection.h"

#include <QElapsedTimer>
#include <QtTest>

class Placement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void frameOpensOnOneMonitor();

private:
    XConnection x_;
    ProgramOnScreen program_;
};


void Placement::initTestCase()
{
    QVERIFY2(x_.isOpen(), "cannot connect to the X server");
    for (const QString& monitor :
         qEnvironmentVariable("KRESLIVO_MONITORS").split('|', Qt::SkipEmptyParts)) {
        QProcess xrandr;
        xrandr.start("xrandr", QStringList{"--setmonitor"} + monitor.split(' '));
        QVERIFY2(xrandr.waitForFinished(10000) && xrandr.exitCode() == 0,
                 qPrintable("xrandr --setmonitor " + monitor + ": "
                            + QString::fromUtf8(xrandr.readAllStandardError())));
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
    STEP(program_.start(QProcessEnvironment::systemEnvironment()));
    const xcb_window_t window = program_.windowId().toUInt();
    QElapsedTimer waited;
    waited.start();
    QRect frame = x_.outerFrame(window);
    while (frame != expected && waited.elapsed() < 5000) {
        QTest::qWait(50);
        frame = x_.outerFrame(window);
    }
    QTest::qWait(500);
    frame = x_.outerFrame(window);
    QVERIFY2(frame == expected,
             qPrintable(QStringLiteral("the frame is %1,%2 %3x%4, not at %5,%6")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(expected.x())
                            .arg(expected.y())));
    program_.stop();
}

QTEST_MAIN(Placement)
#include "tst_Placement.moc"
