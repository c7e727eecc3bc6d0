// SPDX-License-Identifier: MIT
#pragma once

#include "Choices.h"

#include <cstdint>
#include <vector>

// Passes on the decisions of another source and writes each down as the
// bytes ByteChoices reads it from, so that what a numbered run played can be
// played again as an input of the fuzzer.
class RecordedChoices final : public Choices {
public:
    explicit RecordedChoices(Choices& source) : source_(source) {}

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    std::uint32_t next() override
    {
        const std::uint32_t value = source_.next();
        write(value, 4);
        return value;
    }
    int below(int n) override
    {
        const int value = source_.below(n);
        const std::uint32_t range = static_cast<std::uint32_t>(n);
        write(static_cast<std::uint32_t>(value), range <= 0x100 ? 1 : range <= 0x10000 ? 2 : 4);
        return value;
    }

private:
    // Little-endian.
    void write(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    Choices& source_;
    std::vector<std::uint8_t> bytes_;
};
