// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QTranslator>
#include <QWidget>
#include <memory>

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
    // Shows the main window and runs the loop until it is closed.
    void Run();

private:
    // Settings of Qt's connection to the display, made before it connects.
    struct DisplayOptions {
        DisplayOptions();
    } displayOptions_;
    // What Qt is given for the command line; it keeps both for its lifetime.
    int qtArgc_;
    char* qtArgv_[2];
    QApplication app_;
    QTranslator qtTexts_;
    std::unique_ptr<QWidget> mainForm_;
};
