// SPDX-License-Identifier: MIT
// libFuzzer entry points: each input is read as the decisions of a window
// session (InputPlay.h) and played; then played again to see that nothing
// keeps growing.

#include "HarnessApplication.h"
#include "InputPlay.h"
#include "Violation.h"

#include <QCryptographicHash>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

// Never deleted: Qt's global caches go at exit in the reverse order of their
// making, and an input may be the first to make one, which then would go
// before the application that uses it. What the application holds stays
// reachable from here, so the leak check at exit does not take it for a leak.
HarnessApplication* harness = nullptr;

// A fault the warm-up finds is kept as libFuzzer keeps what its inputs find:
// as the input that plays the warm-up up to it, beside libFuzzer's own
// findings (-artifact_prefix), named for its contents.
void keepWarmUp(int argc, char** argv, const std::vector<std::uint8_t>& input)
{
    std::string prefix;
    constexpr std::string_view option = "-artifact_prefix=";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).substr(0, option.size()) == option)
            prefix = argv[i] + option.size();
    }
    const QByteArray bytes(reinterpret_cast<const char*>(input.data()), qsizetype(input.size()));
    const std::string path = prefix + "warm-up-"
        + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString();
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    std::fprintf(stderr, "the input that plays the warm-up up to its fault is in %s\n", path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    harness = new HarnessApplication(*argc, *argv);
    if (const WarmUp warm = warmUp(); !warm.broken.empty()) {
        keepWarmUp(*argc, *argv, warm.input);
        violation("%s", warm.broken.c_str());
    }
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
