// SPDX-License-Identifier: MIT
// libFuzzer entry points: each input is a sequence of window events, played
// over the real raster canvas with every invariant checked after each event,
// then played again to see that nothing keeps growing.

#include "ByteReader.h"
#include "CheckedSession.h"
#include "Event.h"
#include "Fonts.h"
#include "Violation.h"

#include <QGuiApplication>
#include <cstdlib>
#include <sanitizer/allocator_interface.h>

namespace {

// A play keeps nothing but what Qt caches for drawing (font engines,
// glyphs), and the first play of an input has cached all that the same
// events need again: the replay must not end with a single byte more.
constexpr std::size_t AllowedGrowth = 0;

QGuiApplication* application = nullptr;

void play(const std::uint8_t* data, std::size_t size)
{
    ByteReader bytes(data, size);
    CheckedSession session(bytes);
    while (!bytes.atEnd())
        session.apply(readEvent(bytes));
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QGuiApplication(*argc, *argv);
    registerStandInFonts();
    play(nullptr, 0);
    std::atexit(closeApplication);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    play(data, size);
    const std::size_t afterFirstPlay = __sanitizer_get_current_allocated_bytes();
    play(data, size);
    const std::size_t afterReplay = __sanitizer_get_current_allocated_bytes();
    if (afterReplay > afterFirstPlay + AllowedGrowth)
        violation("replaying the same %zu bytes of events left %zu more bytes allocated", size,
                  afterReplay - afterFirstPlay);
    return 0;
}
