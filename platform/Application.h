// SPDX-License-Identifier: MIT
#pragma once

#include "QtSetup.h"

#include <QWidget>
#include <memory>
#include <utility>

// The application object: one main window and the message loop.
class Application {
public:
    // The program takes no arguments: Qt sees none of them, so that its own
    // options (-reverse, -geometry, -style, ...) change nothing.
    Application(int argc, char** argv);
    // The window goes first, then Qt.
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Sets Qt up (QtSetup), before anything else of Qt.
    void Initialize();
    // Builds the window from `arguments`; its constructor runs its creation
    // handler last.
    template <typename Form, typename... Arguments>
    void CreateForm(Form*& form, Arguments&&... arguments)
    {
        auto created = std::make_unique<Form>(std::forward<Arguments>(arguments)...);
        form = created.get();
        mainForm_ = std::move(created);
    }
    // Shows the main window and runs the loop until it is closed; returns
    // what the loop returned, or on Wayland ends the process with it.
    int Run();

private:
    // What Qt is given for the command line; it keeps both while qt_ lives.
    int qtArgc_;
    char* qtArgv_[2];
    std::unique_ptr<QtSetup> qt_;
    std::unique_ptr<QWidget> mainForm_;
};
