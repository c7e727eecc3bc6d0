// SPDX-License-Identifier: MIT
#pragma once

// Settings of Qt's connection to the display, which Qt reads as it connects:
// made before QApplication is built, by the program and by every harness
// that builds its window.
void prepareProcessForQt();
