// SPDX-License-Identifier: MIT
#include "Fonts.h"

#include <QFontDatabase>

namespace {

// Chooses a Wine face by character height and, on screen, by device pixel ratio. Both choosers ask
// for their font by family name, so registerStandInFonts must run before them for Qt to find these
// files.
constexpr int BitmapStrikeHeight = 11;

QFont face(const QString& family, int characterHeight)
{
    QFont font(family);
    // A pixel size, unlike a point size, does not change with the screen's DPI.
    font.setPixelSize(characterHeight);
    return font;
}

} // namespace

void registerStandInFonts()
{
    // Debian's fonts-wine installs these outside fontconfig's folders.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
}

QFont msSansSerif(int characterHeight)
{
    return face(characterHeight == BitmapStrikeHeight ? QStringLiteral("MS Sans Serif")
                                                      : QStringLiteral("Tahoma"),
                characterHeight);
}

QFont msSansSerifOnScreen(int characterHeight, qreal devicePixelRatio)
{
    return devicePixelRatio == 1.0 ? msSansSerif(characterHeight)
                                   : face(QStringLiteral("Tahoma"), characterHeight);
}
