// SPDX-License-Identifier: MIT
#pragma once

// GNOME Shell itself, headless, as Debian's default desktop runs it: mutter
// with the shell on top, driven and read back as bare mutter is (input by
// remote desktop, pixels by screen cast). The program's windows come from
// the shell's own list: org.gnome.Shell.Introspect names them, says which
// has the keyboard and how large each is, and Eval (the shell runs in its
// unsafe mode, for the tests alone) says where each lies, which Introspect
// does not.
//
// What the shell needs beyond mutter: a stand-in system bus (without one it
// exits in its login manager code), and XDG_CURRENT_DESKTOP=GNOME, without
// which it does not attach modal dialogs to their windows. It starts in the
// overview, which the driver leaves before a client starts.

#include "MutterDesktop.h"

class GnomeShellDesktop : public MutterDesktop {
public:
    QString name() const override { return QStringLiteral("gnome"); }
    QProcessEnvironment clientEnvironment() const override;
    bool findWindows(qint64 pid, ProgramWindows* windows) override;

protected:
    MutterSession::Compositor compositor() const override;
    bool prepare() override;

private:
    // Runs `script` in the shell; `result` is what it evaluated to, as JSON.
    bool eval(const QString& script, QString* result);
};
