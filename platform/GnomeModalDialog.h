// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

class QDialog;

// GNOME's compositor, mutter, centres a window over its parent, attaches it
// there and keeps the keyboard in it only when it knows the window as a
// modal dialog; GTK programs say so through GNOME's gtk_shell1 extension.
// Where the Wayland compositor offers that extension, this says it for a
// dialog each time the dialog is shown.
//
// Binding the extension takes a round trip on Qt's own Wayland connection,
// which wakes Qt's reading of it. Done just before a dialog's first showing,
// Qt could then send out the dialog's new window alone, and mutter place it
// as an ordinary window before the declaration comes: so the binding is made
// early, by whoever will own the dialog.
class GnomeModality {
public:
    GnomeModality();
    ~GnomeModality();
    GnomeModality(const GnomeModality&) = delete;
    GnomeModality& operator=(const GnomeModality&) = delete;

    // Declares `dialog` modal each time it is shown, for as long as both
    // live; false, doing nothing, where the extension is not offered.
    bool declareModal(QDialog& dialog);

private:
    class Shell;
    std::unique_ptr<Shell> shell_;
};
