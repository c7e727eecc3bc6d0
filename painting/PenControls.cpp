// SPDX-License-Identifier: MIT
#include "PenControls.h"

#include <string>

PenControls::PenControls(PenState& pen, ColorChooser& dialog, PeriodicTimer& timer,
                         TextBox& thicknessBox, RandomSource& random)
    : pen_(pen), dialog_(dialog), timer_(timer), thicknessBox_(thicknessBox), random_(random)
{
}

void PenControls::chooseColor()
{
    if (dialog_.Execute())
        pen_.CurrentColor = dialog_.Color();
}

void PenControls::randomModeOn()
{
    timer_.SetEnabled(true);
}

void PenControls::randomModeOff()
{
    timer_.SetEnabled(false);
}

// The colour is a number below 1000000 taken as 0x00BBGGRR, so blue stays at
// 15 or less: the random pens are reds, greens and yellows by design.
void PenControls::pickRandomPen()
{
    pen_.Thickness = random_.Random(10);
    pen_.CurrentColor = static_cast<TColor>(random_.Random(1000000));
    thicknessBox_.SetText(std::to_string(pen_.Thickness));
}

// The box only shows the thickness: whatever is typed is put back at once.
void PenControls::showThickness()
{
    thicknessBox_.SetText(std::to_string(pen_.Thickness));
}
