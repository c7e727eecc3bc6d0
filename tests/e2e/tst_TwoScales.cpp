// SPDX-License-Identifier: MIT
// The window moved between two monitors of different scale, side by side in
// one X server: its texts are drawn in the face that suits each. A bitmap
// face drawn at twice the scale keeps its small glyphs while their spacing
// doubles; there the window takes the scalable one.

#include "ProgramOnScreen.h"
#include "SurfaceInk.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

using ink::describe;

namespace {

constexpr int Doubled = 2;
// The right-hand monitor, doubled by QT_SCREEN_SCALE_FACTORS.
constexpr QPoint OnTheRight{1400, 107};
const QRect ButtonText = Button1.adjusted(3, 3, -3, -3);

} // namespace

class TwoScales : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void textsFollowTheWindowToTheDoubledMonitor();

private:
    QRect textWhere(QPoint clientOrigin, int scale);

    ProgramOnScreen program_;
};


void TwoScales::initTestCase()
{
    const QString missing = missingPrerequisite({2560, 1600});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    for (const QStringList& monitor : {QStringList{"Left", "1280/338x1600/423+0+0", "screen"},
                                       QStringList{"Right", "1280/338x1600/423+1280+0", "none"}}) {
        QProcess xrandr;
        xrandr.start("xrandr", QStringList{"--setmonitor"} + monitor);
        QVERIFY2(xrandr.waitForFinished(10000) && xrandr.exitCode() == 0,
                 qPrintable(QString::fromUtf8(xrandr.readAllStandardError())));
    }
}

void TwoScales::cleanup()
{
    if (QTest::currentTestFailed()) {
        QGuiApplication::screenAt(OnTheRight)->grabWindow(0).save("doubled-monitor.png");
        qInfo("the doubled monitor saved to doubled-monitor.png");
    }
    program_.stop();
}

// Where the button's text shows, on the screen, for the window's client at
// `clientOrigin` drawn at `scale`.
QRect TwoScales::textWhere(QPoint clientOrigin, int scale)
{
    // This process sees each monitor as a screen of its own.
    QScreen* monitor = QGuiApplication::screenAt(clientOrigin);
    if (!monitor)
        return {};
    const QImage shown = monitor->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(clientOrigin - monitor->geometry().topLeft() + ButtonText.topLeft() * scale,
                     ButtonText.size() * scale);
    return ink::inkBox(shown, area, ink::isTextInk).translated(-area.topLeft());
}

void TwoScales::textsFollowTheWindowToTheDoubledMonitor()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCREEN_SCALE_FACTORS", "Left=1;Right=2");
    STEP(program_.start(env));
    QRect once;
    QTRY_VERIFY2_WITH_TIMEOUT((once = textWhere(ClientOrigin, 1)).isValid(),
                              "no text on the button at scale 1", 10000);

    // Qt keeps the window's size in the monitor's pixels; grown to twice
    // that, it shows the whole client again.
    const QString window = program_.windowId().trimmed();
    STEP(program_.xdo({"windowmove", "--sync", window, QString::number(OnTheRight.x()),
                       QString::number(OnTheRight.y())}));
    const QSize grown = ClientSize * Doubled;
    STEP(program_.xdo({"windowsize", "--sync", window, QString::number(grown.width()),
                       QString::number(grown.height())}));
    const QRect expected(once.topLeft() * Doubled, once.size() * Doubled);
    const auto twiceAsLarge = [&](const QRect& twice) {
        const auto near = [](int shown, int wanted) {
            return std::abs(shown - wanted) <= std::max(4, wanted / 10);
        };
        return near(twice.width(), expected.width()) && near(twice.height(), expected.height());
    };
    QRect twice;
    QTRY_VERIFY2_WITH_TIMEOUT(twiceAsLarge(twice = textWhere(OnTheRight, Doubled)),
                              qPrintable(QStringLiteral("on the doubled monitor the text covers "
                                                        "%1, not about %2")
                                             .arg(describe(twice), describe(expected))),
                              10000);
}

QTEST_MAIN(TwoScales)
#include "tst_TwoScales.moc"
