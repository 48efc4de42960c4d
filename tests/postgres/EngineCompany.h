#pragma once

#include "TestServer.h"
#include "support/TestProgramDir.h"

#include <QString>

// One company entered as the login enters it, on either engine: "file" makes
// it from the template in a temporary program folder (as TestCompany does),
// "server" makes its tables on the test server (a database of its own) and
// enters it through the same service. Tests run one body on both through
// engines() rows and VR_REQUIRE_ENGINE.
struct EngineCompany
{
    // server may be null for the file engine.
    EngineCompany(const QString &engine, TestServer *server, const QString &code = QStringLiteral("7"));
    ~EngineCompany();
    EngineCompany(const EngineCompany &) = delete;
    EngineCompany &operator=(const EngineCompany &) = delete;

    bool onServer() const { return engine == u"server"; }
    // The active company's physical name of a table ("stokhareketi" -> "stokhareketi_7").
    QString table(const QString &base) const;

    // A value read straight from the connection, NULL on failure.
    static QVariant scalar(const QString &sql);

    const QString engine;
    const QString code;
    TestProgramDir dir;
    bool ready = false;
    QString reason;

    // The engines as _data() rows (a QString column "engine").
    static void engines();
};

// Skips a server row without a server (and fails it in CI).
#define VR_REQUIRE_ENGINE(engine, server)                                                                              \
    do {                                                                                                               \
        if ((engine) == u"server")                                                                                     \
            VR_REQUIRE_SERVER(server);                                                                                 \
    } while (false)
