// SPDX-License-Identifier: MIT
// The window moved between two monitors of different scale, side by side in
// one X server: its texts are drawn in the face that suits each. A bitmap
// face drawn at twice the scale keeps its small glyphs while their spacing
// doubles; there the window takes the scalable one.

#include "SurfaceInk.h"
#include "desktops/ProgramOnDesktop.h"
#include "desktops/RunTool.h"
#include "desktops/XDesktop.h"

#include <QtTest>

using ink::describe;

namespace {

constexpr QSize Screen{2560, 1600};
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
    // Where the button's text shows within its text area drawn at `scale`.
    QRect textWhere(int scale);
    bool xdotool(const QStringList& args);

    // The X server's pixels: each monitor scales the program by itself.
    XDesktop desktop_{QStringLiteral("none")};
    ProgramOnDesktop program_{desktop_};
};

// A driving step on the desktop, which keeps the reason of a failure.
#define DESKTOP_STEP(expr) QVERIFY2((expr), qPrintable(desktop_.failure()))

void TwoScales::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("KRESLIVO_BINARY"),
             "KRESLIVO_BINARY must name the program");
    DESKTOP_STEP(desktop_.start(Screen));
    for (const QStringList& monitor : {QStringList{"Left", "1280/338x1600/423+0+0", "screen"},
                                       QStringList{"Right", "1280/338x1600/423+1280+0", "none"}}) {
        const ToolRun run = runTool("xrandr", QStringList{"--setmonitor"} + monitor);
        QVERIFY2(run.succeeded(), qPrintable(run.failure()));
    }
    program_.setEnvironment("QT_SCREEN_SCALE_FACTORS", "Left=1;Right=2");
}

void TwoScales::cleanup()
{
    if (QTest::currentTestFailed()) {
        desktop_.grab(QRect(QPoint(1280, 0), QSize(1280, 1600))).save("doubled-monitor.png");
        qInfo("the doubled monitor saved to doubled-monitor.png");
    }
    program_.stop();
}

QRect TwoScales::textWhere(int scale)
{
    if (!program_.findWindows())
        return {};
    // The grown window reaches past the screen's right edge.
    const QRect area = scaled(ButtonText, scale);
    const QImage shown = desktop_.grab(area.translated(program_.windows().main.client.topLeft()));
    return ink::inkBox(shown, shown.rect(), ink::isTextInk);
}

bool TwoScales::xdotool(const QStringList& args)
{
    const ToolRun run = runTool("xdotool", args);
    return run.succeeded() || desktop_.fail(run.failure());
}

void TwoScales::textsFollowTheWindowToTheDoubledMonitor()
{
    DESKTOP_STEP(program_.launch());
    QRect once;
    QVERIFY2(waitUntil([&] { return (once = textWhere(1)).isValid(); }, 10000),
             "no text on the button at scale 1");

    // Qt keeps the window's size in the monitor's pixels; grown to twice
    // that, it shows the whole client again.
    const QString window = QString::number(desktop_.windowId(program_.windows().main));
    DESKTOP_STEP(xdotool({"windowmove", "--sync", window, QString::number(OnTheRight.x()),
                          QString::number(OnTheRight.y())}));
    const QSize grown = ClientSize * Doubled;
    DESKTOP_STEP(xdotool({"windowsize", "--sync", window, QString::number(grown.width()),
                          QString::number(grown.height())}));
    const QRect expected(once.topLeft() * Doubled, once.size() * Doubled);
    const auto twiceAsLarge = [&](const QRect& twice) {
        const auto near = [](int shown, int wanted) {
            return std::abs(shown - wanted) <= std::max(4, wanted / 10);
        };
        return near(twice.width(), expected.width()) && near(twice.height(), expected.height());
    };
    QRect twice;
    QVERIFY2(waitUntil([&] { return twiceAsLarge(twice = textWhere(Doubled)); }, 10000),
             qPrintable(QStringLiteral("on the doubled monitor the text covers %1, not about %2")
                            .arg(describe(twice), describe(expected))));
}

QTEST_GUILESS_MAIN(TwoScales)
#include "tst_TwoScales.moc"
