// SPDX-License-Identifier: MIT
// libFuzzer entry points: each input is read as the decisions of a window
// session, the same events the window soak plays, on the real main window
// offscreen with every invariant checked after each event; then played again
// to see that nothing keeps growing.

#include "ByteChoices.h"
#include "Fonts.h"
#include "Violation.h"
#include "WindowEvent.h"
#include "WindowSession.h"

#include <QApplication>
#include <cstdlib>
#include <sanitizer/allocator_interface.h>

namespace {

QApplication* application = nullptr;

void play(const std::uint8_t* data, std::size_t size)
{
    {
        ByteChoices choices(data, size);
        WindowSession session(choices);
        for (long i = 0; !choices.atEnd(); ++i) {
            const WindowEvent event = nextEvent(choices, session.desk());
            if (const std::string broken = session.apply(event); !broken.empty())
                violation("event #%ld, %s: %s", i, describe(event).c_str(), broken.c_str());
        }
        if (const std::string broken = session.verifyWholeRaster(); !broken.empty())
            violation("after the last event: %s", broken.c_str());
    }
    // What the closed windows left to the event loop (deferred deletes, the
    // window system's last events) goes now, not in the next play.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A play keeps nothing but what Qt keeps for the next window (font engines,
// glyphs, styles), and the first play of an input has made all that the same
// events need again. Qt's own tables still grow now and then, a step at a
// time as the process goes on, so a replay may end with a little more; one
// that keeps something every time ends with more after the next replay too.
std::size_t growthOfAnotherPlay(const std::uint8_t* data, std::size_t size)
{
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    play(data, size);
    const std::size_t after = __sanitizer_get_current_allocated_bytes();
    return after > before ? after - before : 0;
}

// What Qt makes on first use (the pointer and keyboard devices, the colour
// dialog's shared colours, caches) is made by a numbered run of a few
// thousand events before any input: it then outlives the application,
// which goes first at exit.
void warmUp()
{
    constexpr int Events = 3000;
    NumberedRun run(0);
    WindowSession session(run);
    for (int i = 0; i < Events; ++i) {
        if (const std::string broken = session.apply(nextEvent(run, session.desk())); !broken.empty())
            violation("warming up, event #%d: %s", i, broken.c_str());
    }
}

// Qt's global caches go at exit in the reverse order of their making.
// Registered once a play has made them, this runs first, so the application
// closes as it would on leaving main() and hands its fonts back to
// fontconfig instead of leaving them to the leak check.
void closeApplication()
{
    delete application;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    registerStandInFonts();
    warmUp();
    std::atexit(closeApplication);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    play(data, size);
    if (growthOfAnotherPlay(data, size) > 0) {
        if (const std::size_t growth = growthOfAnotherPlay(data, size); growth > 0)
            violation("each replay of the same %zu bytes of events leaves more allocated, "
                      "%zu bytes the last time",
                      size, growth);
    }
    return 0;
}
