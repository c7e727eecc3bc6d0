// SPDX-License-Identifier: MIT
#include "HeapInUse.h"
#include "KreslivoTestMain.h"
#include "Unit1.h"

#include <QtTest>

namespace {

// A million ticks are 28 hours of random mode at ten ticks a second.
constexpr int WarmUpTicks = 100'000;
constexpr int Ticks = 1'000'000;
// The event loop runs this often, as between real ticks, so that the box
// is repainted too.
constexpr int TicksPerRepaint = 1'000;
// Far below what even one byte kept per tick would add up to.
constexpr std::size_t HeapSlack = 64 * 1024;

} // namespace

class tst_TimerSoak : public QObject {
    Q_OBJECT

    // The number of the first tick after which the box did not show the
    // thickness, or -1.
    static int tick(TForm1& form, int from, int to)
    {
        for (int i = from; i < to; ++i) {
            form.Timer1Timer();
            if (form.Edit1->text() != QString::number(form.Pen().Thickness))
                return i;
            if ((i + 1) % TicksPerRepaint == 0)
                QCoreApplication::processEvents();
        }
        return -1;
    }

private slots:

    // The window's own handler and random generator; the timer itself is
    // stopped so that only these ticks happen.
    void aMillionTicksKeepTheHeapFlatAndTheBoxRight()
    {
        TForm1 form;
        form.Timer1->SetEnabled(false);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(tick(form, 0, WarmUpTicks), -1);
        const std::size_t warmed = heapInUse();
        QCOMPARE(tick(form, WarmUpTicks, Ticks), -1);
        const std::size_t soaked = heapInUse();

        qInfo("heap in use after %d ticks: %zu bytes, after %d: %zu bytes", WarmUpTicks, warmed,
              Ticks, soaked);
        QVERIFY2(soaked <= warmed + HeapSlack,
                 qPrintable(QString("grew by %1 bytes").arg(soaked - warmed)));
        QVERIFY(form.Pen().Thickness >= 0 && form.Pen().Thickness <= 9);
    }
};

KRESLIVO_TEST_MAIN(tst_TimerSoak)
#include "tst_TimerSoak.moc"
