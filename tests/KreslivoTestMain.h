// SPDX-License-Identifier: MIT
#pragma once

// A fast test's main(): Qt set up as the program sets it up, then the test
// object run as QTEST_MAIN runs it.

#include "ProcessSetup.h"
#include "QtConfiguration.h"

#include <QApplication>
#include <QtTest>

#define KRESLIVO_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        prepareProcessForQt();                                                                     \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        QtConfiguration qtConfiguration;                                                           \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
