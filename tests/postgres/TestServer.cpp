/*
 * Builds a TestServer from the cluster folder named in VR_PG_CLUSTER. It checks that folder's
 * server.env and Qt's PostgreSQL driver, connects as the cluster's user to its base database, and
 * creates a database under a new name. The destructor connects to the base database again and
 * drops that database. Each early return leaves ready false with a reason, and only the returns
 * before the first connection set skippable.
 */
#include "TestServer.h"

#include "platform/sqlite/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Returns the value from the first line that starts with key=, with one surrounding pair of single
// quotes removed, so VR_PG_USER='abc' yields abc; an unreadable file or an absent key yields an
// empty string.
QString readEnvFile(const QString &path, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString prefix = key + u'=';
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size());
        if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

bool inCi()
{
    return qgetenv("CI") == "true";
}

// The role's password as the cluster script sets it (tests of asking for it use it).
constexpr char kPassword[] = "vr-test-password";

} // namespace

TestServer::TestServer()
{
    clusterDir = qEnvironmentVariable("VR_PG_CLUSTER");
    password = QLatin1String(kPassword);
    if (clusterDir.isEmpty()) {
        skippable = !inCi();
        reason = QStringLiteral(
            "no test server: run through ctest (fixture postgres.ClusterStart) or set VR_PG_CLUSTER "
            "to a folder started by tests/postgres/cluster.sh");
        return;
    }
    const QString env = clusterDir + QStringLiteral("/server.env");
    const QString missing = readEnvFile(env, QStringLiteral("VR_PG_MISSING"));
    // A non-empty VR_PG_MISSING value becomes the reason as it stands; otherwise a missing
    // server.env is reported with its path.
    if (!missing.isEmpty() || !QFile::exists(env)) {
        skippable = !inCi();
        reason = missing.isEmpty() ? QStringLiteral("the test server did not start (no ") + env + u')' : missing;
        return;
    }
    if (!ServerDatabase::isAvailable()) {
        skippable = !inCi();
        reason = QStringLiteral("Qt's PostgreSQL driver is missing (install libqt6sql6-psql)");
        return;
    }
    // This is set before any connection, so the opens below and in the tests pass no password and
    // authenticate through the cluster's pgpass file.
    qputenv("PGPASSFILE", QFile::encodeName(clusterDir + QStringLiteral("/pgpass")));
    ServerAddress base{
        readEnvFile(env, QStringLiteral("VR_PG_HOST")), readEnvFile(env, QStringLiteral("VR_PG_PORT")).toInt(),
        readEnvFile(env, QStringLiteral("VR_PG_DATABASE")), readEnvFile(env, QStringLiteral("VR_PG_USER"))};
    const QString conn = QStringLiteral("test-server-admin");
    QString error;
    // A failure here leaves skippable false, so a cluster that started but cannot be reached fails
    // the tests even outside CI.
    if (!ServerDatabase::open(base, {}, &error, conn)) {
        reason = QStringLiteral("cannot reach the test server: ") + error;
        return;
    }
    address = base;
    // Each object gets a fresh name, vr_ plus 16 of the UUID's hex digits, so objects on the same
    // cluster never share a database.
    address.database = QStringLiteral("vr_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    {
        // The query lives in its own block so it is destroyed before the connection is closed.
        QSqlQuery q(Database::connection(conn));
        if (!q.exec(QStringLiteral("CREATE DATABASE ") + address.database))
            reason = QStringLiteral("cannot create a test database: ") + q.lastError().text();
    }
    Database::close(conn);
    ready = reason.isEmpty();
}

TestServer::~TestServer()
{
    if (!ready)
        return;
    ServerAddress base = address;
    // The drop runs from the base database named in server.env, because a session cannot drop the
    // database it is connected to; WITH (FORCE) has the server end any session still on it.
    base.database = readEnvFile(clusterDir + QStringLiteral("/server.env"), QStringLiteral("VR_PG_DATABASE"));
    const QString conn = QStringLiteral("test-server-admin");
    QString error;
    if (ServerDatabase::open(base, {}, &error, conn)) {
        QSqlQuery q(Database::connection(conn));
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + address.database + QStringLiteral(" WITH (FORCE)"));
    }
    Database::close(conn);
}
