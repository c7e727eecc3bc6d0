// SPDX-License-Identifier: MIT
#pragma once

#include "QtSetup.h"

#include <QApplication>
#include <memory>

// The application of a harness that plays events on the program's window
// offscreen (the window soak, the event fuzzer and the replay of its kept
// inputs): the process prepared and Qt configured as the program does it, so
// that the window is built as the program builds it. The offscreen platform
// is the default, and its warnings about what it lacks (raising a window,
// grabbing the keyboard), which nothing here needs, are dropped.
class HarnessApplication {
public:
    // Qt takes its own options out of argc and argv.
    HarnessApplication(int& argc, char** argv);

    QApplication& application() { return qt_->application(); }

private:
    std::unique_ptr<QtSetup> qt_;
};
