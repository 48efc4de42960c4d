/*
 * Moves a company between a SQLite company file and a PostgreSQL server, and copies a server
 * company into a new file. moveToServer() takes the file's write lock, creates the server tables,
 * streams each table in through ServerCopy::Writer with its indexes dropped and remade, compares
 * per-table figures of source and target, commits, rewrites the company list and sets the old
 * files aside. moveToFile() and copyServerCompanyToFile() hold a repeatable-read transaction on
 * the server, fill a copy of the template in a scratch folder, compare figures, check the whole
 * file and rename it into place. figures() and compare() compute and match row counts,
 * filled-value counts, sums and the last automatic number per table. Step and target hooks let
 * outside code watch named steps or touch the target before the comparison.
 */
#include "data/CompanyCopy.h"

#include "data/CompanyFiles.h"
#include "data/CompanyService.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "data/WriteTransaction.h"
#include "platform/postgres/ServerCopy.h"
#include "platform/sqlite/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <limits>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace CompanyCopy {

namespace {

using TableCatalogue::ColumnType;

// Scratch folder beside the file being made; a finished file leaves it by one rename.
const QString kScratch = QStringLiteral(".tasiniyor");
// Progress is reported every 8192 rows, counted across all tables, plus once with the full total
// when the copying ends.
constexpr qint64 kProgressEvery = 8192;

StepHook &stepHook()
{
    // A function-local static, made on first use; it stays an empty std::function until
    // setStepHook() is called.
    static StepHook hook;
    return hook;
}

TargetHook &targetHook()
{
    static TargetHook hook;
    return hook;
}

void step(const QString &name)
{
    // The names passed, such as "source-locked", "committed" and "listed", tell a hook how far a
    // move has got.
    if (stepHook())
        stepHook()(name);
}

QString uniqueName(const QString &prefix)
{
    // Id128 gives 32 hex digits without braces or dashes, so each call names a fresh connection.
    return prefix + QUuid::createUuid().toString(QUuid::Id128);
}

// Closes the named connections on every way out, after everything that used them.
struct Connections
{
    QStringList names;
    // The guard is declared before the inner blocks that hold QSqlDatabase handles, so it closes
    // the connections after those handles are gone.
    ~Connections()
    {
        for (const QString &n : std::as_const(names))
            Database::close(n);
    }
};

void syncPath(const QString &path)
{
    // A read-only descriptor is enough for fsync; used on a file before its rename and on a
    // directory after one. Failures are ignored.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A plain connection on a company file: no journal mode switched, a short
// wait for a lock (a file written elsewhere is refused, not waited for).
bool openFile(const QString &file, const QString &conn, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
    db.setDatabaseName(file);
    // 500 ms, after which a locked file fails to open or to lock instead of being waited on.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=500"));
    if (db.open())
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}

bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    if (Database::exec(db, sql, error))
        return true;
    // The failing SQL is appended to the error after a CRLF, so a report shows the statement that
    // failed.
    if (error)
        *error += QStringLiteral("\r\n") + sql;
    return false;
}

QString physicalName(const TableCatalogue::Table &t, const QString &code, bool server)
{
    const QString name = CompanyFiles::tableName(t.name, code);
    // Quoted on the file side only; an unquoted server name is folded to lower case by PostgreSQL,
    // which is why the sequence lookups lower the names.
    return server ? name : u'"' + name + u'"';
}

QStringList columnNames(const TableCatalogue::Table &t)
{
    QStringList names;
    for (const TableCatalogue::Column &c : t.columns)
        names << c.name;
    return names;
}

const TableCatalogue::Column *autoNumberColumn(const TableCatalogue::Table &t)
{
    // The first AutoIncrement column, if any; only that one is used for numbering.
    for (const TableCatalogue::Column &c : t.columns)
        if (c.type == ColumnType::AutoIncrement)
            return &c;
    return nullptr;
}

// A number as the program holds it, value x 10000 rounded half away from zero,
// computed alike on both engines (the same double additions, then truncation);
// values beyond any quantity or amount the program keeps count as 0 here.
QString fixedPoint(const QString &n, bool server)
{
    // E.g. 1.23456 gives 12345.6 + 0.5 = 12346.1, then 12346; -1.23456 gives -12345.6 - 0.5 =
    // -12346.1, which truncates to -12346. A value of 1e11 or more yields NULL, which SUM skips.
    const QString scaled = QStringLiteral("%1 * 10000.0 + CASE WHEN %1 < 0 THEN -0.5 ELSE 0.5 END").arg(n);
    return server ? QStringLiteral("CASE WHEN ABS(%1) < 1e11 THEN trunc(%2)::bigint END").arg(n, scaled)
                  : QStringLiteral("CASE WHEN ABS(%1) < 1e11 THEN CAST(%2 AS INTEGER) END").arg(n, scaled);
}

// One pass per table, the same figures on both engines.
QString figuresSql(const TableCatalogue::Table &t, const QString &table, bool server)
{
    // Each column adds exactly four values, COUNT then three figures, with zeros padding the types
    // that have fewer, so figures() can read them at a fixed stride.
    QStringList parts{QStringLiteral("COUNT(*)")};
    for (const TableCatalogue::Column &c : t.columns) {
        const QString &n = c.name;
        parts << QStringLiteral("COUNT(%1)").arg(n);
        switch (c.type) {
        case ColumnType::Number:
        case ColumnType::Integer:
        case ColumnType::AutoIncrement:
            parts << (server ? QStringLiteral("SUM(%1::float8)").arg(n) : QStringLiteral("SUM(%1)").arg(n))
                  << (server ? QStringLiteral("SUM(ABS(%1::float8))").arg(n) : QStringLiteral("SUM(ABS(%1))").arg(n))
                  << QStringLiteral("SUM(") + fixedPoint(n, server)
                    + (server ? QStringLiteral(")::text") : QStringLiteral(")"));
            break;
        case ColumnType::Alpha:
            parts << QStringLiteral("SUM(LENGTH(%1))").arg(n) << QStringLiteral("0") << QStringLiteral("0");
            break;
        case ColumnType::Date:
        case ColumnType::Timestamp:
            // Dates count as days from 2000-01-01: julianday of that date is 2451544.5, so both
            // engines give 0 for it and 1 for the next day.
            parts << (server ? QStringLiteral("SUM(%1::date - DATE '2000-01-01')").arg(n)
                             : QStringLiteral("SUM(julianday(date(%1)) - 2451544.5)").arg(n))
                  << QStringLiteral("0") << QStringLiteral("0");
            break;
        case ColumnType::Logical:
            // The file may hold a logical as a number or as the text true/false; both sides count
            // the true ones.
            parts << (server ? QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(n)
                             : QStringLiteral("SUM(CASE WHEN %1 IS NULL THEN 0 WHEN typeof(%1) = 'text' THEN "
                                              "lower(%1) = 'true' ELSE %1 <> 0 END)")
                                   .arg(n))
                  << QStringLiteral("0") << QStringLiteral("0");
            break;
        }
    }
    return QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
}

// The last automatic number given out: the higher of the counter the engine
// keeps (sqlite_sequence, the identity's sequence) and the highest number stored.
bool lastAutoNumber(QSqlDatabase &db, const TableCatalogue::Table &t, const QString &code, bool server, qint64 *out,
                    QString *error)
{
    const TableCatalogue::Column *c = autoNumberColumn(t);
    *out = 0;
    if (!c)
        return true;
    const QString name = CompanyFiles::tableName(t.name, code);
    QSqlQuery q(db);
    QString sql;
    const auto failed = [&] {
        if (error)
            *error = q.lastError().text() + QStringLiteral("\r\n") + sql;
        return false;
    };
    if (server) {
        // Finds the identity's sequence; the lowered names match the names PostgreSQL folded at
        // creation.
        sql = QStringLiteral("SELECT pg_get_serial_sequence('%1', '%2')").arg(name.toLower(), c->name.toLower());
        if (!q.exec(sql) || !q.next())
            return failed();
        const QString sequence = q.value(0).toString();
        // When is_called is false the sequence has not handed out last_value yet, so the last
        // number given is last_value - 1.
        sql = QStringLiteral("SELECT GREATEST((SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END "
                             "FROM %1), (SELECT COALESCE(MAX(%2), 0) FROM %3))")
                  .arg(sequence, c->name, name);
    } else {
        // The file's counter in sqlite_sequence, or the highest stored value when that is higher
        // or no counter row exists.
        sql = QStringLiteral("SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE lower(name) = "
                             "lower('%1')), 0), COALESCE((SELECT MAX(%2) FROM \"%1\"), 0))")
                  .arg(name, c->name);
    }
    if (!q.exec(sql) || !q.next())
        return failed();
    *out = q.value(0).toLongLong();
    return true;
}

// The secondary indexes of a table, dropped before a bulk load and made again
// after it in the same transaction: one sort per index instead of a million
// insertions into each. Each entry is the statement that makes it again.
bool dropIndexes(QSqlDatabase &db, const QString &table, bool server, QStringList *remake, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Server indexes that back a constraint (primary key, unique) are left alone; file indexes
    // with no SQL text are SQLite's automatic ones and are skipped the same way.
    q.prepare(server ? QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                                      "AND tablename = lower(?) AND indexname NOT IN (SELECT conname FROM "
                                      "pg_constraint)")
                     : QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND lower(tbl_name) = "
                                      "lower(?) AND sql IS NOT NULL"));
    q.addBindValue(table);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
        // Each entry is the index's own CREATE statement (indexdef or sql), run again by
        // remakeIndexes().
        remake->append(q.value(1).toString());
    }
    q.finish();
    // The drops run only after the reading query is finished.
    for (const QString &name : std::as_const(names))
        if (!exec(db, QStringLiteral("DROP INDEX \"%1\"").arg(name), error))
            return false;
    return true;
}

bool remakeIndexes(QSqlDatabase &db, const QStringList &remake, QString *error)
{
    for (const QString &sql : remake)
        if (!exec(db, sql, error))
            return false;
    return true;
}

// ---- File to server ------------------------------------------------------------

QString badValue(const QString &table, const QString &column, qint64 rowid, const QString &why)
{
    // Names the table, column and rowid with the reason, e.g. "tablo.FIYAT (satır 17): ..." for a
    // report the user can follow.
    return QStringLiteral("%1.%2 (satır %3): %4").arg(table, column).arg(rowid).arg(why);
}

bool copyFileTableToServer(sqlite3 *src, QSqlDatabase &target, const TableCatalogue::Table &t, const QString &code,
                           qint64 *done, qint64 total, const Progress &progress, QString *error)
{
    const QString srcName = CompanyFiles::tableName(t.name, code);
    const QString targetName = physicalName(t, code, true);
    const QStringList names = columnNames(t);
    // The counters come with one row each from the table maker; the file's rows replace them.
    if (!exec(target, QStringLiteral("DELETE FROM ") + targetName, error))
        return false;

    // Read in rowid order; the rowid itself is not copied, only used in error messages.
    const QByteArray select = (QStringLiteral("SELECT rowid, ") + names.join(QStringLiteral(", "))
                               + QStringLiteral(" FROM \"") + srcName + QStringLiteral("\" ORDER BY rowid"))
                                  .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(src, select.constData(), int(select.size()), &stmt, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(src)) + QStringLiteral("\r\n") + QString::fromUtf8(select);
        // sqlite3_finalize accepts the null statement left by a failed prepare.
        sqlite3_finalize(stmt);
        return false;
    }
    ServerCopy::Writer w(target, targetName, names);
    bool ok = w.isValid();
    if (!ok)
        *error = w.error();
    // Kept so that after the loop a step error can be told apart from the normal end of rows.
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const qint64 rowid = sqlite3_column_int64(stmt, 0);
        for (int i = 0; ok && i < names.size(); ++i) {
            const int col = i + 1;
            const int type = sqlite3_column_type(stmt, col);
            // A NULL goes out as NULL whatever the column's type.
            if (type == SQLITE_NULL) {
                w.null();
                continue;
            }
            const auto text = [&] {
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
                // A null text pointer becomes an empty view, so the writer is never handed a null
                // pointer.
                return std::string_view(p ? p : "", std::size_t(sqlite3_column_bytes(stmt, col)));
            };
            switch (t.columns.at(i).type) {
            case ColumnType::Alpha: w.text(text()); break;
            case ColumnType::Number:
                // Number columns accept integer or real storage; text in one stops the whole copy
                // with the row in the error.
                if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                    w.number(sqlite3_column_double(stmt, col));
                } else {
                    ok = false;
                    *error = badValue(srcName, names.at(i), rowid,
                                      QStringLiteral("sayı değil: '") + QString::fromUtf8(text()) + u'\'');
                }
                break;
            case ColumnType::Integer:
            case ColumnType::AutoIncrement:
                if (type == SQLITE_INTEGER) {
                    w.integer(sqlite3_column_int64(stmt, col));
                } else if (const double d = sqlite3_column_double(stmt, col);
                           type == SQLITE_FLOAT && d == std::trunc(d) && std::abs(d) < 9.0e15) {
                    w.integer(qint64(d));
                } else {
                    ok = false;
                    *error = badValue(srcName, names.at(i), rowid,
                                      QStringLiteral("tam sayı değil: '") + QString::fromUtf8(text()) + u'\'');
                }
                break;
            case ColumnType::Date:
            case ColumnType::Timestamp:
                // ISO text; the server checks it is a date.
                w.text(text());
                break;
            case ColumnType::Logical:
                if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                    // Any non-zero number is true; text counts only as "true" or "false", any
                    // case, with spaces trimmed.
                    w.raw(sqlite3_column_double(stmt, col) != 0 ? "t" : "f");
                } else if (const QString s = QString::fromUtf8(text()).trimmed().toLower();
                           s == u"true" || s == u"false") {
                    w.raw(s == u"true" ? "t" : "f");
                } else {
                    ok = false;
                    *error = badValue(srcName, names.at(i), rowid,
                                      QStringLiteral("mantıksal değer değil: '") + QString::fromUtf8(text()) + u'\'');
                }
                break;
            }
        }
        if (ok && !w.endRow()) {
            ok = false;
            *error = w.error();
        }
        // *done is shared by every table of the move, so the progress total is the whole company's
        // row count.
        if (ok && ++*done % kProgressEvery == 0 && progress)
            progress(*done, total);
    }
    // The loop ended without reaching the end of the rows: SQLite's message explains why.
    if (ok && rc != SQLITE_DONE) {
        ok = false;
        *error = QString::fromUtf8(sqlite3_errmsg(src));
    }
    sqlite3_finalize(stmt);
    // finish() completes the stream; its error is prefixed with the table name.
    if (ok && !w.finish()) {
        ok = false;
        *error = srcName + QStringLiteral(": ") + w.error();
    }
    if (!ok)
        return false;

    // The identity goes on from where the file's automatic numbers stood.
    if (const TableCatalogue::Column *c = autoNumberColumn(t)) {
        qint64 last = 0;
        // The same rule lastAutoNumber() uses on a file, run through the raw handle.
        const QByteArray seqSql = QStringLiteral("SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE "
                                                 "lower(name) = lower('%1')), 0), COALESCE((SELECT MAX(%2) FROM "
                                                 "\"%1\"), 0))")
                                      .arg(srcName, c->name)
                                      .toUtf8();
        sqlite3_stmt *seq = nullptr;
        if (sqlite3_prepare_v2(src, seqSql.constData(), int(seqSql.size()), &seq, nullptr) == SQLITE_OK
            && sqlite3_step(seq) == SQLITE_ROW)
            last = sqlite3_column_int64(seq, 0);
        sqlite3_finalize(seq);
        // With a last number of 57 the identity's next value is 58; with none the sequence is
        // reset so its next value is 1.
        const QString setval = last > 0 ? QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), %3, true)")
                                              .arg(targetName.toLower(), c->name.toLower())
                                              .arg(last)
                                        : QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), 1, false)")
                                              .arg(targetName.toLower(), c->name.toLower());
        if (!exec(target, setval, error))
            return false;
    }
    return true;
}

// ---- Server to file ------------------------------------------------------------

bool copyServerTableToFile(QSqlDatabase &server, sqlite3 *dst, const TableCatalogue::Table &t, const QString &code,
                           qint64 *done, qint64 total, const Progress &progress, QString *error)
{
    const QString dstName = CompanyFiles::tableName(t.name, code);
    const QStringList names = columnNames(t);
    // The file's table is emptied before the load, so only the server's rows end up in it.
    const QByteArray clear = (QStringLiteral("DELETE FROM \"") + dstName + u'"').toUtf8();
    if (sqlite3_exec(dst, clear.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(dst));
        return false;
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray insert = (QStringLiteral("INSERT INTO \"") + dstName + QStringLiteral("\" (")
                               + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                               + marks.join(QStringLiteral(", ")) + u')')
                                  .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(dst, insert.constData(), int(insert.size()), &stmt, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(dst));
        sqlite3_finalize(stmt);
        return false;
    }
    // The server's table name, unquoted as it was created.
    const QString physical = physicalName(t, code, true);
    // A date comes as the ISO text the file keeps (DateStyle is set to ISO on the connection).
    ServerCopy::Reader r(
        server, QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + physical);
    bool ok = r.isValid();
    if (!ok)
        *error = r.error();
    while (ok && r.next()) {
        // Every row must have exactly the catalogue's column count, or the copy stops.
        if (r.fieldCount() != names.size()) {
            ok = false;
            *error = physical + QStringLiteral(": beklenmeyen sütun sayısı");
            break;
        }
        for (int i = 0; ok && i < names.size(); ++i) {
            // SQLite bind positions start at 1.
            const int pos = i + 1;
            if (r.isNull(i)) {
                sqlite3_bind_null(stmt, pos);
                continue;
            }
            const std::string_view v = r.field(i);
            switch (t.columns.at(i).type) {
            case ColumnType::Alpha:
            case ColumnType::Date:
            // SQLITE_TRANSIENT makes SQLite copy the bytes before the bind returns.
            case ColumnType::Timestamp: sqlite3_bind_text(stmt, pos, v.data(), int(v.size()), SQLITE_TRANSIENT); break;
            case ColumnType::Number: {
                double d = 0;
                // The whole field must be consumed: "12.5" passes, "12.5x" stops the copy with the
                // field in the error.
                const auto res = std::from_chars(v.data(), v.data() + v.size(), d);
                ok = res.ec == std::errc() && res.ptr == v.data() + v.size();
                sqlite3_bind_double(stmt, pos, d);
                break;
            }
            case ColumnType::Integer:
            case ColumnType::AutoIncrement: {
                qint64 n = 0;
                const auto res = std::from_chars(v.data(), v.data() + v.size(), n);
                ok = res.ec == std::errc() && res.ptr == v.data() + v.size();
                sqlite3_bind_int64(stmt, pos, n);
                break;
            }
            // The server sends a boolean as "t" or "f"; only "t" binds 1.
            case ColumnType::Logical: sqlite3_bind_int(stmt, pos, v == "t" ? 1 : 0); break;
            }
            if (!ok)
                *error = physical + u'.' + names.at(i) + QStringLiteral(": okunamayan değer '")
                    + QString::fromUtf8(v.data(), qsizetype(v.size())) + u'\'';
        }
        if (ok && sqlite3_step(stmt) != SQLITE_DONE) {
            ok = false;
            *error = QString::fromUtf8(sqlite3_errmsg(dst));
        }
        // Reset after every row, failed or not, so the statement can take the next one.
        sqlite3_reset(stmt);
        if (ok && ++*done % kProgressEvery == 0 && progress)
            progress(*done, total);
    }
    // The reader's error after the loop tells a failed read from the end of the rows.
    if (ok && !r.error().isEmpty()) {
        ok = false;
        *error = physical + QStringLiteral(": ") + r.error();
    }
    sqlite3_finalize(stmt);
    if (!ok)
        return false;

    // The file's automatic numbers go on from where the server's identity stood.
    if (autoNumberColumn(t)) {
        qint64 last = 0;
        if (!lastAutoNumber(server, t, code, true, &last, error))
            return false;
        if (last > 0) {
            // The counter row is made only when missing, and MAX never lowers an existing counter,
            // e.g. a counter of 80 stays 80 when the server's last number is 57.
            const QByteArray seq = QStringLiteral("INSERT OR IGNORE INTO sqlite_sequence (name, seq) "
                                                  "SELECT '%1', 0 WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence "
                                                  "WHERE lower(name) = lower('%1')); UPDATE sqlite_sequence SET seq = "
                                                  "MAX(seq, %2) WHERE lower(name) = lower('%1');")
                                       .arg(dstName)
                                       .arg(last)
                                       .toUtf8();
            if (sqlite3_exec(dst, seq.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                *error = QString::fromUtf8(sqlite3_errmsg(dst));
                return false;
            }
        }
    }
    return true;
}

qint64 totalRows(const QList<TableFigures> &figures)
{
    qint64 total = 0;
    for (const TableFigures &f : figures)
        total += f.rows;
    return total;
}

// The list row's switch, on a connection of its own to the list file: the
// workspace's connection may be a server's. One transaction; the company must
// still be listed.
bool switchList(const QString &code, const ServerAddress *server, QString *error)
{
    // A connection of its own, closed by the guard on every way out.
    const QString conn = uniqueName(QStringLiteral("kblg-tasima-"));
    Connections guard{{conn}};
    if (!Database::open(session().dataDir() + QStringLiteral("/kblg.db"), error, conn))
        return false;
    QSqlDatabase db = Database::connection(conn);
    // Creates the server-address table when it is missing, before any transaction starts.
    if (!Database::exec(db, QString::fromLatin1(CompanyList::kCreateServerTableSql), error))
        return false;
    WriteTransaction tx(db);
    if (!tx.isActive()) {
        *error = tx.error();
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM kblg WHERE KOD = ?"));
    q.addBindValue(code);
    // The company must be listed exactly once; the query's error text is used when it has one,
    // else the not-found message.
    if (!q.exec() || !q.next() || q.value(0).toInt() != 1) {
        *error = q.lastError().isValid() && !q.lastError().text().trimmed().isEmpty()
            ? q.lastError().text()
            : QStringLiteral("Şirket listede bulunamadı.");
        return false;
    }
    q.finish();
    // The old server row goes in every case; a null server leaves the company as a file one.
    q.prepare(QStringLiteral("DELETE FROM kblg_sunucu WHERE KOD = ?"));
    q.addBindValue(code);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    if (server) {
        q.prepare(QStringLiteral(
            "INSERT INTO kblg_sunucu (KOD, SUNUCU, PORT, VERITABANI, KULLANICI) VALUES (?, ?, ?, ?, ?)"));
        q.addBindValue(code);
        q.addBindValue(server->host);
        q.addBindValue(server->port);
        q.addBindValue(server->database);
        q.addBindValue(server->user);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    q.finish();
    if (!tx.commit()) {
        *error = tx.error();
        return false;
    }
    return true;
}

// Drops every table of the company on the server (a target left committed
// but not listed). Best effort: what cannot be dropped is reported by a retry.
void dropServerTables(QSqlDatabase &db, const QString &code)
{
    WriteTransaction tx(db);
    // Each statement's result and the commit's are ignored.
    for (const TableCatalogue::Table &t : TableCatalogue::companyTables())
        Database::exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + CompanyFiles::tableName(t.name, code));
    tx.commit();
}

QString placeOf(const ServerAddress &a)
{
    // user@host:port/database, used only in messages.
    return a.user + u'@' + a.host + u':' + QString::number(a.port) + u'/' + a.database;
}

bool prepareServerSession(QSqlDatabase &db, QString *error)
{
    // Exact doubles and ISO dates both ways, whatever the server's defaults.
    // A copy's commit is on the server's disk before the list names it (the
    // file is set aside next), also where the server commits lazily; it also
    // lets the vacuum after a move mark the new rows visible to all at once.
    return exec(db, QStringLiteral("SET extra_float_digits = 3"), error)
        && exec(db, QStringLiteral("SET DateStyle = ISO"), error)
        && exec(db, QStringLiteral("SET synchronous_commit = on"), error)
        && exec(db, QStringLiteral("SET application_name = 'zezuzur-tasima'"), error);
}

// The server company's tables held for this transaction: a snapshot from
// after the locks, and no other till writing until it ends.
bool lockServerCompany(QSqlDatabase &db, const QString &code, bool exclusive, QString *error)
{
    // The repeatable-read snapshot starts at the first query in the transaction: when exclusive,
    // that is the LOCK, so the snapshot is taken once the locks are held.
    if (!exec(db, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"), error))
        return false;
    if (!exclusive)
        return true;
    QStringList tables;
    for (const TableCatalogue::Table &t : TableCatalogue::companyTables())
        tables << CompanyFiles::tableName(t.name, code);
    QString why;
    // NOWAIT fails at once if any table is in use instead of queueing; the transaction is then
    // rolled back.
    if (!exec(db,
              QStringLiteral("LOCK TABLE ") + tables.join(QStringLiteral(", "))
                  + QStringLiteral(" IN EXCLUSIVE MODE NOWAIT"),
              &why)) {
        *error = QStringLiteral("Şirketin tabloları başka bir kasada kullanılıyor.\r\n") + why;
        Database::exec(db, QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

// Makes the file at `file` from the server company: from the template under a
// scratch name, filled in one transaction, compared, checked and renamed into
// Copies every catalogue table of the company into the target, each table's
// indexes dropped before its rows and made again after, then compares the
// target's figures with the source's. The caller's transaction on the target
// makes it all or nothing. False with result.error (and the mismatches).
bool copyTablesAndCompare(QSqlDatabase &dst, const QString &code, bool server,
                          const std::function<bool(const TableCatalogue::Table &, qint64 *done, QString *error)> &copy,
                          const QList<TableFigures> &sourceFigures, const Progress &progress, const QString &mismatch,
                          MoveResult &result)
{
    // Errors are written straight into result.error through this reference.
    QString &error = result.error;
    qint64 done = 0;
    for (const TableCatalogue::Table &t : TableCatalogue::companyTables()) {
        QStringList indexes;
        // Per table, in catalogue order: indexes dropped, rows copied, indexes remade; any failure
        // returns with its message.
        if (!dropIndexes(dst, CompanyFiles::tableName(t.name, code), server, &indexes, &error)
            || !copy(t, &done, &error) || !remakeIndexes(dst, indexes, &error))
            return false;
        step(QStringLiteral("table:") + t.name);
    }
    // One final progress call with the full total, whatever the stride left out.
    if (progress)
        progress(done, totalRows(sourceFigures));
    result.rows = done;
    // Runs before the figures are read, with the target connection and company code.
    if (targetHook())
        targetHook()(dst, code);
    QList<TableFigures> targetFigures;
    // Read inside the same uncommitted transaction, so it sees the rows just written.
    if (!figures(dst, code, &targetFigures, &error))
        return false;
    result.mismatches = compare(sourceFigures, targetFigures);
    if (!result.mismatches.isEmpty()) {
        error = mismatch;
        return false;
    }
    return true;
}

// place. The server connection is open, with the company's snapshot.
bool serverToFile(QSqlDatabase &server, const QString &code, const QString &file, const Progress &progress,
                  MoveResult &result)
{
    QString &error = result.error;
    const Session &s = session();
    // The template the new file is copied from.
    const QString templateFile = s.templateDir() + u'/' + QLatin1String(TableCatalogue::kTemplateFileName);
    if (!TableCatalogue::ensureTemplateSet(s.templateDir(), &error))
        return false;
    const QString scratchDir = QFileInfo(file).absolutePath() + u'/' + kScratch;
    // Any existing scratch folder is removed first, since QFile::copy fails when the destination
    // exists.
    QDir(scratchDir).removeRecursively();
    if (!QDir().mkpath(scratchDir)) {
        error = QStringLiteral("Geçici dizin oluşturulamadı: ") + scratchDir;
        return false;
    }
    const QString scratch = scratchDir + u'/' + QFileInfo(file).fileName();
    // Removes the scratch folder on every way out; after a successful rename only the empty folder
    // is left.
    struct Cleanup
    {
        QString dir;
        ~Cleanup() { QDir(dir).removeRecursively(); }
    } cleanup{scratchDir};
    if (!QFile::copy(templateFile, scratch)) {
        error = QStringLiteral("Şablon dosyası kopyalanamadı: ") + templateFile;
        return false;
    }
    // Owner read and write are added so the copy can be written whatever the template's
    // permissions.
    QFile::setPermissions(scratch, QFile::permissions(scratch) | QFile::ReadOwner | QFile::WriteOwner);
    // Renames the template's tables to the company's names before anything is copied.
    if (!CompanyFiles::suffixTablesInFile(scratch, code, &error))
        return false;

    QList<TableFigures> sourceFigures;
    // Read within the same server transaction as the copy, so both see the same rows.
    if (!figures(server, code, &sourceFigures, &error))
        return false;
    const qint64 total = totalRows(sourceFigures);
    {
        const QString conn = uniqueName(QStringLiteral("tasima-dosya-"));
        Connections guard{{conn}};
        if (!openFile(scratch, conn, &error))
            return false;
        QSqlDatabase dst = Database::connection(conn);
        // The file is checked and flushed as a whole before it is used.
        exec(dst, QStringLiteral("PRAGMA synchronous=OFF"), nullptr);
        sqlite3 *handle = Database::engineHandle(dst);
        // One transaction for all tables; nothing reaches the file unless every table copies and
        // the figures match.
        WriteTransaction tx(dst);
        if (!tx.isActive()) {
            error = tx.error();
            return false;
        }
        const auto copy = [&](const TableCatalogue::Table &t, qint64 *done, QString *failure) {
            return copyServerTableToFile(server, handle, t, code, done, total, progress, failure);
        };
        if (!copyTablesAndCompare(dst, code, false, copy, sourceFigures, progress,
                                  QStringLiteral("Kaynak ile kopya tutmuyor."), result))
            return false;
        // Set only after a successful comparison.
        result.compared = sourceFigures;
        if (!tx.commit()) {
            error = tx.error();
            return false;
        }
    }
    // Checked after the connection's block has closed it, on the finished scratch file.
    if (!CompanyService::isWholeCompanyFile(scratch, code, &error))
        return false;
    // Data flushed before the rename; the directory is flushed after it, so the new name is on
    // disk too.
    syncPath(scratch);
    step(QStringLiteral("file-made"));
    // An existing file is never replaced: its presence is reported as a placement failure.
    if (QFileInfo::exists(file) || !QFile::rename(scratch, file)) {
        error = QStringLiteral("Dosya yerine konamadı: ") + file;
        return false;
    }
    syncPath(QFileInfo(file).absolutePath());
    step(QStringLiteral("file-placed"));
    return true;
}

// Opens a server company's database for a copy out of it.
bool openServerSource(const CompanyRow &row, const QString &password, const QString &conn, QString *error)
{
    // Only a company listed on a server can be a server source.
    if (!row.onServer()) {
        *error = QStringLiteral("Şirket bir sunucuda değil.");
        return false;
    }
    QString why;
    if (!ServerCompany::open(row.server, password, &why, conn)) {
        *error = QStringLiteral("Sunucuya bağlanılamadı (") + placeOf(row.server) + QStringLiteral("):\r\n") + why;
        return false;
    }
    QSqlDatabase db = Database::connection(conn);
    // Every catalogue table of the company must exist on the server before any copy begins.
    const QString missing = ServerCompany::missingTable(db, row.KOD);
    if (!missing.isEmpty()) {
        *error = QStringLiteral("Sunucuda şirketin tablosu eksik: ") + missing;
        return false;
    }
    // The same session settings as a move to the server, so numbers and dates read back exactly.
    return prepareServerSession(db, error);
}

} // namespace

void setStepHook(StepHook hook)
{
    // An empty hook turns the calls off again.
    stepHook() = std::move(hook);
}

void setBeforeComparisonHook(TargetHook hook)
{
    // Called by copyTablesAndCompare() just before the target's figures are read.
    targetHook() = std::move(hook);
}

bool figures(QSqlDatabase &db, const QString &code, QList<TableFigures> *out, QString *error)
{
    // The engine decides the SQL dialect and whether table names are quoted.
    const bool server = ServerDatabase::isServer(db);
    out->clear();
    // Catalogue order, so compare() can match the source's and target's lists by position.
    for (const TableCatalogue::Table &t : TableCatalogue::companyTables()) {
        TableFigures f;
        f.table = CompanyFiles::tableName(t.name, code);
        const QString sql = figuresSql(t, physicalName(t, code, server), server);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql) || !q.next()) {
            if (error)
                *error = q.lastError().text() + QStringLiteral("\r\n") + sql;
            return false;
        }
        f.rows = q.value(0).toLongLong();
        // Values are read in figuresSql()'s order: COUNT(*) at 0, then four per column.
        int i = 1;
        for (const TableCatalogue::Column &c : t.columns) {
            ColumnFigures cf;
            cf.column = c.name;
            cf.values = q.value(i++).toLongLong();
            cf.sum = q.value(i++).toDouble();
            cf.magnitude = q.value(i++).toDouble();
            // Read as text then converted, so the server's numeric sum stays exact within 64 bits.
            cf.units = q.value(i++).toString().toLongLong();
            f.columns << cf;
        }
        q.finish();
        if (!lastAutoNumber(db, t, code, server, &f.nextNumber, error))
            return false;
        out->append(f);
    }
    return true;
}

QStringList compare(const QList<TableFigures> &source, const QList<TableFigures> &target)
{
    QStringList out;
    // Different table counts give one message and nothing else is compared.
    if (source.size() != target.size()) {
        out << QStringLiteral("Tablo sayısı: %1, hedefte %2").arg(source.size()).arg(target.size());
        return out;
    }
    for (qsizetype i = 0; i < source.size(); ++i) {
        const TableFigures &a = source.at(i);
        const TableFigures &b = target.at(i);
        if (a.rows != b.rows)
            out << QStringLiteral("%1: %2 satır, hedefte %3").arg(a.table).arg(a.rows).arg(b.rows);
        if (a.nextNumber != b.nextNumber)
            out << QStringLiteral("%1: son otomatik numara %2, hedefte %3")
                       .arg(a.table)
                       .arg(a.nextNumber)
                       .arg(b.nextNumber);
        // Columns are compared up to the shorter list.
        for (qsizetype c = 0; c < a.columns.size() && c < b.columns.size(); ++c) {
            const ColumnFigures &x = a.columns.at(c);
            const ColumnFigures &y = b.columns.at(c);
            if (x.values != y.values)
                out << QStringLiteral("%1.%2: %3 dolu değer, hedefte %4")
                           .arg(a.table, x.column)
                           .arg(x.values)
                           .arg(y.values);
            // Adding n doubles in any order stays within n * 2^-53 * (sum of
            // magnitudes) of the exact sum; two orders, twice that.
            const double n = double(qMax<qint64>(a.rows, 1));
            // E.g. 1,000,000 rows with a magnitude of 1e9 allow 2 x 1e6 x 1.11e-16 x 1e9, about
            // 0.22; the fixed-point units must still match exactly.
            const double bound = 2.0 * n * std::ldexp(1.0, -53) * qMax(x.magnitude, y.magnitude);
            if (std::abs(x.sum - y.sum) > bound || x.units != y.units)
                out << QStringLiteral("%1.%2: toplam %3, hedefte %4")
                           .arg(a.table, x.column, QString::number(x.sum, 'g', 17), QString::number(y.sum, 'g', 17));
        }
    }
    return out;
}

bool otherTillsConnected(QSqlDatabase &db, int *count, QString *error)
{
    // This process's own connections to the server, the one asking included.
    // Another role's sessions show their program's name but no type.
    QStringList pids;
    // Lists the backend pids of every open server connection this process holds, so that they are
    // left out of the count below.
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase other = QSqlDatabase::database(name, false);
        if (!ServerDatabase::isServer(other) || !other.isOpen())
            continue;
        QSqlQuery q(other);
        if (q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
            pids << QString::number(q.value(0).toLongLong());
    }
    QSqlQuery q(db);
    // Counts the sessions on the same database whose application_name starts with the prefix
    // prepareServerSession() sets.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                       "AND (backend_type = 'client backend' OR backend_type IS NULL) "
                                       "AND application_name LIKE 'zezuzur%'")
        + (pids.isEmpty() ? QString() : QStringLiteral(" AND pid NOT IN (") + pids.join(u',') + u')');
    if (!q.exec(sql) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        // *count is left as the caller set it, so a count of 0 with true tells the caller the
        // connections could not be read.
        return true; // unknown: the caller refuses
    }
    *count = q.value(0).toInt();
    return *count > 0;
}

MoveResult moveToServer(const CompanyRow &row, const ServerAddress &server, const QString &password,
                        const Progress &progress)
{
    MoveResult result;
    QString &error = result.error;
    if (row.onServer()) {
        error = QStringLiteral("Şirket zaten bir sunucuda.");
        return result;
    }
    if (!server.isValid()) {
        error = QStringLiteral("Sunucu adresi eksik.");
        return result;
    }
    const QString code = row.KOD;
    const QString dataDir = session().dataDir();
    // The company's file in the data folder, named from the template's file name and the code.
    const QString source = dataDir + u'/'
        + CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName), code);
    QString why;
    // The source file must be whole before anything opens it.
    if (!CompanyService::isWholeCompanyFile(source, code, &why)) {
        error = QStringLiteral("Şirket dosyası eksik ya da bozuk: ") + source + QStringLiteral("\r\n") + why;
        return result;
    }

    const QString srcConn = uniqueName(QStringLiteral("tasima-kaynak-"));
    const QString dstConn = uniqueName(QStringLiteral("tasima-sunucu-"));
    // Both connections close on every way out, also after the explicit closes further down.
    Connections guard{{srcConn, dstConn}};
    {
        if (!openFile(source, srcConn, &error))
            return result;
        QSqlDatabase src = Database::connection(srcConn);
        // The write lock for the whole move: a consistent copy, and no writer
        // anywhere can add a row the copy would miss.
        if (!Database::exec(src, QStringLiteral("BEGIN IMMEDIATE"), &why)) {
            error = QStringLiteral("Şirket başka bir yerde açık ve kayıt yapıyor; önce orada kapatın.\r\n") + why;
            return result;
        }
        step(QStringLiteral("source-locked"));
        // Opened only once the file's write lock is held.
        if (!ServerCompany::open(server, password, &why, dstConn)) {
            error = QStringLiteral("Sunucuya bağlanılamadı (") + placeOf(server) + QStringLiteral("):\r\n") + why;
            return result;
        }
        QSqlDatabase dst = Database::connection(dstConn);
        // Refuses when any table of this company already exists on the server, so nothing there is
        // overwritten.
        if (ServerCompany::hasAnyTable(dst, code)) {
            error = QStringLiteral("Sunucuda bu şirketin tabloları zaten var (") + placeOf(server)
                + QStringLiteral(").\r\nŞirket oraya taşınamaz.");
            return result;
        }
        if (!prepareServerSession(dst, &error))
            return result;
        QList<TableFigures> sourceFigures;
        // Read under the file's write lock, the same rows the copy will read.
        if (!figures(src, code, &sourceFigures, &error))
            return result;
        const qint64 total = totalRows(sourceFigures);
        sqlite3 *handle = Database::engineHandle(src);
        {
            WriteTransaction tx(dst);
            if (!tx.isActive()) {
                error = tx.error();
                return result;
            }
            // Created inside the transaction, so a failed copy leaves no tables behind once it
            // ends uncommitted.
            if (!ServerCompany::createTables(dst, code, &error))
                return result;
            step(QStringLiteral("tables-made"));
            const auto copy = [&](const TableCatalogue::Table &t, qint64 *done, QString *failure) {
                return copyFileTableToServer(handle, dst, t, code, done, total, progress, failure);
            };
            if (!copyTablesAndCompare(dst, code, true, copy, sourceFigures, progress,
                                      QStringLiteral("Kaynak ile kopya tutmuyor; şirket taşınmadı."), result))
                return result;
            if (!tx.commit()) {
                error = tx.error();
                return result;
            }
        }
        result.compared = sourceFigures;
        step(QStringLiteral("committed"));
        if (!switchList(code, &server, &why)) {
            // Unlisted tables would refuse the next try: they go again.
            dropServerTables(dst, code);
            error = QStringLiteral("Şirket listesi yazılamadı; şirket taşınmadı.\r\n") + why;
            return result;
        }
        step(QStringLiteral("listed"));
        // The file's lock is released only once the list names the server.
        Database::exec(src, QStringLiteral("ROLLBACK"));
        // The first screens opened on the moved company read as fast as a
        // minute later, when autovacuum would have done this.
        ServerCompany::settleTables(dst, code);
    }
    // Closed explicitly before the company's files are detached and moved.
    Database::close(srcConn);
    Database::close(dstConn);
    result.moved = true;

    // The file is kept, out of the way of the company's live files.
    const QStringList files = CompanyFiles::companyFiles(dataDir, code);
    CompanyFiles::detachFiles(files);
    // The prefix, code and a timestamp, e.g. a folder ending in "-20240101-120000" style, keep
    // each set-aside folder apart.
    const QString aside = dataDir + u'/' + QLatin1String(kSetAsidePrefix) + code + u'-'
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QDir().mkpath(aside)) {
        bool all = true;
        // The log files go with the last connection that had the file open.
        for (const QString &f : files)
            if (QFileInfo::exists(f) && !QFile::rename(f, aside + u'/' + QFileInfo(f).fileName()))
                all = false;
        syncPath(aside);
        syncPath(dataDir);
        if (all)
            result.setAside = aside;
    }
    step(QStringLiteral("set-aside"));
    return result;
}

MoveResult moveToFile(const CompanyRow &row, const QString &password, const Progress &progress)
{
    MoveResult result;
    QString &error = result.error;
    if (!row.onServer()) {
        error = QStringLiteral("Şirket zaten bir dosya.");
        return result;
    }
    const QString code = row.KOD;
    const QString dataDir = session().dataDir();
    // Any file already present for the code blocks the move.
    const QStringList present = CompanyFiles::companyFiles(dataDir, code);
    if (!present.isEmpty()) {
        error = QStringLiteral("Bu şirketin dosyası burada zaten var:\r\n") + present.join(QStringLiteral("\r\n"))
            + QStringLiteral("\r\nŞirket buraya taşınamaz; dosyayı kaldırın ya da başka bir yere alın.");
        return result;
    }
    const QString file = dataDir + u'/'
        + CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName), code);
    const QString conn = uniqueName(QStringLiteral("tasima-sunucu-"));
    Connections guard{{conn}};
    {
        if (!openServerSource(row, password, conn, &error))
            return result;
        QSqlDatabase server = Database::connection(conn);
        int others = 0;
        QString why;
        // True means either other sessions are connected or they could not be counted; others
        // tells the two apart for the message.
        if (otherTillsConnected(server, &others, &why)) {
            error = others > 0 ? QStringLiteral("Bu veritabanına bağlı %1 başka kasa var; taşımadan önce onlarda "
                                                "programı kapatın.")
                                     .arg(others)
                               : QStringLiteral("Sunucudaki bağlantılar okunamadı.\r\n") + why;
            return result;
        }
        // Exclusive with NOWAIT, so no other session can write while the file is made.
        if (!lockServerCompany(server, code, true, &error))
            return result;
        step(QStringLiteral("source-locked"));
        if (!serverToFile(server, code, file, progress, result))
            return result;
        // A null server removes the company's server row; if the list cannot be written, the
        // finished file is removed.
        if (!switchList(code, nullptr, &why)) {
            QFile::remove(file);
            error = QStringLiteral("Şirket listesi yazılamadı; şirket taşınmadı.\r\n") + why;
            return result;
        }
        step(QStringLiteral("listed"));
        // Ends the snapshot and releases the table locks.
        Database::exec(server, QStringLiteral("ROLLBACK"));
    }
    result.moved = true;
    return result;
}

MoveResult copyServerCompanyToFile(const CompanyRow &row, const QString &password, const QString &file,
                                   const Progress &progress)
{
    MoveResult result;
    // An existing file is refused before connecting.
    if (QFileInfo::exists(file)) {
        result.error = QStringLiteral("Dosya zaten var: ") + file;
        return result;
    }
    const QString conn = uniqueName(QStringLiteral("kopya-sunucu-"));
    Connections guard{{conn}};
    {
        if (!openServerSource(row, password, conn, &result.error))
            return result;
        QSqlDatabase server = Database::connection(conn);
        // A snapshot is enough: the copy is what the company was at one moment.
        if (!lockServerCompany(server, row.KOD, false, &result.error))
            return result;
        // moved reports whether the file was made; the company list is not touched.
        result.moved = serverToFile(server, row.KOD, file, progress, result);
        Database::exec(server, QStringLiteral("ROLLBACK"));
    }
    return result;
}

} // namespace CompanyCopy
