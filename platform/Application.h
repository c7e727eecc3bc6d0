// SPDX-License-Identifier: MIT
#pragma once

#include "ProcessSetup.h"
#include "QtConfiguration.h"

#include <QApplication>
#include <QWidget>
#include <memory>
#include <optional>

// The application object: one main window and the message loop.
class Application {
public:
    // The program takes no arguments: Qt sees none of them, so that its own
    // options (-reverse, -geometry, -style, ...) change nothing.
    Application(int argc, char** argv);

    void Initialize();
    // Builds the window; its constructor runs its creation handler last.
    template <typename Form>
    void CreateForm(Form*& form)
    {
        auto created = std::make_unique<Form>();
        form = created.get();
        mainForm_ = std::move(created);
    }
    // Shows the main window and runs the loop until it is closed; returns
    // what the loop returned.
    int Run();

private:
    // Made before Qt connects to the display, which app_ does.
    struct ProcessPrepared {
        ProcessPrepared() { prepareProcessForQt(); }
    } processPrepared_;
    // What Qt is given for the command line; it keeps both for its lifetime.
    int qtArgc_;
    char* qtArgv_[2];
    QApplication app_;
    std::optional<QtConfiguration> qtConfiguration_;
    std::unique_ptr<QWidget> mainForm_;
};
