#pragma once

#include <QFont>

// "MS Sans Serif" does not exist here. Wine's bitmap "MS Sans Serif" stands
// in at the 11-pixel character height it has a strike for; Wine's Tahoma,
// that face's scalable successor, at every other height.
void registerStandInFonts();
QFont msSansSerif(int characterHeight);
