// SPDX-License-Identifier: MIT
#pragma once

// A fast test's main(): Qt set up as the program sets it up, then the test
// object run as QTEST_MAIN runs it.

#include "QtSetup.h"

#include <QtTest>

#define KRESLIVO_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QtSetup qt(argc, argv);                                                                    \
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);                                     \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
