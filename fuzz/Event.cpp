// SPDX-License-Identifier: MIT
#include "Event.h"

#include <climits>
#include <cstdint>

namespace {

// Turns the fuzzer's bytes into events and events into report text. One byte picks the kind, and
// only the kinds that carry data read more, so each event takes a varying number of bytes and the
// next starts where it stopped.
constexpr int SurfaceWidth = 849;
constexpr int SurfaceHeight = 377;
constexpr int LongestTyping = 8;

// Pointer coordinates cluster where faults hide: the ends of int's range,
// both edges of the raster, inside it and far off, where the painter's own
// fixed-point arithmetic would overflow.
int readCoordinate(ByteReader& bytes, int surfaceSize)
{
    const auto small = [&] { return int{static_cast<std::int8_t>(bytes.byte())}; };
    const auto wide = [&] { return int{static_cast<std::int16_t>(bytes.u16())}; };
    // One byte picks the case and the case decides how many more are read. For a size of 849, case
    // 4 gives 721 to 976 and case 5 gives 0 to 848.
    switch (bytes.byte() % 8) {
    case 0: return static_cast<int>(bytes.u32());
    case 1: return INT_MIN + bytes.byte();
    case 2: return INT_MAX - bytes.byte();
    case 3: return small();
    case 4: return surfaceSize + small();
    case 5: return bytes.u16() % surfaceSize;
    case 6: return wide() * 1024;
    default: return wide();
    }
}

std::string what(const Event& event)
{
    const auto point = [&] {
        return "(" + std::to_string(event.x) + ", " + std::to_string(event.y) + ")";
    };
    switch (event.kind) {
    case Event::Press: return "press " + point();
    case Event::Move: return "move " + point();
    case Event::Release: return "release";
    case Event::SelectTool: return "select tool " + std::to_string(event.tool);
    case Event::Wipe: return "wipe";
    case Event::Tick: return "timer tick";
    case Event::ConfirmColor: return "confirm colour " + std::to_string(event.color);
    case Event::CancelColor: return "cancel colour";
    case Event::Type: return "type \"" + event.text + "\"";
    case Event::RandomOn: return "random mode on";
    case Event::RandomOff: return "random mode off";
    case Event::KindCount: break;
    }
    return "unknown event";
}

} // namespace

Event readEvent(ByteReader& bytes)
{
    Event event;
    // The remainder never reaches KindCount. Past the end the zeros read as a press at (0, 0), so
    // the caller has to check atEnd itself.
    event.kind = static_cast<Event::Kind>(bytes.byte() % Event::KindCount);
    switch (event.kind) {
    case Event::Press:
    case Event::Move:
        event.x = readCoordinate(bytes, SurfaceWidth);
        event.y = readCoordinate(bytes, SurfaceHeight);
        break;
    case Event::SelectTool:
        // Gives -1 to 2: a byte of 6 selects tool 1.
        event.tool = bytes.byte() % 4 - 1;
        break;
    case Event::ConfirmColor: {
        // Red and green get their own statements because the order in which call arguments are
        // evaluated is not fixed.
        const int red = bytes.byte();
        const int green = bytes.byte();
        event.color = colorFromRgb(red, green, bytes.byte());
        break;
    }
    case Event::Type:
        // The length is read once, before the characters: a byte of 20 gives two.
        for (int length = bytes.byte() % (LongestTyping + 1); length > 0; --length)
            event.text += static_cast<char>(bytes.byte());
        break;
    default:
        break;
    }
    return event;
}

std::string describe(int index, const Event& event)
{
    return "event #" + std::to_string(index) + ", " + what(event);
}
