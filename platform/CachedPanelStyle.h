#pragma once

#include <QProxyStyle>

// The application's style, except that a line edit's panel (its frame and
// background) is drawn once per size, state and palette and then copied.
// The thickness box changes its text ten times a second, and drawing the
// panel's antialiased rounded frame afresh each time cost more than all the
// rest of the box's repaint.
class CachedPanelStyle final : public QProxyStyle {
public:
    // The one instance, owned by the application.
    static CachedPanelStyle* instance();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    CachedPanelStyle() = default;
};
