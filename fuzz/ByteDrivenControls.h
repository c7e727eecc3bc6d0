// SPDX-License-Identifier: MIT
#pragma once

#include "ByteReader.h"
#include "Controls.h"
#include "FakeControls.h"

// The random source of the window, driven by the fuzzer's bytes; the other
// stand-ins are the tests' own.

// Draws from the fuzzer's bytes, within the range the real generator keeps to.
class ByteRandom final : public RandomSource {
public:
    explicit ByteRandom(ByteReader& bytes) : bytes_(bytes) {}
    void Randomize() override {}
    int Random(int n) override { return static_cast<int>(bytes_.u32() % static_cast<unsigned>(n)); }

private:
    ByteReader& bytes_;
};
