// SPDX-License-Identifier: MIT
// The window soak: a numbered run of random window events played on the
// program's main window offscreen, every invariant checked after each event.
// The run number comes first in the output, so that a failing run can be
// repeated event for event with --run.

#include "Choices.h"
#include "HarnessApplication.h"
#include "HeapInUse.h"
#include "Unit1Layout.h"
#include "WindowEvent.h"
#include "WindowSession.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <array>
#include <climits>
#include <cstdio>
#include <random>

namespace {

// The whole raster is compared this often; an event checks only its part.
constexpr long WholeRasterEvery = 256;
constexpr int EventsShown = 24;
// By then Qt has made most of what it makes on first use (the colour dialog,
// glyphs, the devices); from then on its caches grow in ever fewer steps,
// less than a megabyte in the next 400,000 events. A picture of the surface
// kept at each wipe, one every few hundred events, would add 1.3 MB each.
constexpr long HeapSettlesBy = 10000;
constexpr std::size_t HeapSlack =
    2 * std::size_t(Unit1Layout::Image1.Width) * Unit1Layout::Image1.Height * sizeof(QRgb);

struct Options {
    std::uint64_t run;
    long events;
    double seconds; // or stop sooner, after this long
    long wholeFrom; // from this event on, the whole raster after every event
};

Options parse(const QApplication& application)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Plays a numbered run of random window events on the main window offscreen and checks "
        "every invariant after each.");
    parser.addHelpOption();
    const QCommandLineOption run("run", "The run to play; a new one by default.", "number");
    const QCommandLineOption events("events", "How many events to play; 100000, or as many as "
                                              "fit in --seconds if that is given.", "count");
    const QCommandLineOption seconds("seconds", "Stop sooner, after this many seconds.", "seconds",
                                     "1e9");
    const QCommandLineOption wholeFrom("whole-from",
                                       "Compare the whole raster after every event from this one on.",
                                       "event", "-1");
    parser.addOptions({run, events, seconds, wholeFrom});
    parser.process(application);
    return {parser.isSet(run) ? parser.value(run).toULongLong()
                              : (std::uint64_t(std::random_device{}()) << 32 | std::random_device{}()),
            parser.isSet(events)    ? parser.value(events).toLong()
            : parser.isSet(seconds) ? LONG_MAX
                                    : 100000,
            parser.value(seconds).toDouble(),
            parser.value(wholeFrom).toLong()};
}

class Soak {
public:
    explicit Soak(const Options& options) : options_(options), choices_(options.run) {}

    // 0 when every invariant held.
    int play()
    {
        WindowSession session(choices_);
        QElapsedTimer clock;
        clock.start();
        const qint64 deadline = qint64(options_.seconds * 1e9);
        long wholeChecked = 0;
        long played = 0;
        std::size_t settledHeap = 0;
        for (long i = 0; i < options_.events; ++i) {
            // The clock is read now and then, as it costs as much as an event.
            if (i % 1024 == 0 && clock.nsecsElapsed() > deadline)
                break;
            const WindowEvent event = nextEvent(choices_, session.desk());
            last_[i % EventsShown] = event;
            const std::string broken = session.apply(event);
            if (!broken.empty())
                return fail(i, broken);
            if (i >= options_.wholeFrom && options_.wholeFrom >= 0) {
                if (const std::string whole = session.verifyWholeRaster(); !whole.empty())
                    return fail(i, whole);
            } else if ((i + 1) % WholeRasterEvery == 0) {
                if (const std::string whole = session.verifyWholeRaster(); !whole.empty())
                    return narrow(wholeChecked, i, whole);
                wholeChecked = i + 1;
            }
            played = i + 1;
            if (played == HeapSettlesBy)
                settledHeap = heapInUse();
        }
        if (const std::string whole = session.verifyWholeRaster(); !whole.empty())
            return narrow(wholeChecked, played - 1, whole);
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf("%ld events in %.2f s: %.0f events/s\n%s\n", played, seconds, played / seconds,
                    session.counts().c_str());
        // The leak check at exit ends the process without flushing.
        std::fflush(stdout);
        if (played < HeapSettlesBy)
            return 0;
        const std::size_t heap = heapInUse();
        const long long growth = static_cast<long long>(heap) - static_cast<long long>(settledHeap);
        std::printf("heap in use after event #%ld: %zu bytes, at the end: %zu bytes\n",
                    HeapSettlesBy - 1, settledHeap, heap);
        if (growth > static_cast<long long>(HeapSlack)) {
            std::printf("run %llu: the heap grew by %lld bytes in %ld events, %s\n",
                        static_cast<unsigned long long>(options_.run), growth,
                        played - HeapSettlesBy, session.counts().c_str());
            std::fflush(stdout);
            return 1;
        }
        std::fflush(stdout);
        return 0;
    }

private:
    int fail(long index, const std::string& broken) const
    {
        std::printf("run %llu, event #%ld: %s\nthe events up to it:\n",
                    static_cast<unsigned long long>(options_.run), index, broken.c_str());
        for (long i = std::max(0L, index - EventsShown + 1); i <= index; ++i)
            std::printf("  #%ld %s\n", i, describe(last_[i % EventsShown]).c_str());
        std::printf("repeat with: --run %llu --events %ld\n",
                    static_cast<unsigned long long>(options_.run), index + 1);
        std::fflush(stdout);
        return 1;
    }

    // A change outside every event's own area shows only in the whole
    // comparison; the same run again, comparing the whole raster after each
    // event since the last good comparison, names the event.
    int narrow(long from, long index, const std::string& broken) const
    {
        std::printf("run %llu: between events #%ld and #%ld, %s; playing them again to find "
                    "which\n",
                    static_cast<unsigned long long>(options_.run), from, index, broken.c_str());
        std::fflush(stdout);
        QProcess::execute(QCoreApplication::applicationFilePath(),
                          {"--run", QString::number(options_.run), "--events",
                           QString::number(index + 1), "--whole-from", QString::number(from)});
        return 1;
    }

    Options options_;
    NumberedRun choices_;
    std::array<WindowEvent, EventsShown> last_;
};

} // namespace

int main(int argc, char** argv)
{
    HarnessApplication harness(argc, argv);
    const Options options = parse(harness.application());
    std::printf("kreslivo soak: run %llu\n", static_cast<unsigned long long>(options.run));
    std::fflush(stdout);
    return Soak(options).play();
}
