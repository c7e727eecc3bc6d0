// SPDX-License-Identifier: MIT
#pragma once

// What screen readers are told over AT-SPI about the stand-ins, beyond what
// Qt tells of its own widgets. None of it shows on screen.

#include <QList>

class QLabel;
class QRadioButton;

// The drawing surface reports itself as a canvas, and each option the label
// of its group. Call before the window is built; more calls change nothing.
void installAccessibleControls();

// The options belong to the group that `label` names. A screen reader takes
// an option's group from the label that labels it or from a named parent;
// these options share the window with every other control, so each reports
// the label as labelling it, as Qt reports the options inside a group box.
void groupOptionsUnder(QLabel* label, const QList<QRadioButton*>& options);
