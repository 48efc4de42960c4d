/*
 * Manages the named SQLite connection and installs Turkish-aware text handling on it through the
 * raw engine handle taken from the Qt driver. open replaces any earlier connection of the same
 * name, sets a busy timeout, WAL and full sync, and registers the collations and functions. attach
 * gives extra files the same journal settings under a schema name. The TURKCE callback decodes the
 * engine's UTF-8 itself, since a sort calls it once per compared pair. tableExists sends server
 * connections to ServerDatabase and checks SQLite's table list otherwise.
 */
#include "platform/sqlite/Database.h"

#include "platform/postgres/ServerDatabase.h"
#include "platform/text/TurkishText.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <QVariant>

#include <sqlite3.h>

namespace {

QString textArg(const void *data, int bytes)
{
    return QString::fromUtf8(static_cast<const char *>(data), bytes);
}

// UTF-8 to UTF-16 into a buffer on the stack for all but long texts: a sort
// calls the collation for every pair it compares. Malformed bytes become U+FFFD.
using Utf16Buffer = QVarLengthArray<char16_t, 256>;

void decodeUtf8(const void *data, int bytes, Utf16Buffer &out)
{
    const auto *p = static_cast<const unsigned char *>(data);
    const unsigned char *end = p + bytes;
    out.clear();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            out.append(char16_t(c));
            ++p;
            continue;
        }
        // The lead byte gives the count of continuation bytes: 0xF0 and up takes 3, 0xE0 takes 2
        // and 0xC0 takes 1, while a stray continuation byte (0x80 to 0xBF) gets -1. Too few bytes
        // left, as a 0xE0 lead with two bytes remaining, yields U+FFFD and resumes at the next
        // byte.
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (extra < 0 || end - p <= extra) {
            out.append(char16_t(0xFFFD));
            ++p;
            continue;
        }
        // The mask keeps the lead's payload bits: for "ç", 0xC3 0xA7, extra is 1, 0xC3 & 0x1F is
        // 3, and (3 << 6) | 0x27 gives U+00E7.
        char32_t cp = c & (0x3F >> extra);
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!ok) {
            out.append(char16_t(0xFFFD));
            ++p;
            continue;
        }
        p += extra + 1;
        // Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
        // 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.append(char16_t(0xD800 + (cp >> 10)));
            out.append(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.append(char16_t(cp));
        }
    }
}

int turkishCollation(void *, int la, const void *a, int lb, const void *b)
{
    Utf16Buffer ua, ub;
    decodeUtf8(a, la, ua);
    decodeUtf8(b, lb, ub);
    return trCompare(ua.constData(), ua.size(), ub.constData(), ub.size());
}

// Unlike TURKCE, this builds new folded QStrings for both sides, so two texts are equal when they
// are equal after trFold.
int turkishNoCase(void *, int la, const void *a, int lb, const void *b)
{
    return QString::compare(trFold(textArg(a, la)), trFold(textArg(b, lb)));
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, since utf8 is freed on return.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void applyText(sqlite3_context *ctx, sqlite3_value *v, QString (*fn)(const QString &))
{
    // NULL in gives NULL out, not an empty text.
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Taken before the byte count, so the count is that of this UTF-8 form.
    const auto *text = sqlite3_value_text(v);
    resultText(ctx, fn(QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_value_bytes(v))));
}

void trUpperFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    applyText(ctx, argv[0], TRUpperCase);
}

void trFoldFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    applyText(ctx, argv[0], trFold);
}

} // namespace

namespace Database {

sqlite3 *engineHandle(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // Only the SQLite driver hands out a handle named sqlite3*, so any other driver yields null
    // here.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

bool registerTurkishText(QSqlDatabase &db)
{
    sqlite3 *h = engineHandle(db);
    if (!h)
        return false;
    // Marks the functions as giving the same result for the same argument, which lets the engine
    // optimise their calls.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // The && chain stops at the first failed registration, leaving the later ones unregistered.
    return sqlite3_create_collation(h, kTurkishCollation, SQLITE_UTF8, nullptr, turkishCollation) == SQLITE_OK
        && sqlite3_create_collation(h, "TRNOCASE", SQLITE_UTF8, nullptr, turkishNoCase) == SQLITE_OK
        && sqlite3_create_function(h, "trupper", 1, flags, nullptr, trUpperFn, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(h, "trfold", 1, flags, nullptr, trFoldFn, nullptr, nullptr) == SQLITE_OK;
}

bool open(const QString &mainFile, QString *error, const QString &connectionName)
{
    close(connectionName);
    // Reusing the name after close gives a fresh connection; the busy timeout makes a locked file
    // wait up to 2000 ms before failing.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(mainFile);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    registerTurkishText(db);
    // A damaged file opens without complaint; the first read tells.
    QString readError;
    if (!exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), &readError)
        || !exec(db, QStringLiteral("PRAGMA synchronous=FULL"), &readError)) {
        if (error)
            *error = readError;
        return true; // the connection stays usable for what the caller reports next
    }
    return true;
}

QSqlDatabase connection(const QString &connectionName)
{
    // With false, it returns the registered connection without trying to open it.
    return QSqlDatabase::database(connectionName, false);
}

bool isOpen(const QString &connectionName)
{
    return QSqlDatabase::contains(connectionName) && QSqlDatabase::database(connectionName, false).isOpen();
}

void close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // Scoped so this copy is gone before removeDatabase, which otherwise reports the
        // connection as still in use.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool attach(QSqlDatabase &db, const QString &schema, const QString &file, QString *error)
{
    QSqlQuery q(db);
    // The file path is bound, but the schema name is pasted into the text because a name cannot be
    // bound.
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + schema);
    q.addBindValue(file);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    exec(db, QStringLiteral("PRAGMA %1.journal_mode=WAL").arg(schema));
    exec(db, QStringLiteral("PRAGMA %1.synchronous=FULL").arg(schema));
    return true;
}

bool detach(QSqlDatabase &db, const QString &schema)
{
    return exec(db, QStringLiteral("DETACH DATABASE ") + schema);
}

bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

bool tableExists(QSqlDatabase &db, const QString &table)
{
    if (ServerDatabase::isServer(db))
        return ServerDatabase::tableExists(db, table);
    QSqlQuery q(db);
    // Looks in the main file and every attached one.
    q.prepare(QStringLiteral("SELECT 1 FROM pragma_table_list WHERE type='table' AND name=? COLLATE NOCASE"));
    q.addBindValue(table);
    if (!q.exec())
        return false;
    // One row is enough; NOCASE makes the name match ignore ASCII case only.
    return q.next();
}

} // namespace Database
