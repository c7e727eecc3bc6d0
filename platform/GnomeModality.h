// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

class QDialog;

// GNOME's compositor, mutter, centres a window over its parent, attaches it
// there and keeps the keyboard in it only when it knows the window as a
// modal dialog; GTK programs say so through GNOME's gtk_shell1 extension.
// Where the Wayland compositor offers that extension, this says it for a
// dialog each time the dialog is shown, after the dialog's size limits as
// mutter reads them (see GnomeModality.cpp). The extension is bound once,
// by the dialog's owner, when the window is made: a round trip on Qt's
// connection that no showing of the dialog then waits for.
class GnomeModality {
public:
    GnomeModality();
    ~GnomeModality();
    GnomeModality(const GnomeModality&) = delete;
    GnomeModality& operator=(const GnomeModality&) = delete;

    // Declares `dialog`'s size limits and then the dialog modal each time it
    // is shown, for as long as both live; false, doing nothing, where the
    // extension is not offered.
    bool declareModal(QDialog& dialog);

private:
    class Shell;
    std::unique_ptr<Shell> shell_;
};
