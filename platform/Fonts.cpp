#include "Fonts.h"

#include <QFontDatabase>

namespace {
constexpr int BitmapStrikeHeight = 11;
}

void registerStandInFonts()
{
    // Debian's fonts-wine installs these outside fontconfig's folders.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
}

QFont msSansSerif(int characterHeight)
{
    QFont font(characterHeight == BitmapStrikeHeight ? QStringLiteral("MS Sans Serif")
                                                     : QStringLiteral("Tahoma"));
    font.setPixelSize(characterHeight);
    return font;
}
