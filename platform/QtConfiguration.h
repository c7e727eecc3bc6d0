// SPDX-License-Identifier: MIT
#pragma once

#include <QTranslator>

// Qt as the window expects it, set once QApplication exists and kept while it
// lives: every reported motion delivered, Qt's own settings in memory only,
// Qt's texts in the user's language, and the stand-in fonts. The program and
// every harness that builds its window make one.
class QtConfiguration {
public:
    QtConfiguration();
    ~QtConfiguration();
    QtConfiguration(const QtConfiguration&) = delete;
    QtConfiguration& operator=(const QtConfiguration&) = delete;

private:
    QTranslator qtTexts_;
};
