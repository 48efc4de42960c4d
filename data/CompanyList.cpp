/*
 * Reads and writes the company list through a named connection counted across nested calls: the
 * first ListConnection opens the list file, inner ones share it, and the last one to go closes it.
 * run() prepares one statement and binds its values in order. append and remove make their
 * two-table writes (kblg and kblg_sunucu) inside one write transaction on that shared connection,
 * so the inner run() calls fall inside it. load reads kblg in rowid order, then fills in server
 * addresses by code.
 */
#include "data/CompanyList.h"

#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace CompanyList {

namespace {

const QString kListConnection = QStringLiteral("kblg-liste");
// The number of live ListConnection objects; nested ones (a run() inside append) share the
// connection the outermost one opened.
int listUsers = 0;

// The list's own connection for the length of one call: the workspace's one
// connection is a server's once a server company is entered, and the list
// stays a file here. Closed again after use, so it never keeps the file open
// (a damaged or replaced list is seen as it is at the next call).
class ListConnection
{
public:
    ListConnection()
    {
        // Without a program folder there is no list (never one in the current folder).
        if ((listUsers++ == 0 || !Database::isOpen(kListConnection)) && !session().programDir.isEmpty()) {
            QDir().mkpath(session().dataDir());
            Database::open(filePath(), nullptr, kListConnection);
        }
    }
    ~ListConnection()
    {
        // Only the last user closes, so an inner run() finishing does not close the connection
        // under an outer caller's open transaction.
        if (--listUsers == 0)
            Database::close(kListConnection);
    }
    ListConnection(const ListConnection &) = delete;
    ListConnection &operator=(const ListConnection &) = delete;

    QSqlDatabase db() const { return Database::connection(kListConnection); }
};

bool run(const QString &sql, const QVariantList &values)
{
    ListConnection list;
    QSqlQuery q(list.db());
    if (!q.prepare(sql))
        return false;
    // Positional binding: the values must follow the order of the '?' marks in sql.
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

bool appendRow(const CompanyRow &row)
{
    // An empty SIFRE2 and an invalid SGRS are stored as NULL, S_SOR as 1 or 0, and SGRS in the
    // same text format load() parses back.
    return run(
        QStringLiteral("INSERT INTO kblg (KOD, AD, SIFRE, SIFRE2, GSORU, S_SOR, SGRS) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {row.KOD, row.AD, row.SIFRE, row.SIFRE2.isEmpty() ? QVariant() : QVariant(row.SIFRE2), row.GSORU,
         row.S_SOR ? 1 : 0,
         row.SGRS.isValid() ? QVariant(row.SGRS.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant()});
}

} // namespace

QString filePath()
{
    return session().dataDir() + QStringLiteral("/kblg.db");
}

bool openConnection(QString *error)
{
    QDir().mkpath(session().dataDir());
    return Database::open(filePath(), error);
}

bool ensureTable(QString *error)
{
    ListConnection list;
    QSqlDatabase db = list.db();
    if (!db.isOpen()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // kblg is made only when missing, so a list that already has it keeps the layout it has.
    if (!Database::tableExists(db, QStringLiteral("kblg"))
        && !Database::exec(db, QString::fromLatin1(TableCatalogue::kCreateKblgSql), error))
        return false;
    // A list that cannot take it (read-only, say) still lists its file companies.
    Database::exec(db, QString::fromLatin1(kCreateServerTableSql));
    return true;
}

namespace {

bool hasServerTable()
{
    ListConnection list;
    QSqlDatabase db = list.db();
    return Database::tableExists(db, QLatin1String(kServerTable));
}

// Fills in the server of every company that has one.
bool loadServers(QList<CompanyRow> &rows)
{
    // A list without kblg_sunucu has no server companies: every row stays a file company.
    if (!hasServerTable())
        return true;
    ListConnection list;
    QSqlQuery q(list.db());
    if (!q.exec(QStringLiteral("SELECT KOD, SUNUCU, PORT, VERITABANI, KULLANICI FROM kblg_sunucu ORDER BY rowid")))
        return false;
    while (q.next()) {
        const QString code = q.value(0).toString();
        // Every kblg row with that code takes the address; if kblg_sunucu holds two rows for one
        // code, the later rowid wins.
        for (CompanyRow &row : rows) {
            if (row.KOD == code)
                row.server = {q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(), q.value(4).toString()};
        }
    }
    return true;
}

} // namespace

QList<CompanyRow> load(bool *ok)
{
    QList<CompanyRow> rows;
    ListConnection list;
    QSqlQuery q(list.db());
    // When the query fails no row is read and the result is an empty list, with *ok false.
    const bool ran = q.exec(
        QStringLiteral("SELECT rowid, KOD, AD, SIFRE, SIFRE2, GSORU, S_SOR, SGRS FROM kblg ORDER BY rowid"));
    while (ran && q.next()) {
        CompanyRow r;
        r.rowId = q.value(0).toLongLong();
        r.KOD = q.value(1).toString();
        r.AD = q.value(2).toString();
        r.SIFRE = q.value(3).toString();
        r.SIFRE2 = q.value(4).toString();
        r.GSORU = q.value(5).toString();
        const QVariant s = q.value(6);
        // Takes either form of the flag: "true" in any case, or a non-zero number such as 1;
        // "false" or 0 give false.
        r.S_SOR = s.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || s.toInt() != 0;
        // A NULL or differently formatted value gives an invalid QDateTime.
        r.SGRS = QDateTime::fromString(q.value(7).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        rows.append(r);
    }
    // Ends this query before loadServers runs its own on the same shared connection.
    q.finish();
    const bool servers = ran && loadServers(rows);
    if (ok)
        *ok = ran && servers;
    return rows;
}

bool isEmpty()
{
    ListConnection list;
    QSqlQuery q(list.db());
    // Also true when the query fails, so a list that cannot be read counts as empty.
    return !(q.exec(QStringLiteral("SELECT 1 FROM kblg LIMIT 1")) && q.next());
}

bool append(const CompanyRow &row)
{
    // A server company's kblg row and its kblg_sunucu row are written in one transaction, so the
    // list never holds one of the two alone.
    if (row.onServer()) {
        ListConnection list;
        WriteTransaction tx(list.db());
        // A row left by a company of that code deleted without it must not move the new one.
        const bool ok = tx.isActive() && appendRow(row)
            && run(QStringLiteral("DELETE FROM kblg_sunucu WHERE KOD = ?"), {row.KOD})
            && run(QStringLiteral("INSERT INTO kblg_sunucu (KOD, SUNUCU, PORT, VERITABANI, KULLANICI) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {row.KOD, row.server.host, row.server.port, row.server.database, row.server.user});
        // Any failed step skips the commit.
        return ok && tx.commit();
    }
    return appendRow(row);
}

bool setPassword(qint64 rowId, const QString &digest, const QString &reminder)
{
    return run(QStringLiteral("UPDATE kblg SET SIFRE = ?, GSORU = ?, S_SOR = 1 WHERE rowid = ?"),
               {digest, reminder, rowId});
}

bool rename(qint64 rowId, const QString &name)
{
    return run(QStringLiteral("UPDATE kblg SET AD = ? WHERE rowid = ?"), {name, rowId});
}

bool remove(qint64 rowId)
{
    // Without kblg_sunucu there is nothing else to delete.
    if (!hasServerTable())
        return run(QStringLiteral("DELETE FROM kblg WHERE rowid = ?"), {rowId});
    ListConnection list;
    WriteTransaction tx(list.db());
    // The kblg_sunucu row goes first: its subquery finds the code through the kblg row, which must
    // still be there.
    return tx.isActive()
        && run(QStringLiteral("DELETE FROM kblg_sunucu WHERE KOD = (SELECT KOD FROM kblg WHERE rowid = ?)"), {rowId})
        && run(QStringLiteral("DELETE FROM kblg WHERE rowid = ?"), {rowId}) && tx.commit();
}

bool recordLogin(qint64 rowId, const QDateTime &when)
{
    return run(QStringLiteral("UPDATE kblg SET SGRS = ? WHERE rowid = ?"),
               {when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), rowId});
}

QString displayText(const CompanyRow &row, bool withCode)
{
    // Example: AD "Merkez", KOD "5" gives "Merkez [ 5 ]".
    return withCode ? row.AD + QStringLiteral(" [ ") + row.KOD + QStringLiteral(" ]") : row.AD;
}

} // namespace CompanyList
