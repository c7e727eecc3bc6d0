// SPDX-License-Identifier: MIT
#include "HarnessApplication.h"

#include "ProcessSetup.h"

namespace {

// Prepares the process before Qt's application object exists: processPrepared_ is declared ahead
// of application_, so its constructor picks the platform and installs the message filter first.
QtMessageHandler qtsOwnHandler = nullptr;

void dropPlatformLimits(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        qtsOwnHandler(type, context, message);
}

} // namespace

HarnessApplication::ProcessPrepared::ProcessPrepared()
{
    // A platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtsOwnHandler = qInstallMessageHandler(dropPlatformLimits);
    prepareProcessForQt();
}

HarnessApplication::HarnessApplication(int& argc, char** argv) : application_(argc, argv) {}
