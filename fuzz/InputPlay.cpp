// SPDX-License-Identifier: MIT
#include "InputPlay.h"

#include "ByteChoices.h"
#include "HeapInUse.h"
#include "RecordedChoices.h"
#include "WindowEvent.h"
#include "WindowSession.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <memory>

namespace {

// Outside the sanitizer build the heap's figure counts the blocks glibc keeps
// in its per-thread caches for reuse as in use: a replay may end a few
// hundred bytes up or down with nothing kept. The sanitizer's allocator
// counts only what the program holds.
#ifdef KRESLIVO_HEAP_IS_ASAN
constexpr std::size_t CachedBlocks = 0;
#else
constexpr std::size_t CachedBlocks = 16 * 1024;
#endif

// A play keeps nothing but what Qt keeps for the next window (font engines,
// glyphs, styles), and the first play of an input has made all that the same
// events need again. Qt's own tables still grow now and then, a step at a
// time as the process goes on, so a replay may end with a little more, and
// now and then the next one too; one that keeps something every time ends
// with more after every replay.
constexpr int ReplaysThatMustGrow = 4;

std::size_t growthOfAnotherPlay(const std::uint8_t* data, std::size_t size, std::string& broken)
{
    const std::size_t before = heapInUse();
    broken = playInput(data, size);
    const std::size_t after = heapInUse();
    return after > before + CachedBlocks ? after - before : 0;
}

} // namespace

WarmUp warmUp()
{
    constexpr int Events = 3000;
    NumberedRun run(0);
    RecordedChoices choices(run);
    {
        WindowSession session(choices);
        for (int i = 0; i < Events; ++i) {
            if (const std::string broken = session.apply(nextEvent(choices, session.desk()));
                !broken.empty())
                return {"warming up, event #" + std::to_string(i) + ": " + broken, choices.bytes()};
        }
    }
    // A line edit's context menu, which that run does not open, takes its
    // icons from the icon theme, made on first use.
    QLineEdit box;
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    menu->popup(QPoint());
    menu->close();
    QCoreApplication::processEvents();
    return {};
}

std::string playInput(const std::uint8_t* data, std::size_t size)
{
    std::string broken;
    {
        ByteChoices choices(data, size);
        WindowSession session(choices);
        for (long i = 0; !choices.atEnd() && broken.empty(); ++i) {
            const WindowEvent event = nextEvent(choices, session.desk());
            if (const std::string b = session.apply(event); !b.empty())
                broken = "event #" + std::to_string(i) + ", " + describe(event) + ": " + b;
        }
        if (broken.empty()) {
            if (const std::string b = session.verifyWholeRaster(); !b.empty())
                broken = "after the last event: " + b;
        }
    }
    // What the closed windows left to the event loop (deferred deletes, the
    // window system's last events) goes now, not in the next play.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return broken;
}

std::string replayForGrowth(const std::uint8_t* data, std::size_t size)
{
    std::string broken;
    std::size_t growth = 0;
    for (int replay = 0; replay < ReplaysThatMustGrow; ++replay) {
        growth = growthOfAnotherPlay(data, size, broken);
        if (growth == 0 || !broken.empty())
            return broken;
    }
    return "each of " + std::to_string(ReplaysThatMustGrow) + " replays of the same "
        + std::to_string(size) + " bytes of events leaves more allocated, "
        + std::to_string(growth) + " bytes the last time";
}
