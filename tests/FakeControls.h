// SPDX-License-Identifier: MIT
#pragma once

// Stand-ins for the window's list and edit box, each behaving towards the
// handlers as the real control does. Shared by the tests, the fuzzer and the
// benchmarks.

#include "Controls.h"

#include <functional>
#include <string>

struct FakeToolList final : ToolList {
    int index = -1;
    int ItemIndex() const override { return index; }
};

// Raises its change event before returning when the text changes, as the
// window's edit box does.
struct FakeTextBox final : TextBox {
    std::string text;
    std::function<void()> changed;
    int changeEvents = 0;
    void SetText(const std::string& newText) override
    {
        if (newText == text)
            return;
        text = newText;
        ++changeEvents;
        if (changed)
            changed();
    }
};
