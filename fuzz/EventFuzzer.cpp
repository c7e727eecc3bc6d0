// SPDX-License-Identifier: MIT
// libFuzzer entry points: each input is read as the decisions of a window
// session (InputPlay.h) and played; then played again to see that nothing
// keeps growing.

#include "HarnessApplication.h"
#include "InputPlay.h"
#include "Violation.h"

#include <cstdlib>

namespace {

HarnessApplication* harness = nullptr;

// Qt's global caches go at exit in the reverse order of their making.
// Registered once a play has made them, this runs first, so the application
// closes as it would on leaving main() and hands its fonts back to
// fontconfig instead of leaving them to the leak check.
void closeApplication()
{
    delete harness;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    harness = new HarnessApplication(*argc, *argv);
    if (const std::string broken = warmUp(); !broken.empty())
        violation("%s", broken.c_str());
    std::atexit(closeApplication);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const std::string broken = playInput(data, size); !broken.empty())
        violation("%s", broken.c_str());
    if (const std::string broken = replayForGrowth(data, size); !broken.empty())
        violation("%s", broken.c_str());
    return 0;
}
