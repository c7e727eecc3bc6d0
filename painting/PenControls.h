// SPDX-License-Identifier: MIT
#pragma once

#include "Controls.h"
#include "PenState.h"

// What the colour button, the random-mode options, the timer and the
// thickness box do to the pen state.
class PenControls {
public:
    PenControls(PenState& pen, ColorChooser& dialog, PeriodicTimer& timer, TextBox& thicknessBox,
                RandomSource& random);

    void chooseColor();
    void randomModeOn();
    void randomModeOff();
    void pickRandomPen();
    void showThickness();

private:
    PenState& pen_;
    ColorChooser& dialog_;
    PeriodicTimer& timer_;
    TextBox& thicknessBox_;
    RandomSource& random_;
};
