// SPDX-License-Identifier: MIT
#include "HarnessApplication.h"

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

// The platform is chosen, and the handler in place, before Qt is set up.
HarnessApplication::HarnessApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtsOwnHandler = qInstallMessageHandler(dropPlatformLimits);
    qt_ = std::make_unique<QtSetup>(argc, argv);
}
