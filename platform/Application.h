#pragma once

#include <QApplication>
#include <QWidget>
#include <memory>

// The application object: one main window and the message loop.
class Application {
public:
    Application(int& argc, char** argv);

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
    QApplication app_;
    std::unique_ptr<QWidget> mainForm_;
};
