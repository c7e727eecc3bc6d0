// SPDX-License-Identifier: MIT
#include "CachedPanelStyle.h"
#include "KreslivoTestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QtTest>

// The copied panel must be the style's own to the pixel, drawn over a
// background it blends with, in every state, wherever it lies, at each pixel
// ratio, the first time and from the cache.
class tst_CachedPanelStyle : public QObject {
    Q_OBJECT

private slots:
    void panelIsTheStylesOwn_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("framed");
        // An int, because the state column holds ints and QTest expects values of exactly the
        // column's type. It is also why the disabled row converts State_None.
        const int enabled = QStyle::State_Enabled;
        QTest::newRow("enabled") << enabled << QPoint(7, 5) << 1.0 << true;
        QTest::newRow("focused") << (enabled | QStyle::State_HasFocus) << QPoint(7, 5) << 1.0
                                 << true;
        QTest::newRow("hovered") << (enabled | QStyle::State_MouseOver) << QPoint(0, 0) << 1.0
                                 << true;
        QTest::newRow("disabled") << int(QStyle::State_None) << QPoint(3, 9) << 1.0 << true;
        QTest::newRow("without a frame") << enabled << QPoint(7, 5) << 1.0 << false;
        QTest::newRow("focused at ratio 2") << (enabled | QStyle::State_HasFocus) << QPoint(7, 5)
                                            << 2.0 << true;
        QTest::newRow("at ratio 1.5") << enabled << QPoint(7, 5) << 1.5 << true;
    }

    void panelIsTheStylesOwn()
    {
        QFETCH(int, state);
        QFETCH(QPoint, at);
        QFETCH(qreal, ratio);
        QFETCH(bool, framed);

        QLineEdit box;
        QStyleOptionFrame option;
        option.initFrom(&box);
        // Overrides what initFrom took from the box, which is neither shown nor focused here, so
        // it and the rect must be set after that call.
        option.state = QStyle::State(state);
        option.rect = QRect(at, QSize(89, 32));
        // A line width of 0 asks the style for the panel without its frame.
        option.lineWidth
            = framed ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;

        // Starts from a fresh image on each call, so nothing but the style can carry over from one
        // drawing to the next.
        const auto drawn = [&](const QStyle& style) {
            // At ratio 1.5 this is 165x75 pixels, still 110x50 for the painter. The panel at (7,5)
            // ends at (96,37), so paint spilling past it would show in the comparison.
            QImage image(QSize(110, 50) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(QColor(0x80, 0x40, 0xC0)); // unlike any colour of the panel
            QPainter painter(&image);
            style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &box);
            return image;
        };
        const QImage own = drawn(*box.style());
        CachedPanelStyle cached;
        QCOMPARE(drawn(cached), own);
        // The same object and option again: this drawing can come from what the first one left
        // behind.
        QCOMPARE(drawn(cached), own);
    }
};

KRESLIVO_TEST_MAIN(tst_CachedPanelStyle)
#include "tst_CachedPanelStyle.moc"
