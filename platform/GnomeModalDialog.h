// SPDX-License-Identifier: MIT
#pragma once

class QDialog;

// GNOME's compositor, mutter, centres a window over its parent, attaches it
// there and keeps the keyboard in it only when it knows the window as a
// modal dialog; GTK programs say so through GNOME's gtk_shell1 extension.
// Where the Wayland compositor offers that extension, this says it for
// `dialog` each time the dialog is shown, and returns true. Elsewhere it
// does nothing and returns false.
bool declareModalToGnome(QDialog& dialog);
