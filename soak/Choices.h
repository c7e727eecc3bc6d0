// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>
#include <cstdint>
#include <initializer_list>
#include <random>

// Where a session's random decisions come from: a numbered generator in the
// soak, the input's bytes in the fuzzer.
class Choices {
public:
    virtual ~Choices() = default;
    virtual std::uint32_t next() = 0;
    // 0 .. n - 1, for n > 0.
    virtual int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    bool oneIn(int n) { return below(n) == 0; }
    // The index of the weight picked, in proportion to its size.
    int weighted(std::initializer_list<int> weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int pick = below(total);
        int index = 0;
        for (int w : weights) {
            if (pick < w)
                return index;
            pick -= w;
            ++index;
        }
        return index - 1;
    }
};

// The same run number gives the same decisions, so that a run can be repeated.
class NumberedRun final : public Choices {
public:
    explicit NumberedRun(std::uint64_t run) : engine_(run) {}
    std::uint32_t next() override { return static_cast<std::uint32_t>(engine_() >> 32); }

private:
    std::mt19937_64 engine_;
};

// A point whose coordinates are decided by decide(0) for x and decide(1) for
// y, y first. C++ leaves the order of a call's arguments open, and a run or
// an input must play the same events in every build: this is the order gcc
// took, with which the kept runs were found.
template <typename Decide>
QPointF pointOf(Decide&& decide)
{
    const double y = decide(1);
    const double x = decide(0);
    return QPointF(x, y);
}
