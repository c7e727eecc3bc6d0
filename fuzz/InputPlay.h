// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An input of the event fuzzer read as the decisions of a window session:
// the window soak's events on the real main window offscreen, every
// invariant checked after each. Shared by the fuzzer and the replay of kept
// inputs, so that both judge an input alike. Each returns what broke, or
// nothing.

// What Qt makes on first use (the pointer and keyboard devices, the colour
// dialog's shared colours, caches), made once before any input by a
// numbered run of a few thousand events, so that it is not taken for growth.
// What broke in it, if anything, and the input that plays it up to there.
struct WarmUp {
    std::string broken;
    std::vector<std::uint8_t> input;
};
WarmUp warmUp();
// One play of the input.
std::string playInput(const std::uint8_t* data, std::size_t size);
// The input played once more, and as long as that kept something, again, a
// few times: each play keeping more is a leak.
std::string replayForGrowth(const std::uint8_t* data, std::size_t size);
