// SPDX-License-Identifier: MIT
#include "Desktops.h"

#include "GnomeShellDesktop.h"
#include "KWinDesktop.h"
#include "MutterDesktop.h"
#include "SwayDesktop.h"
#include "XDesktop.h"

// Turns a name into a new Desktop for the caller to own and start. The X variants share XDesktop
// and differ in the manager string it is given; the others have a class each.
std::unique_ptr<Desktop> makeDesktop(const QString& name)
{
    if (name == QLatin1String("x"))
        return std::make_unique<XDesktop>(QStringLiteral("none"));
    if (name == QLatin1String("mutter_x11"))
        return std::make_unique<XDesktop>(QStringLiteral("mutter"));
    // These names reach XDesktop unchanged; "mutter_x11" is translated above because plain
    // "mutter" selects MutterDesktop.
    for (const char* manager : {"openbox", "xfwm4", "fluxbox", "icewm", "metacity", "kwin_x11"})
        if (name == QLatin1String(manager))
            return std::make_unique<XDesktop>(name);
    if (name == QLatin1String("sway"))
        return std::make_unique<SwayDesktop>();
    if (name == QLatin1String("mutter"))
        return std::make_unique<MutterDesktop>();
    if (name == QLatin1String("gnome"))
        return std::make_unique<GnomeShellDesktop>();
    if (name == QLatin1String("kwin"))
        return std::make_unique<KWinDesktop>();
    return nullptr;
}
