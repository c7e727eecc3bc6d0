// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// Adds a failing run to the list of runs that once found a fault
// (tests/regressions/soak-runs in the source tree), which the tests replay:
// its number, how many events reach the fault, and what broke, on one line.
// A run listed already, as the tests' own replays are, is not added again.
// Says what it did.
std::string keepRun(std::uint64_t run, long events, const std::string& broken);
