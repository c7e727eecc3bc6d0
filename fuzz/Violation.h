// SPDX-License-Identifier: MIT
#pragma once

// Reports a broken invariant on stderr and stops the process, so that
// libFuzzer keeps the input that broke it.
[[noreturn]] void violation(const char* format, ...) __attribute__((format(printf, 1, 2)));
