/*
 * Sets up benchmarks that drive the real windows: the offscreen platform by default, one platform
 * notice dropped from the log, and every message printed and answered with a fixed button.
 */
#include "bench/support/BenchWindows.h"

#include "bench/support/BenchCompany.h"

#include <QtGlobal>

namespace BenchCompany {

void useOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so the capture-less handler below can still reach the handler that was installed
    // before this one.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.startsWith(QStringLiteral("This plugin does not support")))
            previous(type, context, message);
    });
}

void printMessages(Msg::Button answer)
{
    // The responder never waits: it returns at once with the button given here.
    Msg::setResponder([answer](const Msg::Message &m) {
        out() << "MESSAGE: " << m.text << Qt::endl;
        Msg::Answer a;
        a.button = answer;
        return a;
    });
}

} // namespace BenchCompany
