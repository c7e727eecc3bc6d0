// SPDX-License-Identifier: MIT
// Plays kept inputs of the event fuzzer as the fuzzer judges them, in any
// build: the fuzzer's starting inputs and every input that once found a fault. Takes
// files and folders; a folder's files are played in the order of their
// names. Fails when any input breaks an invariant, keeps growing or hangs.

#include "HarnessApplication.h"
#include "InputPlay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// An input that plays this long is taken for a hang, as a dialog left open
// with nobody to answer it waits for ever. The slowest build plays a kept
// input in well under a second.
constexpr unsigned HangSeconds = 60;

char playing[4096];

void reportHang(int)
{
    constexpr char prefix[] = "hang: still playing after a minute: ";
    [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, prefix, sizeof prefix - 1);
    written = write(STDOUT_FILENO, playing, std::strlen(playing));
    written = write(STDOUT_FILENO, "\n", 1);
    _exit(2);
}

QStringList inputsIn(const QStringList& paths)
{
    QStringList inputs;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir()) {
            const QDir folder(path);
            for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
                inputs << folder.filePath(name);
        } else {
            inputs << path;
        }
    }
    return inputs;
}

// Empty when the input played as it should.
std::string judge(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "cannot be read";
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    std::strncpy(playing, qPrintable(path), sizeof playing - 1);
    alarm(HangSeconds);
    std::string broken = playInput(data, std::size_t(bytes.size()));
    if (broken.empty())
        broken = replayForGrowth(data, std::size_t(bytes.size()));
    alarm(0);
    return broken;
}

} // namespace

int main(int argc, char** argv)
{
    HarnessApplication harness(argc, argv);
    const QStringList inputs = inputsIn(QCoreApplication::arguments().mid(1));
    if (inputs.isEmpty()) {
        std::printf("no inputs to play\n");
        return 1;
    }
    std::signal(SIGALRM, reportHang);
    if (const WarmUp warm = warmUp(); !warm.broken.empty()) {
        std::printf("%s\n", warm.broken.c_str());
        return 1;
    }
    int failed = 0;
    for (const QString& input : inputs) {
        const std::string broken = judge(input);
        std::printf("%s: %s\n", qPrintable(input), broken.empty() ? "ok" : broken.c_str());
        std::fflush(stdout);
        failed += !broken.empty();
    }
    std::printf("%lld inputs played, %d failed\n", static_cast<long long>(inputs.size()), failed);
    // The leak check at exit ends the process without flushing.
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
