// SPDX-License-Identifier: MIT
#pragma once

#include "ColorValue.h"

#include <string>

// The controls that the handlers read and drive, reduced to the operations
// they use.

class ToolList {
public:
    virtual ~ToolList() = default;
    // The selected row: -1 none, 0 "cara", 1 "ctverce", 2 "elipsa".
    virtual int ItemIndex() const = 0;
};

class TextBox {
public:
    virtual ~TextBox() = default;
    // Raises the box's change event before returning, unless the text is
    // already equal.
    virtual void SetText(const std::string& text) = 0;
};

class ColorChooser {
public:
    virtual ~ColorChooser() = default;
    // Shows the dialog modally; true when the user confirmed a colour.
    virtual bool Execute() = 0;
    // The colour last confirmed in the dialog.
    virtual TColor Color() const = 0;
};

class PeriodicTimer {
public:
    virtual ~PeriodicTimer() = default;
    // Setting the state the timer already has leaves its period alone.
    virtual void SetEnabled(bool enabled) = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Starts the generator from the clock.
    virtual void Randomize() = 0;
    // A whole number drawn uniformly from 0 to n - 1.
    virtual int Random(int n) = 0;
};
