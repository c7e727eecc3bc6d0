// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

// "MS Sans Serif" does not exist here. Wine's bitmap "MS Sans Serif" stands
// in at the 11-pixel character height it has a strike for; Wine's Tahoma,
// that face's scalable successor, at every other height.
void registerStandInFonts();
QFont msSansSerif(int characterHeight);
// Qt draws a bitmap strike unscaled in a window with a device pixel ratio
// other than 1: its letters would stay small while their spacing grows.
// There Tahoma stands in at every height.
QFont msSansSerifOnScreen(int characterHeight, qreal devicePixelRatio);
