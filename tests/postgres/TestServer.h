#pragma once

#include "platform/postgres/ServerDatabase.h"

#include <QString>

// A database of its own on the throwaway test cluster (tests/postgres/cluster.sh,
// started by the CTest fixture postgres.ClusterStart, which names its folder
// in VR_PG_CLUSTER). The database is made when the object is and dropped with
// it; PGPASSFILE points at the cluster's password file, as ~/.pgpass would.
//
// Without a server the tests skip, naming the reason, except under CI=true,
// where a missing server fails them.
struct TestServer
{
    TestServer();
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    bool ready = false;
    bool skippable = false; // no server here, and not in CI
    QString reason;         // why not ready

    ServerAddress address; // of this object's database
    QString clusterDir;
    QString password; // the role's password (the password file holds it too)
};

#define VR_REQUIRE_SERVER(server)                                                                                      \
    do {                                                                                                               \
        if (!(server).ready) {                                                                                         \
            if ((server).skippable)                                                                                    \
                QSKIP(qPrintable((server).reason));                                                                    \
            QFAIL(qPrintable((server).reason));                                                                        \
        }                                                                                                              \
    } while (false)
