#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Keeps a top-level window's outer frame, decorations included, at a given
// place and size. The window manager's frame is known only once the window
// is mapped, so the client size is corrected whenever the frame changes.
class OuterFrameGeometry final : public QObject {
public:
    OuterFrameGeometry(QWidget* window, QRect outer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget* window_;
    QRect outer_;
    QSize appliedMargins_;
};
