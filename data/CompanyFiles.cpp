/*
 * Names a company's per-company files and tables by adding "_" plus its code, finds its files in a
 * folder by that literal mark, renames the tables of a freshly copied template file through a
 * private connection, and detaches files from the workspace's default connection. The rename runs
 * in one write transaction on a connection made only for that call. Detaching compares canonical
 * paths, so a file reached through another path or a link is still found.
 */
#include "data/CompanyFiles.h"

#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace CompanyFiles {

QString perCompanyFileName(const QString &templateFileName, const QString &code)
{
    // The split is at the first dot, so "a.b.db" with code 7 gives "a_7.b.db".
    const qsizetype dot = templateFileName.indexOf(u'.');
    if (dot < 0)
        return u'_' + code + templateFileName;
    return templateFileName.left(dot) + u'_' + code + templateFileName.mid(dot);
}

QString tableName(const QString &base, const QString &code)
{
    return base + u'_' + code;
}

QString filePattern(const QString &code)
{
    return QStringLiteral("*_") + code + QStringLiteral(".*");
}

QStringList companyFiles(const QString &dataDir, const QString &code)
{
    // The pattern "*_" + code + ".*" matched literally: a code holding a wildcard
    // character must never reach other companies' files.
    const QString marker = u'_' + code + u'.';
    QStringList out;
    const QDir dir(dataDir);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (!code.isEmpty() && name.contains(marker))
            out << dir.filePath(name);
    return out;
}

bool suffixTablesInFile(const QString &file, const QString &code, QString *error)
{
    // A unique connection name, so this open never takes over the workspace's connection or
    // another caller's.
    const QString conn = QStringLiteral("suffix-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = Database::open(file, error, conn);
    if (ok) {
        QSqlDatabase db = Database::connection(conn);
        QStringList tables;
        {
            QSqlQuery q(db);
            // The table names are gathered, and the query ends with its scope, before the write
            // transaction starts and the renames change the schema.
            ok = q.exec(
                QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite_%'"));
            while (ok && q.next())
                tables << q.value(0).toString();
            if (!ok && error)
                *error = q.lastError().text();
        }
        WriteTransaction tx(db);
        ok = ok && tx.isActive();
        // The first failed rename stops the loop, and the commit is then skipped.
        for (const QString &t : tables) {
            if (!ok)
                break;
            ok = Database::exec(db, QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(t, tableName(t, code)),
                                error);
        }
        if (ok && !tx.commit()) {
            ok = false;
            if (error)
                *error = tx.error();
        }
    }
    // Called even when the open failed, so the named connection is not left registered.
    Database::close(conn);
    return ok;
}

bool detachFiles(const QStringList &files)
{
    QSqlDatabase db = Database::connection();
    if (!db.isOpen())
        return true;
    QSet<QString> targets;
    for (const QString &f : files)
        targets.insert(QFileInfo(f).canonicalFilePath());
    QStringList schemas;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA database_list")))
            return false;
        while (q.next()) {
            const QString file = q.value(2).toString();
            if (!file.isEmpty() && targets.contains(QFileInfo(file).canonicalFilePath()))
                schemas << q.value(1).toString();
        }
    }
    // Stops at the first schema that will not detach and returns false, leaving the remaining ones
    // attached.
    for (const QString &schema : schemas)
        if (!Database::detach(db, schema))
            return false;
    return true;
}

} // namespace CompanyFiles
