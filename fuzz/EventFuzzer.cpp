// SPDX-License-Identifier: MIT
// libFuzzer entry points: each input is read as the decisions of a window
// session (InputPlay.h) and played; then played again to see that nothing
// keeps growing.

#include "Fonts.h"
#include "InputPlay.h"
#include "Violation.h"

#include <QApplication>
#include <cstdlib>

namespace {

QApplication* application = nullptr;

// Qt's global caches go at exit in the reverse order of their making.
// Registered once a play has made them, this runs first, so the application
// closes as it would on leaving main() and hands its fonts back to
// fontconfig instead of leaving them to the leak check.
void closeApplication()
{
    delete application;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    registerStandInFonts();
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
