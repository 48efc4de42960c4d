#pragma once

#include <QSqlDatabase>
#include <QString>

// One unit of writing on a connection: begins when constructed, commits only
// when asked, and rolls back in its destructor otherwise, so every way out of
// a write (an early return, an error) leaves all or nothing.
//
// On a connection with no open transaction it takes the write lock at once
// (BEGIN IMMEDIATE), so two writers never both read and then fail to write.
// Inside an open transaction it nests as a savepoint: its rollback undoes only
// its own statements and the outer transaction goes on.
//
// Made with a label (the name of the routine it serves, e.g. "GetRecID"), it
// reports its own failures to begin and to commit: the error report of the
// record routines, with the engine's message, the statement that failed
// ("BEGIN IMMEDIATE", "COMMIT", ...) and the label. Without a label it shows
// nothing and error() tells why.
class WriteTransaction
{
public:
    explicit WriteTransaction(QSqlDatabase db = {});
    explicit WriteTransaction(const QString &label, QSqlDatabase db = {});
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // False when the transaction or savepoint could not begin; error() tells why.
    bool isActive() const { return m_active; }
    bool isNested() const { return !m_savepoint.isEmpty(); }

    // Makes the writes permanent (or part of the outer transaction when nested).
    // False with error() set when the commit failed; everything is then rolled back.
    bool commit();
    // Undoes the writes now; the destructor does the same for an uncommitted one.
    void rollback();

    QString error() const { return m_error; }
    // The routine a failure from here on is reported under (a write of two steps, say).
    void setLabel(const QString &label) { m_label = label; }
    // The statement that began it ("BEGIN IMMEDIATE" or "SAVEPOINT ..."), for error reports.
    QString beginStatement() const { return m_beginSql; }

private:
    void report(const QString &sql) const;

    QSqlDatabase m_db;
    QString m_label;
    QString m_savepoint;
    QString m_beginSql;
    QString m_error;
    bool m_active = false;
};
