// SPDX-License-Identifier: MIT
#pragma once

#include "Choices.h"

#include <cstddef>
#include <cstdint>

// The session's decisions read from the fuzzer's input front to back, each
// from as few bytes as its range needs, so that one byte changed changes one
// decision. Past the end every decision reads zeros.
class ByteChoices final : public Choices {
public:
    ByteChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return position_ >= size_; }

    std::uint32_t next() override { return bytes(4); }
    int below(int n) override
    {
        const std::uint32_t range = static_cast<std::uint32_t>(n);
        const int count = range <= 0x100 ? 1 : range <= 0x10000 ? 2 : 4;
        return static_cast<int>(bytes(count) % range);
    }

private:
    // Little-endian.
    std::uint32_t bytes(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= std::uint32_t{atEnd() ? std::uint8_t{0} : data_[position_++]} << (8 * i);
        return value;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};
