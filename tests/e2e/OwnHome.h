// SPDX-License-Identifier: MIT
#pragma once

// A home folder and XDG folders of the test's own, for the tests that start
// their own compositor instead of running in tests/e2e/with-xvfb, which gives
// its command the same. What a compositor, its settings daemons, the program
// or a tool saves there reaches neither the tester's folders nor another
// test's, and goes away with the test.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class OwnHome {
public:
    // Points HOME and the XDG folders of this process, and so of everything
    // it starts from then on, at fresh folders. False if they cannot be made.
    bool enter()
    {
        if (!root_.isValid())
            return false;
        const struct {
            const char* variable;
            const char* folder;
        } folders[] = {{"HOME", "home"},
                       {"XDG_CONFIG_HOME", "config"},
                       {"XDG_CACHE_HOME", "cache"},
                       {"XDG_DATA_HOME", "data"},
                       {"XDG_STATE_HOME", "state"}};
        for (const auto& f : folders) {
            const QString path = root_.filePath(f.folder);
            if (!QDir().mkdir(path) || !qputenv(f.variable, QFile::encodeName(path)))
                return false;
        }
        return true;
    }

private:
    QTemporaryDir root_;
};
