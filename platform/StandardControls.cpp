// SPDX-License-Identifier: MIT
#include "StandardControls.h"
#include "CachedPanelStyle.h"

#include "ModalDialogOnTop.h"
#include "QtColor.h"

#include <QKeyEvent>
#include <QMenu>
#include <chrono>

ListBox::ListBox(const QStringList& items, int itemHeight, QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    addItems(items);
    for (int row = 0; row < count(); ++row)
        item(row)->setSizeHint(QSize(0, itemHeight));
    // Without this Qt makes row 0 current on focus, and Down then skips it.
    setCurrentIndex(QModelIndex());
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = selectionModel()->selectedRows();
        selectedRow_ = rows.isEmpty() ? -1 : rows.first().row();
    });
}

// A click or drag beside the items, or Ctrl on the selected one, would leave
// the list with no tool: such commands change nothing.
QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    const QItemSelectionModel::SelectionFlags unselecting
        = QItemSelectionModel::Deselect | QItemSelectionModel::Toggle;
    if (!index.isValid() || command.testAnyFlags(unselecting))
        return QItemSelectionModel::NoUpdate;
    return command;
}

PushButton::PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setAutoDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        click();
    else
        QPushButton::keyPressEvent(event);
}

Edit::Edit(QWidget* parent) : QLineEdit(parent)
{
    setAcceptDrops(false);
    auto* style = new CachedPanelStyle;
    style->setParent(this);
    setStyle(style);
}

void Edit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste))
        event->accept();
    else
        QLineEdit::keyPressEvent(event);
}

// The middle button pastes the selection on release.
void Edit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        event->accept();
    else
        QLineEdit::mouseReleaseEvent(event);
}

// Qt's menu asks the clipboard whether there is text for "Paste"; built for
// a read-only box it leaves out the entries that change the text, which the
// box would undo anyway.
void Edit::contextMenuEvent(QContextMenuEvent* event)
{
    setReadOnly(true);
    QMenu* menu = createStandardContextMenu();
    setReadOnly(false);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void Edit::SetText(const std::string& text)
{
    setText(QString::fromStdString(text));
}

WindowTimer::WindowTimer(QObject* parent) : QTimer(parent) {}

void WindowTimer::SetEnabled(bool enabled)
{
    if (enabled && !isActive())
        start();
    else if (!enabled)
        stop();
}

void WindowTimer::SetInterval(int milliseconds)
{
    if (milliseconds != interval())
        setInterval(milliseconds);
}

QColorDialog& StandardColorDialog::dialog()
{
    if (!dialog_) {
        dialog_ = new QColorDialog(parent_);
        dialog_->setOption(QColorDialog::DontUseNativeDialog);
        keepModalDialogOnTop(*dialog_, gnome_);
    }
    return *dialog_;
}

// Qt's dialog keeps whatever was picked before a cancel, so the confirmed
// colour is put back before every opening.
bool StandardColorDialog::Execute()
{
    QColorDialog& shown = dialog();
    shown.setCurrentColor(toQColor(confirmed_));
    if (shown.exec() != QDialog::Accepted)
        return false;
    confirmed_ = fromQColor(shown.selectedColor());
    return true;
}

void ClockRandom::Randomize()
{
    engine_ = std::mt19937(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
}

int ClockRandom::Random(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}
