// SPDX-License-Identifier: MIT
#include "QtConfiguration.h"

#include "Fonts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>

namespace {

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

QtConfiguration::QtConfiguration()
{
    // The xcb platform turns motion compression on while QApplication is
    // built; switched off afterwards, every reported position becomes one
    // move, so fast strokes keep their curves.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    keepQtSettingsInMemory();
    // Qt's own texts (the colour dialog, the box's menu) in the user's
    // language; the window's own texts are Czech in every language.
    if (qtTexts_.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts_);
    registerStandInFonts();
}

QtConfiguration::~QtConfiguration() { QCoreApplication::removeTranslator(&qtTexts_); }
