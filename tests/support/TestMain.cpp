#include "support/TestRegistry.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>

// The widget-free layers' tests link no Widgets (see tests/CMakeLists.txt).
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace TestRegistry {

std::vector<std::pair<const char *, Factory>> &registry()
{
    static std::vector<std::pair<const char *, Factory>> r;
    return r;
}

int add(const char *name, Factory factory)
{
    registry().emplace_back(name, std::move(factory));
    return int(registry().size());
}

const std::vector<std::pair<const char *, Factory>> &all()
{
    return registry();
}

} // namespace TestRegistry

// Runs every registered class; "-class Name" picks one, and several "-class"
// run those in the order given (to show that no class leans on another's
// leftovers). Other arguments go to QTest.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestApplication app(argc, argv);
    QStringList args = app.arguments();
    QStringList only;
    for (qsizetype at = args.indexOf(QStringLiteral("-class")); at > 0 && at + 1 < args.size();
         at = args.indexOf(QStringLiteral("-class"))) {
        only << args.at(at + 1);
        args.remove(at, 2);
    }
    QStringList order;
    if (only.isEmpty()) {
        for (const auto &entry : TestRegistry::all())
            order << QLatin1String(entry.first);
    } else {
        order = only;
    }
    int failed = 0;
    for (const QString &wanted : order) {
        const auto &all = TestRegistry::all();
        const auto it = std::find_if(all.begin(), all.end(),
                                     [&](const auto &entry) { return wanted == QLatin1String(entry.first); });
        // A misspelt class name must not pass as a run with nothing in it.
        if (it == all.end()) {
            qCritical("No test class named %s", qPrintable(wanted));
            return 1;
        }
        std::unique_ptr<QObject> test(it->second());
        failed += QTest::qExec(test.get(), args);
    }
    return failed == 0 ? 0 : 1;
}
