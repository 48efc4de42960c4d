#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// One SQLite file opened on a connection of its own, beside the program's
// shared connection: backups, restores and maintenance read and write whole
// files and must neither change the shared connection's state nor lean on it.
class SqliteFile
{
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    // A busy file is waited for up to busyMs (a writer of the running program
    // finishes its transaction in well under that). vfs: SQLite's name of the
    // file system layer, the system's when null.
    bool open(const QString &path, Mode mode, int busyMs = 10000, const char *vfs = nullptr);
    void close();
    sqlite3 *handle() const { return m_db; }
    QString path() const { return m_path; }

    // The engine's message of the last failure on this file.
    QString lastError() const;
    bool exec(const QString &sql);
    // The first column of the first row, or an empty text (see lastError()).
    QString text(const QString &sql, bool *ok = nullptr);
    qint64 number(const QString &sql, bool *ok = nullptr);
    // "ok", or the first problems the engine found.
    QString integrityCheck(bool quick = false);
    QStringList tables();
    bool hasTable(const QString &name);

    // Whether the file starts with SQLite's header.
    static bool isDatabase(const QString &path);
    // "name" with inner quotes doubled, for a table name in SQL.
    static QString quoted(const QString &name);

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    QString m_error;
};

// Flushes a file, or a folder's entries after renames, to the disk.
void syncToDisk(const QString &path);
