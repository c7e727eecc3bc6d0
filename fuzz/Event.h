// SPDX-License-Identifier: MIT
#pragma once

#include "ByteReader.h"
#include "ColorValue.h"

#include <string>

// One thing that can happen to the window, as the fuzzer's bytes describe it.
struct Event {
    enum Kind {
        Press,
        Move,
        Release,
        SelectTool,
        Wipe,
        Tick,
        ConfirmColor,
        CancelColor,
        Type,
        RandomOn,
        RandomOff,
        KindCount
    };

    Kind kind = Release;
    int x = 0, y = 0;  // Press, Move
    int tool = -1;     // SelectTool: -1 .. 2
    TColor color = 0;  // ConfirmColor
    std::string text;  // Type
};

Event readEvent(ByteReader& bytes);
// "event #3, move (10, 20)": for reports of broken invariants.
std::string describe(int index, const Event& event);
