// SPDX-License-Identifier: MIT
#pragma once

#include "ByteReader.h"
#include "Choices.h"

// The session's decisions read from the fuzzer's input, each from as few
// bytes as its range needs, so that one byte changed changes one decision.
class ByteChoices final : public Choices {
public:
    ByteChoices(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    bool atEnd() const { return bytes_.atEnd(); }

    std::uint32_t next() override { return bytes_.u32(); }
    int below(int n) override
    {
        const std::uint32_t range = static_cast<std::uint32_t>(n);
        const std::uint32_t raw = range <= 0x100 ? bytes_.byte()
            : range <= 0x10000                   ? bytes_.u16()
                                                 : bytes_.u32();
        return static_cast<int>(raw % range);
    }

private:
    ByteReader bytes_;
};
