/*
 * Wraps one SQLite connection opened on a file path and keeps the handle, the path and the last
 * error message; each query method returns early when no handle is open. text() steps a statement
 * once and keeps the first column of its first row, while number() and hasTable() build on it.
 * integrityCheck() and tables() step through every row. syncToDisk() flushes a path through the
 * operating system. Copying is deleted in the header, so one object owns its handle until close()
 * or the destructor releases it.
 */
#include "admin/core/SqliteFile.h"

#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

SqliteFile::~SqliteFile()
{
    close();
}

bool SqliteFile::open(const QString &path, Mode mode, int busyMs, const char *vfs)
{
    // Releases any handle from an earlier open, so reopening the same object never leaks a
    // connection; the path is kept even when opening fails.
    close();
    m_path = path;
    // NOMUTEX drops SQLite's own locking of this connection, so one object must not be used from
    // two threads at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, vfs);
    if (rc != SQLITE_OK) {
        // On failure SQLite may still hand back a handle that carries the detailed message. It is
        // read before close() releases the handle; only when there is no handle does the generic
        // text for the code serve.
        m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        return false;
    }
    // Extended result codes give finer failure codes than the primary ones.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyMs);
    return true;
}

void SqliteFile::close()
{
    // sqlite3_close_v2 defers the real close until unfinalized statements are done. Clearing m_db
    // makes every later call see the file as closed, while m_error survives for lastError().
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

QString SqliteFile::lastError() const
{
    return m_error;
}

bool SqliteFile::exec(const QString &sql)
{
    if (!m_db)
        return false;
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message is allocated by SQLite and must go back through sqlite3_free, which accepts
        // null.
        m_error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

QString SqliteFile::text(const QString &sql, bool *ok)
{
    if (ok)
        *ok = false;
    if (!m_db)
        return {};
    sqlite3_stmt *stmt = nullptr;
    // A length of -1 reads the SQL up to its terminating zero.
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return {};
    }
    QString value;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        value = t ? QString::fromUtf8(t) : QString();
    }
    // A query with no row counts as success with an empty value, so ok tells a failed query from
    // an empty answer but not a missing row from empty text.
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        if (ok)
            *ok = true;
    } else {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    sqlite3_finalize(stmt);
    return value;
}

qint64 SqliteFile::number(const QString &sql, bool *ok)
{
    // toLongLong() gives 0 for empty or non-numeric text, so a query with no row reports 0 with ok
    // true.
    return text(sql, ok).toLongLong();
}

QString SqliteFile::integrityCheck(bool quick)
{
    if (!m_db)
        return m_error.isEmpty() ? QStringLiteral("açılamadı") : m_error;
    sqlite3_stmt *stmt = nullptr;
    // The argument 5 stops the engine after five problems, and the quick form skips matching
    // indexes against their tables. A sound file answers with a single row, ok.
    const QByteArray sql = quick ? "PRAGMA quick_check(5)" : "PRAGMA integrity_check(5)";
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return m_error;
    }
    QStringList lines;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        lines << (t ? QString::fromUtf8(t) : QString());
    }
    if (rc != SQLITE_DONE) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        lines << m_error;
    }
    sqlite3_finalize(stmt);
    // The rows are joined with "; " into one line; when there is no row at all, a fixed message is
    // returned rather than empty text.
    return lines.isEmpty() ? QStringLiteral("sonuç alınamadı") : lines.join(u"; ");
}

QStringList SqliteFile::tables()
{
    QStringList names;
    if (!m_db)
        return names;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                           &stmt, nullptr)
        != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return names;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

bool SqliteFile::hasTable(const QString &name)
{
    bool ok = false;
    // The name goes into a literal with inner single quotes doubled, so o'clock is searched as
    // 'o''clock'.
    const qint64 n = number(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                                .arg(QString(name).replace(u'\'', QStringLiteral("''"))),
                            &ok);
    return ok && n > 0;
}

bool SqliteFile::isDatabase(const QString &path)
{
    QFile f(path);
    // The 16-byte literal includes the terminating zero, matching SQLite's full header; a shorter
    // or unreadable file fails the comparison.
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

QString SqliteFile::quoted(const QString &name)
{
    // For example, a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void syncToDisk(const QString &path)
{
    // A read-only descriptor is enough for fsync and can also open a folder, so the same call
    // flushes directory entries after renames. A failure to open or flush is ignored. O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
