// SPDX-License-Identifier: MIT
#include "ModalDialogOnTop.h"

#include "GnomeModality.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>

namespace {

class DialogReturner final : public QObject {
public:
    explicit DialogReturner(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {}

protected:
    // Qt's Wayland plugin asks to activate the newly active window itself
    // while it handles the activation, and the compositor grants requests in
    // order: the dialog's must come after those, once the event is handled.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && dialog_.isVisible() && dialog_.isModal())
            QMetaObject::invokeMethod(this, &DialogReturner::returnToDialog, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void returnToDialog()
    {
        if (!dialog_.isVisible())
            return;
        dialog_.raise();
        dialog_.activateWindow();
    }

    QDialog& dialog_;
};

} // namespace

// Under X the window manager stacks a transient dialog over its parent, and
// with no manager nothing raises the parent over it; asking for the dialog's
// activation there would only fight the manager's own focus rules. GNOME's
// compositor, once told the dialog is modal, keeps it over its parent and
// gives the parent's clicks to it by itself.
void keepModalDialogOnTop(QDialog& dialog, GnomeModality& gnome)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    if (gnome.declareModal(dialog))
        return;
    if (QWidget* parent = dialog.parentWidget())
        parent->window()->installEventFilter(new DialogReturner(dialog));
}
