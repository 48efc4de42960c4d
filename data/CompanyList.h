#pragma once

#include "platform/postgres/ServerDatabase.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The company list kblg (in dbs/kblg.db, a file on every till). It has no key
// of its own: rows are addressed by SQLite's rowid. Every function here reaches
// the file through a connection of its own for the length of the call, so the
// list is read and written the same way whether the workspace's one connection
// holds the file or is a server's.
//
// A company on a server has, besides its kblg row, a row in kblg_sunucu (same
// file) under its code: host, port, database and user, never a password. kblg
// keeps its fixed layout, so a list from before servers reads as all files.
struct CompanyRow
{
    qint64 rowId = -1;
    QString KOD;
    QString AD;
    QString SIFRE;
    QString SIFRE2;
    QString GSORU;
    bool S_SOR = false;
    QDateTime SGRS;
    // Where the company lives: invalid for a file here (dbs/), else its server.
    ServerAddress server;

    bool onServer() const { return server.isValid(); }
};

namespace CompanyList {

// Program directory + "dbs/kblg.db".
QString filePath();

// Opens the workspace's one connection on the list file (creating the folder),
// as the login does before a company is entered. False with the driver's
// message when the file cannot be opened.
bool openConnection(QString *error);

// Creates kblg with its fixed CREATE TABLE text when missing, and the server
// table beside it. False when kblg neither exists nor can be made (a damaged
// file, say).
bool ensureTable(QString *error = nullptr);

// All rows in storage order; empty on any error.
QList<CompanyRow> load(bool *ok = nullptr);
bool isEmpty();

// Each writes one row (and a server company's kblg_sunucu row with it) and
// returns false on a database error.
bool append(const CompanyRow &row);
bool setPassword(qint64 rowId, const QString &digest, const QString &reminder);
bool rename(qint64 rowId, const QString &name);
bool remove(qint64 rowId);
bool recordLogin(qint64 rowId, const QDateTime &when);

inline constexpr char kServerTable[] = "kblg_sunucu";
inline constexpr char kCreateServerTableSql[] = "CREATE TABLE IF NOT EXISTS kblg_sunucu (KOD CHAR(10), SUNUCU "
                                                "CHAR(255), PORT INTEGER, VERITABANI CHAR(63), KULLANICI CHAR(63))";

// The list's text for a row: name + " [ " + code + " ]", or the name alone.
QString displayText(const CompanyRow &row, bool withCode);

} // namespace CompanyList
