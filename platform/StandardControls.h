// SPDX-License-Identifier: MIT
#pragma once

// The window's standard controls, each a Qt widget that also offers the
// operations the handlers use, with the semantics those handlers rely on.

#include "Controls.h"
#include "GnomeModality.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <random>

// A single-selection list whose index is its selected row, not Qt's current
// row: focus alone selects nothing, and with nothing selected the Down key
// selects the first item. Once an item is selected, some item stays selected
// whatever is clicked or pressed. The row is kept as the selection changes,
// since every pointer move asks for it up to three times.
class ListBox final : public QListWidget, public ToolList {
public:
    ListBox(const QStringList& items, int itemHeight, QWidget* parent);
    int ItemIndex() const override { return selectedRow_; }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    int selectedRow_ = -1;
};

// A push button that Enter (Return or the keypad's) presses as Space does, as
// on the desktop this window was laid out for. It is never a default button,
// so Enter in another control presses nothing.
class PushButton final : public QPushButton {
public:
    PushButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// An option that reacts to a click anywhere on its area, not only on its
// indicator and text. Its own class name lets it have an accessible
// interface of its own (AccessibleControls).
class RadioButton final : public QRadioButton {
    Q_OBJECT
public:
    RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The thickness box. Whatever reaches it is undone at once, so it takes
// nothing from outside: a drop is refused (a move would take the text from
// the program it came from), and a paste by key, middle click or menu never
// asks the clipboard's owner, who may keep the whole window waiting.
class Edit final : public QLineEdit, public TextBox {
public:
    explicit Edit(QWidget* parent);
    void SetText(const std::string& text) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// Enabling a running timer or setting its present interval leaves its period
// alone; Qt's start() and setInterval() would restart it.
class WindowTimer final : public QTimer, public PeriodicTimer {
public:
    explicit WindowTimer(QObject* parent);
    void SetEnabled(bool enabled) override;
    void SetInterval(int milliseconds);
};

// Qt's own colour dialog, the same on every desktop. It opens on the colour
// last confirmed in it; a cancel leaves that colour as it was. It is built
// when first needed, as it costs more than the rest of the window.
class StandardColorDialog final : public ColorChooser {
public:
    explicit StandardColorDialog(QWidget* parent) : parent_(parent) {}
    bool Execute() override;
    TColor Color() const override { return confirmed_; }
    QColorDialog& dialog();

private:
    QWidget* parent_;
    // Made with the window, before the dialog. The dialog's parent owns the
    // dialog and deletes it after this is gone, when nothing shows it again.
    GnomeModality gnome_;
    QColorDialog* dialog_ = nullptr;
    TColor confirmed_ = clBlack;
};

class ClockRandom final : public RandomSource {
public:
    void Randomize() override;
    int Random(int n) override;

private:
    std::mt19937 engine_;
};
