// SPDX-License-Identifier: MIT
// Every key a test may name is one that every desktop's driver can press:
// a step that names a key one desktop lacks would pass on the others and
// fail there alone.

#include "desktops/KWinDesktop.h"
#include "desktops/KeyNames.h"
#include "desktops/MutterDesktop.h"
#include "desktops/RunTool.h"
#include "desktops/SwayDesktop.h"

#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>

class KeyNamesTest : public QObject {
    Q_OBJECT

private slots:
    void everyDesktopPressesTheKey_data();
    void everyDesktopPressesTheKey();
};

void KeyNamesTest::everyDesktopPressesTheKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("modifier");
    for (const QString& name : KeyNames::Modifiers)
        QTest::newRow(qPrintable(name)) << name << true;
    for (const QString& name : KeyNames::Keys)
        QTest::newRow(qPrintable(name)) << name << false;
}

void KeyNamesTest::everyDesktopPressesTheKey()
{
    QFETCH(QString, name);
    QFETCH(bool, modifier);
    const QString chord = modifier ? name + "+a" : name;

    // X: xdotool takes keysym names as Xlib resolves them; the modifiers
    // are its own words, which it turns into their left keys.
    const KeySym x = modifier ? NoSymbol : XStringToKeysym(qPrintable(name));
    if (!modifier)
        QVERIFY2(x != NoSymbol, "Xlib knows no keysym of this name");

    // mutter takes the same keysyms.
    const std::optional<quint32> mutter = MutterDesktop::keysymNamed(name);
    QVERIFY2(mutter, "mutter's driver has no keysym for it");
    if (!modifier)
        QCOMPARE(*mutter, quint32(x));

    QVERIFY2(KWinDesktop::keyCode(name), "KWin's driver has no key code for it");

    // wtype reads its arguments before it looks for a compositor: with
    // none to find, a chord it takes fails only there.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("WAYLAND_DISPLAY");
    env.remove("WAYLAND_SOCKET");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    const ToolRun wtype = runTool("wtype", SwayDesktop::wtypeKeyArgs(chord), 5000, env);
    QVERIFY2(wtype.finished, qPrintable(wtype.failure()));
    QVERIFY2(wtype.errors.contains("Wayland connection failed"), qPrintable(wtype.failure()));
}

QTEST_GUILESS_MAIN(KeyNamesTest)
#include "tst_KeyNames.moc"
