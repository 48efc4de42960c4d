#pragma once

#include "admin/core/SqliteFile.h"
#include "support/TestCompany.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Helpers of the backup tests: company 7 with movements, and looks at files
// through connections of their own.
namespace BackupFixture {

// Adds `count` movements (numbered from `first`) and two cards, in one transaction.
inline bool addMovements(int first, int count, const QString &date = QStringLiteral("2026-03-14"))
{
    if (!TestCompany::exec(QStringLiteral("BEGIN")))
        return false;
    bool ok = true;
    if (first == 1)
        ok = TestCompany::addCard(1, QStringLiteral("A1"), QStringLiteral("Çay"))
            && TestCompany::addCard(2, QStringLiteral("B2"), QStringLiteral("Şeker"));
    for (int i = first; ok && i < first + count; ++i)
        ok = TestCompany::addMovement(i, i % 2 ? QStringLiteral("A1") : QStringLiteral("B2"), QStringLiteral("Çay"),
                                      date, 1, 0, 2.5);
    return TestCompany::exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && ok;
}

inline qint64 countIn(const QString &file, const QString &sql)
{
    SqliteFile db;
    bool ok = false;
    const qint64 n = db.open(file, SqliteFile::Mode::ReadOnly) ? db.number(sql, &ok) : -1;
    return ok ? n : -1;
}

inline qint64 movementsIn(const QString &programDir)
{
    return countIn(programDir + QStringLiteral("dbs/sirket_7.db"),
                   QStringLiteral("SELECT count(*) FROM stokhareketi_7"));
}

inline QString integrityOf(const QString &file)
{
    SqliteFile db;
    if (!db.open(file, SqliteFile::Mode::ReadOnly))
        return db.lastError();
    return db.integrityCheck();
}

inline QByteArray digestOf(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The databases themselves: a reader of a file in WAL mode may leave its
    // (empty) log and index files beside it.
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
        if (QFileInfo(folder + u'/' + name + QStringLiteral("-wal")).size() > 0)
            hash.addData("unfolded log");
        QFile f(folder + u'/' + name);
        if (f.open(QIODevice::ReadOnly)) {
            hash.addData(name.toUtf8());
            hash.addData(f.readAll());
        }
    }
    return hash.result();
}

} // namespace BackupFixture
