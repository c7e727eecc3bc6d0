// SPDX-License-Identifier: MIT
// The cost of each kind of event inside the process.

#include "FakeControls.h"
#include "Fonts.h"
#include "ImageControl.h"
#include "PenControls.h"
#include "QtSetup.h"
#include "StandardControls.h"
#include "SurfaceTools.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Times the drawing handlers, the random pen's tick and the copying of the surface to a screen
// image, all inside one process and with no display. The benchmarks of the drawing handlers each
// build a Drag, whose constructor presses once, and then call one handler per iteration, so the
// setup stays outside the timed loop. main brings Qt up before any of them runs, since the edit
// box is a widget.
const QSize SurfaceSize(849, 377);

// A surface with a drag under way: the pen loaded at thickness `thickness`.
struct Drag {
    PenState pen;
    FakeToolList tool;
    RasterCanvas canvas{SurfaceSize, msSansSerif(11)};
    // Built from the three members above, so it must stay declared after them.
    SurfaceTools surface{pen, canvas, tool};

    Drag(int toolIndex, int thickness)
    {
        tool.index = toolIndex;
        pen.Thickness = thickness;
        pen.CurrentColor = 0x2040C0;
        surface.press(100, 100);
    }
};

// Moves back and forth over a segment of `length` pixels.
void moveOneSegment(benchmark::State& state)
{
    const int tool = int(state.range(0));
    const int thickness = int(state.range(1));
    const int length = int(state.range(2));
    Drag drag(tool, thickness);
    int step = 0;
    for (auto _ : state) {
        const int x = (step++ & 1) ? 100 + length : 100;
        // step has already advanced here, so the points repeat every four moves: for length 20,
        // (100,100), (120,110), (100,110), (120,100). Level and slanted segments alternate.
        drag.surface.move(x, 100 + (step & 2 ? length / 2 : 0));
    }
}

// A segment between far-off points costs what one across the surface costs.
void farOffSegment(benchmark::State& state)
{
    const bool farOff = state.range(1) != 0;
    Drag drag(SurfaceTools::Line, int(state.range(0)));
    // Even the far ends, -1000000000 and 1000000848, lie less than INT_MAX apart, so their
    // difference still fits an int.
    const int reach = farOff ? 1'000'000'000 : 0;
    int step = 0;
    for (auto _ : state) {
        if (step++ & 1)
            drag.surface.move(-reach, -reach);
        else
            drag.surface.move(848 + reach, 376 + reach);
    }
}

void pressOnSurface(benchmark::State& state)
{
    Drag drag(SurfaceTools::Squares, 10);
    for (auto _ : state)
        drag.surface.press(200, 100);
}

void wipe(benchmark::State& state)
{
    Drag drag(SurfaceTools::Line, 9);
    for (auto _ : state)
        drag.surface.wipe();
}

void tickWithTheBox(benchmark::State& state)
{
    PenState pen;
    FakeColorChooser dialog;
    dialog.confirms = false;
    WindowTimer timer(nullptr);
    Edit box(nullptr);
    ClockRandom random;
    random.Randomize();
    PenControls controls(pen, dialog, timer, box, random);
    QObject::connect(&box, &QLineEdit::textChanged, [&] { controls.showThickness(); });
    for (auto _ : state)
        controls.pickRandomPen();
}

// Drawing the surface on the screen: the changed rectangle of one move
// against the whole surface.
void present(benchmark::State& state)
{
    const bool whole = state.range(0) != 0;
    ImageControl surface(SurfaceSize, msSansSerif(11), nullptr);
    QImage screen(SurfaceSize, QImage::Format_RGB32);
    // 256 pixels against the 320073 of the whole surface.
    const QRect changed = whole ? QRect(QPoint(), SurfaceSize) : QRect(300, 150, 16, 16);
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.drawImage(changed, surface.Canvas().image(), changed);
    }
}

void segmentArguments(benchmark::internal::Benchmark* b)
{
    // Gives 48 runs, in the order moveOneSegment reads its ranges. Length 800 reaches x = 900,
    // past the right edge at 848, so those segments lie partly outside.
    for (int tool : {0, 1, 2})
        for (int thickness : {0, 1, 9, 10})
            for (int length : {1, 10, 20, 800})
                b->Args({tool, thickness, length});
    b->ArgNames({"tool", "thickness", "length"});
}

} // namespace

BENCHMARK(moveOneSegment)->Apply(segmentArguments);
BENCHMARK(farOffSegment)->ArgsProduct({{1, 10}, {0, 1}})->ArgNames({"thickness", "far"});
BENCHMARK(pressOnSurface);
BENCHMARK(wipe);
BENCHMARK(tickWithTheBox);
BENCHMARK(present)->Arg(0)->Arg(1)->ArgName("whole");

int main(int argc, char** argv)
{
    // Has to be set before Qt starts, because Qt chooses its platform plugin while the application
    // object is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QtSetup qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
