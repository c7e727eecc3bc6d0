// SPDX-License-Identifier: MIT
// The window soak: a numbered run of random window events played on the
// program's main window offscreen, every invariant checked after each event.
// The run number comes first in the output, so that a failing run can be
// repeated event for event with --run.

#include "Choices.h"
#include "HarnessApplication.h"
#include "HeapInUse.h"
#include "KeptRuns.h"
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
// by 0.8 to 1.4 MB in the next ten million events. A picture of the surface
// kept at each wipe, one every few hundred events, would add 1.3 MB each: the
// heap is looked at with every whole comparison, so such a leak fails within
// a few thousand events of settling.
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

// The heap as the run goes on, from the point where it has settled.
class HeapWatch {
public:
    // Empty while the heap stays within its slack after `played` events.
    std::string look(long played)
    {
        if (played < HeapSettlesBy)
            return {};
        const std::size_t heap = heapInUse();
        if (played == HeapSettlesBy) {
            settled_ = heap;
            return {};
        }
        const long long growth = static_cast<long long>(heap) - static_cast<long long>(settled_);
        if (growth > peak_) {
            peak_ = growth;
            peakAt_ = played;
        }
        if (growth <= static_cast<long long>(HeapSlack))
            return {};
        return "the heap grew by " + std::to_string(growth) + " bytes from event #"
            + std::to_string(HeapSettlesBy - 1) + " to event #" + std::to_string(played - 1)
            + ", more than two pictures of the surface";
    }
    void report() const
    {
        if (settled_)
            std::printf("heap in use after event #%ld: %zu bytes; its most since then: %lld "
                        "bytes more, after event #%ld\n",
                        HeapSettlesBy - 1, settled_, peak_, peakAt_ - 1);
    }

private:
    std::size_t settled_ = 0;
    long long peak_ = 0;
    long peakAt_ = HeapSettlesBy;
};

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
        for (long i = 0; i < options_.events; ++i) {
            // The clock is read now and then, as it costs as much as an event.
            if (i % 1024 == 0 && clock.nsecsElapsed() > deadline)
                break;
            const WindowEvent event = nextEvent(choices_, session.desk());
            last_[i % EventsShown] = event;
            const std::string broken = session.apply(event);
            if (!broken.empty())
                return fail(i, broken);
            played = i + 1;
            if (i >= options_.wholeFrom && options_.wholeFrom >= 0) {
                if (const std::string whole = session.verifyWholeRaster(); !whole.empty())
                    return fail(i, whole);
            } else if (played % WholeRasterEvery == 0) {
                if (const std::string whole = session.verifyWholeRaster(); !whole.empty())
                    return narrow(wholeChecked, i, whole);
                wholeChecked = played;
            }
            if (played % WholeRasterEvery == 0 || played == HeapSettlesBy) {
                if (const std::string grown = heap_.look(played); !grown.empty())
                    return fail(i, grown);
            }
        }
        if (const std::string whole = session.verifyWholeRaster(); !whole.empty())
            return narrow(wholeChecked, played - 1, whole);
        if (const std::string grown = heap_.look(played); !grown.empty())
            return fail(played - 1, grown);
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf("%ld events in %.2f s: %.0f events/s\n%s\n", played, seconds, played / seconds,
                    session.counts().c_str());
        heap_.report();
        // The leak check at exit ends the process without flushing.
        std::fflush(stdout);
        return 0;
    }

private:
    // The run is kept in the list of runs that once found a fault, to be
    // replayed by the tests from then on.
    int fail(long index, const std::string& broken) const
    {
        std::printf("run %llu, event #%ld: %s\nthe events up to it:\n",
                    static_cast<unsigned long long>(options_.run), index, broken.c_str());
        for (long i = std::max(0L, index - EventsShown + 1); i <= index; ++i)
            std::printf("  #%ld %s\n", i, describe(last_[i % EventsShown]).c_str());
        std::printf("repeat with: --run %llu --events %ld\n%s\n",
                    static_cast<unsigned long long>(options_.run), index + 1,
                    keepRun(options_.run, index + 1, broken).c_str());
        std::fflush(stdout);
        return 1;
    }

    // A change outside every event's own area shows only in the whole
    // comparison; the same run again, comparing the whole raster after each
    // event since the last good comparison, names the event, and keeps the
    // run.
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
    HeapWatch heap_;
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
