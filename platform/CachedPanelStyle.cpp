// SPDX-License-Identifier: MIT
#include "CachedPanelStyle.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <cmath>

// Draws a line edit's panel into a cached pixmap on first use and copies it afterwards. Other
// elements, transformed painters and fractional ratios such as 1.5 go straight to the base style.
void CachedPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const
{
    // A copy moved or scaled off the device's pixel grid would be resampled.
    const qreal ratio = painter->device()->devicePixelRatioF();
    if (element != PE_PanelLineEdit || !painter->transform().isIdentity()
        || ratio != std::floor(ratio)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // The key holds size but not position, so equal boxes in different places share one pixmap.
    const QString key = QStringLiteral("kreslivo-panel-%1x%2-%3-%4-%5-%6-%7")
                            .arg(option->rect.width())
                            .arg(option->rect.height())
                            .arg(uint(option->state))
                            .arg(option->palette.cacheKey())
                            .arg(ratio)
                            .arg(frame ? frame->lineWidth : -1)
                            .arg(frame ? uint(frame->features) : 0);
    QPixmap panel;
    if (!QPixmapCache::find(key, &panel)) {
        // Sized in device pixels: a 100x24 panel at ratio 2 needs 200x48.
        panel = QPixmap(option->rect.size() * ratio);
        panel.setDevicePixelRatio(ratio);
        panel.fill(Qt::transparent);
        QPainter onPanel(&panel);
        // The auto parameter keeps the option's full type; copying a frame as plain QStyleOption
        // would slice off its line width and features.
        const auto drawAtOrigin = [&](auto copy) {
            copy.rect.moveTo(0, 0);
            QProxyStyle::drawPrimitive(element, &copy, &onPanel, widget);
        };
        if (frame)
            drawAtOrigin(*frame);
        else
            drawAtOrigin(*option);
        onPanel.end();
        QPixmapCache::insert(key, panel);
    }
    painter->drawPixmap(option->rect.topLeft(), panel);
}
