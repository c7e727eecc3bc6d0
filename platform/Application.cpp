#include "Application.h"

#include "Fonts.h"

Application::Application(int& argc, char** argv) : app_(argc, argv) {}

void Application::Initialize()
{
    // The xcb platform turns motion compression on while QApplication is
    // built; switched off afterwards, every reported position becomes one
    // move, so fast strokes keep their curves.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    registerStandInFonts();
}

void Application::Run()
{
    mainForm_->show();
    QApplication::exec();
    mainForm_.reset();
}
