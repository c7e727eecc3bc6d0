#include "Application.h"

#include "Fonts.h"
#include "PngIconEngine.h"

#include <QDir>
#include <QIcon>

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
}

Application::Application(int& argc, char** argv) : app_(argc, argv) {}

void Application::Initialize()
{
    // The xcb platform turns motion compression on while QApplication is
    // built; switched off afterwards, every reported position becomes one
    // move, so fast strokes keep their curves.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    registerStandInFonts();
    QApplication::setWindowIcon(iconFromResources());
}

void Application::Run()
{
    mainForm_->show();
    QApplication::exec();
    mainForm_.reset();
}
