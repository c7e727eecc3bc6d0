// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QTranslator>
#include <memory>

// Qt as the window expects it, for as long as this lives, made in this order:
// the process prepared for Qt's connection to the display, the QApplication
// built, then Qt configured (every reported motion delivered, Qt's own
// settings in memory only, Qt's texts in the user's language, the stand-in
// fonts); undone in the reverse order. The program, the fast tests and every
// harness that builds the window make one before anything else of Qt.
class QtSetup {
public:
    // Qt takes its own options out of argc and argv, and keeps both while
    // this lives.
    QtSetup(int& argc, char** argv);
    ~QtSetup();
    QtSetup(const QtSetup&) = delete;
    QtSetup& operator=(const QtSetup&) = delete;

    QApplication& application() { return *application_; }

private:
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<QTranslator> qtTexts_;
};
