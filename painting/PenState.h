// SPDX-License-Identifier: MIT
#pragma once

#include "ColorValue.h"

// The pen state shared by every handler of the window.
struct PenState {
    bool Drawing = false;
    TColor CurrentColor = clBlack;
    int Thickness = 0;
};
