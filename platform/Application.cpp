// SPDX-License-Identifier: MIT
#include "Application.h"

#include "Fonts.h"
#include "PngIconEngine.h"

#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {
// The desktop's PNGs, compiled in by packaging/: a picture drawn for each size
// keeps the small icons sharp, where one scaled down would blur.
QIcon iconFromResources()
{
    const QDir pictures(QStringLiteral(":/window-icon"));
    QStringList files;
    for (const QString& name : pictures.entryList(QDir::Files))
        files << pictures.filePath(name);
    return QIcon(new PngIconEngine(files));
}

// Calls `then` from the loop once the window it watches has been shown on the
// screen and drawn there: the expose is handled, and the window painted, before
// the loop comes round to it.
class WhenFirstExposed final : public QObject {
public:
    WhenFirstExposed(QObject* window, std::function<void()> then)
        : QObject(window), then_(std::move(then))
    {
    }

    bool eventFilter(QObject* window, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(window)->isExposed()) {
            window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> then_;
};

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
}

// Qt hands an X server the window's picture in memory both share, and before
// it paints over a part the server may not have read yet, it waits for the
// server: one round trip at every move of a pen wider than a pixel, whose
// segments' rectangles overlap. Sent over the connection instead, the few
// pixels a move changes cost less than that wait; the window's picture then
// lives in the process rather than in the shared segment, the same memory.
Application::DisplayOptions::DisplayOptions()
{
    qputenv("QT_XCB_NO_MITSHM", "1");
}

Application::Application(int argc, char** argv)
    : qtArgc_(argc > 0 ? 1 : 0), qtArgv_{argc > 0 ? argv[0] : nullptr, nullptr},
      app_(qtArgc_, qtArgv_)
{
}

void Application::Initialize()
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

void Application::Run()
{
    mainForm_->show();
    // Decoding the icon's pictures was a fifth of the start-up's work. The
    // window is mapped and drawn first; a desktop shows the icon once it is
    // set, as it shows any change of it.
    QWindow* window = mainForm_->windowHandle();
    window->installEventFilter(new WhenFirstExposed(window, [] {
        QApplication::setWindowIcon(iconFromResources());
    }));
    QApplication::exec();
    mainForm_.reset();
}
