// SPDX-License-Identifier: MIT
#pragma once

// The bytes the program holds from the heap right now. In an
// AddressSanitizer build its allocator serves every request and glibc's own
// figures see none of them, so it is asked instead.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KRESLIVO_HEAP_IS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRESLIVO_HEAP_IS_ASAN 1
#endif
#endif

#ifdef KRESLIVO_HEAP_IS_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

inline std::size_t heapInUse()
{
    return __sanitizer_get_current_allocated_bytes();
}
#else
#include <malloc.h>

// Large blocks are mapped on their own and counted apart from the arenas.
inline std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#endif
