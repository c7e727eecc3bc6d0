// SPDX-License-Identifier: MIT
#include "Violation.h"

#include <cstdarg>
#include <cstdio>

// Writes the formatted message as one stderr line, flushed before the trap because a trap does not
// flush stdio.
void violation(const char* format, ...)
{
    std::fputs("kreslivo event fuzzer: invariant broken: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    __builtin_trap();
}
