// SPDX-License-Identifier: MIT
#include "Application.h"

#include "PngIconEngine.h"

#include <QDir>
#include <QIcon>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// The desktop's PNGs, compiled into the program (app/): a picture drawn for
// each size keeps the small icons sharp, where one scaled down would blur.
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

// Qt 6.4's Wayland plugin reads the connection in two threads of its own, and
// as QApplication is destroyed it stops them one after the other. Now and
// then, more often on a loaded machine, that never ends: the main thread
// waits in ~QWaylandDisplay for the second reading thread, which waits in
// libwayland's wl_display_read_events for a read no thread will finish; the
// window is gone, the process stays. Once the
// window is gone the program has nothing left to keep or write, so on
// Wayland it ends without closing the connection; the compositor drops the
// connection of a client that has ended as it drops any other.
[[noreturn]] void endWithoutClosingTheConnection(int result)
{
    std::fflush(nullptr);
    std::_Exit(result);
}
}

Application::Application(int argc, char** argv)
    : qtArgc_(argc > 0 ? 1 : 0), qtArgv_{argc > 0 ? argv[0] : nullptr, nullptr}
{
}

Application::~Application()
{
    mainForm_.reset();
    qt_.reset();
}

void Application::Initialize()
{
    qt_ = std::make_unique<QtSetup>(qtArgc_, qtArgv_);
}

int Application::Run()
{
    mainForm_->show();
    // Decoding the icon's pictures was a fifth of the start-up's work. The
    // window is mapped and drawn first; a desktop shows the icon once it is
    // set, as it shows any change of it.
    QWindow* window = mainForm_->windowHandle();
    window->installEventFilter(new WhenFirstExposed(window, [] {
        QApplication::setWindowIcon(iconFromResources());
    }));
    const int result = QApplication::exec();
    mainForm_.reset();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        endWithoutClosingTheConnection(result);
    return result;
}
