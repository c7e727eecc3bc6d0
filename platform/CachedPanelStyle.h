// SPDX-License-Identifier: MIT
#pragma once

#include <QProxyStyle>

// The application's style, except that a line edit's panel (its frame and
// background) is drawn once for each size, state, palette and whole pixel
// ratio and then copied. The style strokes the panel's rounded frame anew at every
// repaint, and a box whose text changes ten times a second repaints it that
// often: the stroke was most of the window's work at rest.
class CachedPanelStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
