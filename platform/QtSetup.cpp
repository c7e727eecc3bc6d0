// SPDX-License-Identifier: MIT
#include "QtSetup.h"

#include "Fonts.h"

#include <QByteArray>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>

namespace {

// Qt hands an X server the window's picture in memory both share, and before
// it paints over a part the server may not have read yet, it waits for the
// server: one round trip at every move of a pen wider than a pixel, whose
// segments' rectangles overlap. Sent over the connection instead, the few
// pixels a move changes cost less than that wait; the window's picture then
// lives in the process rather than in the shared segment, the same memory.
// Qt reads this as it connects to the display.
void prepareProcessForQt()
{
    qputenv("QT_XCB_NO_MITSHM", "1");
}

// Qt keeps some state of its own (the colour dialog's custom colours) in
// settings shared by every Qt program of the user. This program reads and
// writes no files: its settings point under /dev/null, where no folder can
// be made and nothing read, even by root, so they live in memory for the run.
void keepQtSettingsInMemory()
{
    const QString nowhere = QStringLiteral("/dev/null");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

} // namespace

QtSetup::QtSetup(int& argc, char** argv)
{
    prepareProcessForQt();
    application_ = std::make_unique<QApplication>(argc, argv);
    // The xcb platform turns motion compression on while QApplication is
    // built; switched off afterwards, every reported position becomes one
    // move, so fast strokes keep their curves.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    keepQtSettingsInMemory();
    // Qt's own texts (the colour dialog, the box's menu) in the user's
    // language; the window's own texts are Czech in every language.
    qtTexts_ = std::make_unique<QTranslator>();
    if (qtTexts_->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts_.get());
    registerStandInFonts();
}

QtSetup::~QtSetup()
{
    QCoreApplication::removeTranslator(qtTexts_.get());
    qtTexts_.reset();
    application_.reset();
}
