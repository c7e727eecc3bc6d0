// SPDX-License-Identifier: MIT
#pragma once

// Stand-ins for the window's controls and its random source, each behaving
// towards the handlers as the real one does. Shared by the tests, the soak,
// the fuzzer and the benchmarks.

#include "Controls.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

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

// The user's answer is set before each opening. Like the real dialog it
// keeps the colour last confirmed, whatever happens after.
struct FakeColorChooser final : ColorChooser {
    bool confirms = true;
    TColor offered = 0;
    TColor confirmed = 0;
    int openings = 0;
    bool Execute() override
    {
        ++openings;
        if (confirms)
            confirmed = offered;
        return confirms;
    }
    TColor Color() const override { return confirmed; }
};

struct FakeTimer final : PeriodicTimer {
    bool enabled = true;
    std::vector<bool> settings;
    void SetEnabled(bool on) override
    {
        enabled = on;
        settings.push_back(on);
    }
};

// Hands out the queued values, each brought into the range asked for, and 0
// once none is left; remembers the ranges asked for. A long run clears them
// as it reads them, or they would grow with every tick.
struct FakeRandom final : RandomSource {
    std::deque<std::uint32_t> values;
    std::vector<int> ranges;
    int randomizations = 0;
    void Randomize() override { ++randomizations; }
    int Random(int n) override
    {
        ranges.push_back(n);
        int value = 0;
        if (!values.empty()) {
            value = static_cast<int>(values.front() % static_cast<std::uint32_t>(n));
            values.pop_front();
        }
        return value;
    }
};
