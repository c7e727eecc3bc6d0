// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "AccessibleControls.h"
#include "Fonts.h"
#include "OuterFrameGeometry.h"
#include "Unit1Layout.h"

#include <QEvent>
#include <algorithm>
#include <utility>

namespace L = Unit1Layout;

namespace {

using L::Placement;

// The stand-in face for a character height on the screen the control is on.
void fitFont(QWidget* control, int characterHeight)
{
    control->setFont(msSansSerifOnScreen(characterHeight, control->devicePixelRatioF()));
}

void place(QWidget* control, const Placement& p)
{
    control->setGeometry(p.Left, p.Top, p.Width, p.Height);
    if (p.FontHeight != 0)
        fitFont(control, p.FontHeight);
}

// Labels size themselves to their text from their designed top-left corner,
// accents included: the stand-in faces draw some above their ascent.
void fitToText(QLabel* label)
{
    const QFontMetrics metrics(label->font());
    const int inkAboveAscent = -metrics.boundingRect(label->text()).top() - metrics.ascent();
    label->setContentsMargins(0, std::max(0, inkAboveAscent), 0, 0);
    label->resize(label->sizeHint());
}

QLabel* autoSizeLabel(const Placement& p, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(p.Text), parent);
    place(label, p);
    fitToText(label);
    return label;
}

template <typename Control>
Control* textControl(const Placement& p, QWidget* parent)
{
    auto* control = new Control(QString::fromUtf8(p.Text), parent);
    place(control, p);
    return control;
}

QStringList listItems()
{
    QStringList items;
    for (const char* item : L::ListBox1Items)
        items << QString::fromUtf8(item);
    return items;
}

// A label is drawn on the window itself, as on the desktop the layout was
// made for: every control that overlaps it lies above it, and takes the
// clicks there.
void stackUnderOverlappingControls(QLabel* label)
{
    const QObjectList& siblings = label->parentWidget()->children();
    for (QObject* sibling : siblings) {
        if (sibling == label)
            return; // the controls from here on lie above it already
        auto* control = qobject_cast<QWidget*>(sibling);
        if (control && !qobject_cast<QLabel*>(control)
            && control->geometry().intersects(label->geometry())) {
            label->stackUnder(control);
            return;
        }
    }
}

// The extent of the controls; the window scrolls when its client area is
// smaller.
QSize extentOf(const QWidget* client)
{
    const QRect children = client->childrenRect();
    return QSize(children.right() + 1, children.bottom() + 1);
}

// What a screen reader calls the controls that show no text of their own.
const char* const Image1AccessibleName = "Plátno";
const char* const ListBox1AccessibleName = "Nástroj";

} // namespace

TForm1::TForm1(std::unique_ptr<RandomSource> random) : ColorDialog1(this), random_(std::move(random))
{
    installAccessibleControls();
    setWindowTitle(QString::fromUtf8(L::Caption));
    fitFont(this, L::FontHeight);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setBackgroundRole(QPalette::Button);

    auto* client = new QWidget;
    Image1 = new ImageControl(QSize(L::Image1.Width, L::Image1.Height), msSansSerif(L::FontHeight),
                              client);
    Image1->move(L::Image1.Left, L::Image1.Top);
    Button1 = textControl<PushButton>(L::Button1, client);
    Timer1 = new WindowTimer(this);
    Label1 = autoSizeLabel(L::Label1, client);
    RadioButton1 = textControl<RadioButton>(L::RadioButton1, client);
    RadioButton2 = textControl<RadioButton>(L::RadioButton2, client);
    Button2 = textControl<PushButton>(L::Button2, client);
    ListBox1 = new ListBox(listItems(), L::ListBox1ItemHeight, client);
    place(ListBox1, L::ListBox1);
    Edit1 = new Edit(client);
    place(Edit1, L::Edit1);
    Edit1->setText(QString::fromUtf8(L::Edit1.Text));
    Label2 = autoSizeLabel(L::Label2, client);
    stackUnderOverlappingControls(Label1);
    stackUnderOverlappingControls(Label2);

    Image1->setAccessibleName(QString::fromUtf8(Image1AccessibleName));
    ListBox1->setAccessibleName(QString::fromUtf8(ListBox1AccessibleName));
    Label2->setBuddy(Edit1);
    groupOptionsUnder(Label1, {RadioButton1, RadioButton2});

    setTabOrder(Button1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, Button2);
    setTabOrder(Button2, ListBox1);
    setTabOrder(ListBox1, Edit1);

    client->setFixedSize(extentOf(client));
    setWidget(client);
    new OuterFrameGeometry(this, L::OuterFrame);

    surface_ = std::make_unique<SurfaceTools>(pen_, Image1->Canvas(), *ListBox1);
    penControls_ = std::make_unique<PenControls>(pen_, ColorDialog1, *Timer1, *Edit1, *random_);
    bindEvents();
    Timer1->setInterval(L::Timer1DefaultInterval);
    Timer1->start();

    FormCreate();
}

// Qt hides the surface once this window's own parts are gone, and the
// surface then ends any stroke under way: its handlers must not hear of it.
TForm1::~TForm1()
{
    Image1->disconnect(this);
}

// The stand-in faces differ between screens of pixel ratio 1 and the others
// (Fonts.h), and a window may open on another screen than the one it was
// built for, or be moved to one.
bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        fitFontsToScreen();
    return QScrollArea::event(event);
}

void TForm1::fitFontsToScreen()
{
    fitFont(this, L::FontHeight);
    for (auto [control, placement] : {std::pair<QWidget*, const Placement&>{Label1, L::Label1},
                                      {Label2, L::Label2}, {Edit1, L::Edit1}})
        fitFont(control, placement.FontHeight);
    fitToText(Label1);
    fitToText(Label2);
}

void TForm1::bindEvents()
{
    connect(Image1, &ImageControl::MouseDown, this, &TForm1::Image1MouseDown);
    connect(Image1, &ImageControl::MouseMove, this, &TForm1::Image1MouseMove);
    connect(Image1, &ImageControl::MouseUp, this, &TForm1::Image1MouseUp);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // A click on the option already checked raises no event.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2Click();
    });
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
}

void TForm1::FormCreate()
{
    surface_->writeTitle();
    random_->Randomize();
    pen_.Thickness = 10;
    Timer1->SetInterval(100);
}

void TForm1::Image1MouseDown(int x, int y) { surface_->press(x, y); }
void TForm1::Image1MouseMove(int x, int y) { surface_->move(x, y); }
void TForm1::Image1MouseUp() { surface_->release(); }
void TForm1::Button2Click() { surface_->wipe(); }
void TForm1::Button1Click() { penControls_->chooseColor(); }
void TForm1::Timer1Timer() { penControls_->pickRandomPen(); }
void TForm1::RadioButton1Click() { penControls_->randomModeOn(); }
void TForm1::RadioButton2Click() { penControls_->randomModeOff(); }
void TForm1::Edit1Change() { penControls_->showThickness(); }
