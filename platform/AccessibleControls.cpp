// SPDX-License-Identifier: MIT
#include "AccessibleControls.h"

#include "ImageControl.h"
#include "StandardControls.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

namespace {

// Supplies Qt's accessibility layer with a canvas role for the drawing surface and a fuller
// interface for radio buttons. The installed factory picks the interface by class name. The group
// label travels separately: groupOptionsUnder() stores it on each option as a dynamic property
// under this key, and relations() reads it back at each query, so it may be set before or after
// the interface exists.
const char* const GroupLabel = "groupLabel";

// Qt's own interface for a radio button is private, so this one says again
// what it says (role, name, checked state, the toggle action) and adds the
// group's label.
class OptionInterface final : public QAccessibleWidget {
public:
    explicit OptionInterface(QRadioButton* option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins; the button's own text is only the fallback.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return option()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = option()->isChecked();
        state.pressed = option()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // animateClick() returns before the click is finished, so the checked state changes later,
        // from the event loop. A disabled option passes the action to the base class.
        if (action == toggleAction() && widget()->isEnabled())
            option()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        // The guarded pointer turns null when the label is destroyed, and the relation is then
        // simply left out.
        const auto label = widget()->property(GroupLabel).value<QPointer<QObject>>();
        if (label && match.testFlag(QAccessible::Label))
            related.emplace_back(QAccessible::queryAccessibleInterface(label), QAccessible::Label);
        return related;
    }

private:
    QRadioButton* option() const { return static_cast<QRadioButton*>(widget()); }
};

// Asked with the most derived class name first, before Qt's factory is asked
// for the base classes.
QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    if (className == QLatin1String(ImageControl::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
    if (className == QLatin1String(RadioButton::staticMetaObject.className()))
        return new OptionInterface(static_cast<QRadioButton*>(object));
    // Null tells Qt that this factory has no interface for the name, so the search goes on.
    return nullptr;
}

} // namespace

void installAccessibleControls()
{
    // A static's initialiser runs once, which keeps repeated calls from installing the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void groupOptionsUnder(QLabel* label, const QList<QRadioButton*>& options)
{
    for (QRadioButton* option : options)
        option->setProperty(GroupLabel, QVariant::fromValue(QPointer<QObject>(label)));
}
