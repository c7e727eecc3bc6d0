// SPDX-License-Identifier: MIT
#include "GnomeModality.h"

#include "gtk-shell-client-protocol.h"
#include "xdg-toplevel-limits-client-protocol.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <wayland-client.h>

#include <cstring>
#include <functional>

namespace {

// Version 4 brings `release`, which lets a declaration be dropped as soon as
// it is made: nothing of ours then outlives the surface Qt may destroy on
// the next hide, and a later show may declare its new surface afresh.
constexpr uint32_t NeededVersion = 4;

void* nativeResource(const char* name, QWindow* window = nullptr)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    return window ? native->nativeResourceForWindow(name, window)
                  : native->nativeResourceForIntegration(name);
}

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version)
{
    if (std::strcmp(interface, gtk_shell1_interface.name) != 0 || version < NeededVersion)
        return;
    *static_cast<gtk_shell1**>(data) = static_cast<gtk_shell1*>(
        wl_registry_bind(registry, name, &gtk_shell1_interface, NeededVersion));
}

void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {onGlobal, onGlobalRemoved};

} // namespace

// The extension on Qt's own connection, in an event queue of ours, so that
// Qt never dispatches our objects and we never dispatch Qt's.
class GnomeModality::Shell {
public:
    static std::unique_ptr<Shell> bind()
    {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return nullptr;
        auto* display = static_cast<wl_display*>(nativeResource("wl_display"));
        if (!display)
            return nullptr;
        wl_event_queue* queue = wl_display_create_queue(display);
        auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
        wl_registry* registry = wl_display_get_registry(wrapped);
        wl_proxy_wrapper_destroy(wrapped);
        gtk_shell1* shell = nullptr;
        wl_registry_add_listener(registry, &RegistryListener, &shell);
        const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
        wl_registry_destroy(registry);
        if (!answered || !shell) {
            if (shell)
                gtk_shell1_destroy(shell);
            wl_event_queue_destroy(queue);
            return nullptr;
        }
        return std::unique_ptr<Shell>(new Shell(display, queue, shell));
    }

    ~Shell()
    {
        gtk_shell1_destroy(shell_);
        wl_event_queue_destroy(queue_);
    }

    void declare(QWindow* window)
    {
        auto* surface
            = window ? static_cast<wl_surface*>(nativeResource("surface", window)) : nullptr;
        if (!surface)
            return;
        declareLimits(*window);
        gtk_surface1* declaration = gtk_shell1_get_gtk_surface(shell_, surface);
        gtk_surface1_set_modal(declaration);
        gtk_surface1_release(declaration);
        // Sent at once: mutter places the window soon after Qt's first
        // commit of it reaches mutter, which may be before Qt sends more.
        wl_display_flush(display_);
        // What the compositor sent our objects meanwhile has no listener:
        // dispatching only drops it.
        wl_display_dispatch_queue_pending(display_, queue_);
    }

private:
    // Qt 6.4 sends a window's size limits without the title bar and borders
    // it draws itself, while the window geometry it commits holds them.
    // mutter places a modal dialog centred over its parent, then shrinks it
    // to those limits, and for the change of size keeps it where it was
    // (the screen's corner) until Qt has answered the new size: the first
    // frames show the dialog there. The same limits in window geometry,
    // sent before the first picture, leave mutter nothing to shrink.
    static void declareLimits(QWindow& window)
    {
        auto* toplevel = static_cast<xdg_toplevel*>(nativeResource("xdg_toplevel", &window));
        if (!toplevel)
            return;
        const QMargins frame = window.frameMargins();
        const QSize drawn(frame.left() + frame.right(), frame.top() + frame.bottom());
        const auto limit = [&](int size, int margins) {
            return size <= 0 || size >= QWINDOWSIZE_MAX ? 0 : size + margins;
        };
        const QSize least = window.minimumSize(), most = window.maximumSize();
        xdg_toplevel_set_min_size(toplevel, limit(least.width(), drawn.width()),
                                  limit(least.height(), drawn.height()));
        xdg_toplevel_set_max_size(toplevel, limit(most.width(), drawn.width()),
                                  limit(most.height(), drawn.height()));
    }

    Shell(wl_display* display, wl_event_queue* queue, gtk_shell1* shell)
        : display_(display), queue_(queue), shell_(shell)
    {
    }

    wl_display* display_;
    wl_event_queue* queue_;
    gtk_shell1* shell_;
};

namespace {

// Lives with the dialog it watches.
class ShowWatcher final : public QObject {
public:
    ShowWatcher(QDialog& dialog, const std::function<void(QWindow*)>& shown)
        : QObject(&dialog), shown_(shown)
    {
    }

protected:
    // The size limits and the declaration must reach mutter once Qt has
    // made the window's xdg_toplevel and before the window's first picture
    // maps it, since mutter places a window when it maps it; sent earlier,
    // on a surface with no window yet, mutter drops the declaration. Qt
    // makes the window while it shows the dialog, and tells the dialog it
    // is shown only afterwards, before it paints: they go then.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent)
            shown_(static_cast<QWidget*>(watched)->windowHandle());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWindow*)> shown_;
};

} // namespace

GnomeModality::GnomeModality() : shell_(Shell::bind()) {}

GnomeModality::~GnomeModality() = default;

bool GnomeModality::declareModal(QDialog& dialog)
{
    if (!shell_)
        return false;
    Shell* shell = shell_.get();
    dialog.installEventFilter(
        new ShowWatcher(dialog, [shell](QWindow* window) { shell->declare(window); }));
    return true;
}
