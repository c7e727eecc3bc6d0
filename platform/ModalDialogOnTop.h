// SPDX-License-Identifier: MIT
#pragma once

class GnomeModality;
class QDialog;

// Keeps a modal dialog reachable above the window it blocks. X window
// managers stack a dialog over its parent by themselves; a Wayland
// compositor need not (sway's floating windows do not), so a click on the
// blocked window can raise it over the dialog and give it the keyboard,
// hiding the dialog while its keys go nowhere. Whenever the blocked window
// is activated while the dialog is shown, the dialog asks to be activated
// again, through xdg-activation, which the compositor may grant or, by its
// own policy, turn into an urgency hint (sway's default). A compositor that
// can be told the dialog is modal (GNOME's) is told so instead. Elsewhere
// the dialog is left to the window system.
void keepModalDialogOnTop(QDialog& dialog, GnomeModality& gnome);
