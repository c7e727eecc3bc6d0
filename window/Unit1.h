// SPDX-License-Identifier: MIT
#pragma once

#include "ImageControl.h"
#include "PenControls.h"
#include "PenState.h"
#include "StandardControls.h"
#include "SurfaceTools.h"

#include <QLabel>
#include <QScrollArea>
#include <memory>

// The main window. Its controls and their event bindings come from the
// layout; each handler hands its event to the painting logic.
class TForm1 final : public QScrollArea {
public:
    // The random source is for tests; the window starts its own from the clock otherwise.
    explicit TForm1(std::unique_ptr<RandomSource> random = std::make_unique<ClockRandom>());
    ~TForm1() override;

    ImageControl* Image1;
    PushButton* Button1;
    StandardColorDialog ColorDialog1;
    WindowTimer* Timer1;
    QLabel* Label1;
    RadioButton* RadioButton1;
    RadioButton* RadioButton2;
    PushButton* Button2;
    ListBox* ListBox1;
    Edit* Edit1;
    QLabel* Label2;

    void Image1MouseDown(int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp();
    void Button1Click();
    void FormCreate();
    void Timer1Timer();
    void RadioButton1Click();
    void RadioButton2Click();
    void Button2Click();
    void Edit1Change();

    const PenState& Pen() const { return pen_; }

protected:
    bool event(QEvent* event) override;

private:
    void bindEvents();
    void fitFontsToScreen();

    PenState pen_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<SurfaceTools> surface_;
    std::unique_ptr<PenControls> penControls_;
};
