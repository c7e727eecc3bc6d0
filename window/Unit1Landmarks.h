// SPDX-License-Identifier: MIT
#pragma once

// What a program driving the window from outside needs beyond the layout
// table: where Qt puts things inside the controls the table places, and the
// colour dialog's title. The end-to-end drivers take them from here, the
// Python scripts from layout.json.

#include "Unit1Layout.h"

#include <QPoint>

namespace Unit1Landmarks {

// Qt's frame around the list, inside its placement: the first row starts
// this far below the list's top.
inline constexpr int ListBox1Frame = 2;

// The middle of the list's row `row` (0 for the first), a little right of
// the list's left edge, where the row's text starts.
constexpr QPoint listRowCentre(int row)
{
    return {Unit1Layout::ListBox1.Left + 20, Unit1Layout::ListBox1.Top + ListBox1Frame
                                                 + row * Unit1Layout::ListBox1ItemHeight
                                                 + Unit1Layout::ListBox1ItemHeight / 2};
}

// Qt's colour dialog's title in the C locale, which the drivers run the
// program in so as to find the dialog by it.
inline constexpr const char* ColourDialogTitle = "Select Color";

} // namespace Unit1Landmarks
