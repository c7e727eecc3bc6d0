// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Puts a top-level window's outer frame, decorations included, at a given
// place and size when it first appears (moved onto a monitor if it does not
// fit there, and shrunk if no monitor can hold it: FramePlacement), and then
// leaves the window to the
// user and the window manager. The manager's frame is known only once the
// window is mapped, so the client size is corrected once, when it is first
// known; later changes of the frame (maximised, fullscreen) are the
// manager's own and are not undone.
class OuterFrameGeometry final : public QObject {
public:
    OuterFrameGeometry(QWidget* window, QRect outer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void giveSizeStepsAZeroBase();
    bool correctOnceFrameIsKnown();

    QWidget* window_;
    QRect outer_;
};
