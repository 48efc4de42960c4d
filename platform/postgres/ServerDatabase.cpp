/*
 * Opens and inspects PostgreSQL connections made through Qt's QPSQL driver, calling libpq directly
 * for what Qt does not expose, such as the transaction status. connectionHandle is the bridge: it
 * takes the PGconn out of the driver's handle QVariant. It returns null for closed or
 * non-PostgreSQL connections, so each libpq caller that checks for null is kept to server
 * connections. open first closes any connection of the same name, and on failure it closes the new
 * one again.
 */
#include "platform/postgres/ServerDatabase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>

namespace ServerDatabase {

namespace {

PGconn *handleOf(QSqlDatabase &db)
{
    return connectionHandle(db);
}

// A connection option value in libpq's quoting: in single quotes, with
// backslashes and quotes escaped, so no value can add an option of its own.
QString optionValue(const QString &value)
{
    QString escaped = value;
    // Backslashes are doubled first, so the backslashes then added before quotes are not doubled
    // again: it's becomes 'it\'s'.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

} // namespace

pg_conn *connectionHandle(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // PGconn is a typedef: the metatype carries the struct's name.
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    // The QVariant holds the pointer itself, so data() points at a PGconn*.
    return *static_cast<PGconn *const *>(v.data());
}

QString collateTurkish()
{
    return QStringLiteral(" COLLATE \"") + QLatin1String(kTurkishCollation) + u'"';
}

bool isAvailable()
{
    return QSqlDatabase::isDriverAvailable(QLatin1String(kDriver));
}

bool open(const ServerAddress &address, const QString &password, QString *error, const QString &connectionName)
{
    // Any connection already under this name is closed first, so a failed open never leaves the
    // earlier one in place.
    Database::close(connectionName);
    if (!isAvailable()) {
        if (error)
            *error = QStringLiteral("PostgreSQL sürücüsü kurulu değil (libqt6sql6-psql).");
        return false;
    }
    if (!address.isValid()) {
        if (error)
            *error = QStringLiteral("Sunucu adresi eksik.");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kDriver), connectionName);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    // An unreachable server answers within seconds, not after the system's TCP timeout.
    db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=")
                         + optionValue(QStringLiteral("zezuzur")));
    if (!db.open(address.user, password)) {
        if (error)
            *error = db.lastError().text();
        // The local copy is released before the close by name, so no QSqlDatabase object here
        // still refers to the connection.
        db = QSqlDatabase();
        Database::close(connectionName);
        return false;
    }
    return true;
}

bool needsPassword(const QString &openError)
{
    // Matched on the text of libpq's messages for a missing or refused password.
    return openError.contains(QLatin1String("no password supplied"))
        || openError.contains(QLatin1String("password authentication failed"));
}

bool isServer(const QSqlDatabase &db)
{
    return db.isValid() && db.driverName() == QLatin1String(kDriver);
}

bool hasTurkishCollation(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = ?"));
    q.addBindValue(QLatin1String(kTurkishCollation));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (q.next())
        return true;
    if (error)
        *error = QStringLiteral("Sunucuda Türkçe sıralama (") + QLatin1String(kTurkishCollation)
            + QStringLiteral(") yok: PostgreSQL ICU desteğiyle kurulmalı.");
    return false;
}

bool inTransaction(QSqlDatabase &db)
{
    PGconn *h = handleOf(db);
    if (!h)
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(h);
    // PQTRANS_ACTIVE (a command in progress) counts as inside a transaction; IDLE and UNKNOWN (a
    // bad connection) do not.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool tableExists(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    // relkind r and p are ordinary and partitioned tables. pg_table_is_visible limits the match to
    // the search path, and lower() on both sides lets Stok find stok.
    q.prepare(QStringLiteral("SELECT 1 FROM pg_catalog.pg_class c WHERE c.relkind IN ('r', 'p') "
                             "AND lower(c.relname) = lower(?) AND pg_catalog.pg_table_is_visible(c.oid)"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

bool isRetryable(const QString &sqlState)
{
    // SQLSTATE 40001 is serialization_failure and 40P01 is deadlock_detected.
    return sqlState == QLatin1String("40001") || sqlState == QLatin1String("40P01");
}

} // namespace ServerDatabase
