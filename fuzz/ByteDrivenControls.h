// SPDX-License-Identifier: MIT
#pragma once

#include "ByteReader.h"
#include "Controls.h"
#include "FakeControls.h"

// Stand-ins for the dialog, the timer and the random source, driven by the
// fuzzer's bytes.

// The user's answer is set before each opening.
struct FakeColorChooser final : ColorChooser {
    bool confirms = false;
    TColor offered = 0;
    TColor confirmed = 0;
    bool Execute() override
    {
        if (confirms)
            confirmed = offered;
        return confirms;
    }
    TColor Color() const override { return confirmed; }
};

// Ticks are events of their own; the timer only says whether they may come.
struct FakeTimer final : PeriodicTimer {
    bool enabled = true;
    void SetEnabled(bool on) override { enabled = on; }
};

// Draws from the fuzzer's bytes, within the range the real generator keeps to.
class ByteRandom final : public RandomSource {
public:
    explicit ByteRandom(ByteReader& bytes) : bytes_(bytes) {}
    void Randomize() override {}
    int Random(int n) override { return static_cast<int>(bytes_.u32() % static_cast<unsigned>(n)); }

private:
    ByteReader& bytes_;
};
