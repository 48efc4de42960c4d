#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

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

    // Runs a whole unit of writing -- attempt() begins, writes and commits its
    // own WriteTransaction and returns its outcome -- and, when it failed on a
    // server's serialization failure or deadlock (another till held the same
    // rows), rolls back and runs it again from the start after a short,
    // growing pause, at most kAttempts times; then says so in Turkish
    // (conflictMessage()) and returns the last attempt's outcome. The error
    // reports of an attempt that will be run again are held back. Run inside
    // an outer unit, it runs once and leaves the rerun to the outer one (its
    // transaction is then only a savepoint of the outer). SQLite's failures
    // are never of that kind: there attempt() runs exactly once.
    static constexpr int kAttempts = 5;
    template <typename Attempt>
    static auto retrying(Attempt &&attempt) -> decltype(attempt())
    {
        for (int round = 1;; ++round) {
            RetryRound r;
            auto outcome = attempt();
            if (!r.runAgain(round))
                return outcome;
        }
    }
    static QString conflictMessage();

    // For the error reports: notes a failed statement's error (a conflict
    // inside a retrying unit marks it for a rerun) and says whether its report
    // is to be held back: the unit will run again, so the failure is not the
    // user's to see, nor are the failures that follow from it in that attempt.
    static bool holdsBack(const QSqlError &error);
    static bool holdsBack();

    class RetryRound
    {
    public:
        RetryRound();
        ~RetryRound();
        RetryRound(const RetryRound &) = delete;
        RetryRound &operator=(const RetryRound &) = delete;
        // After an attempt: true (after the pause) when it is to run again.
        bool runAgain(int round);
    };

private:
    void report(const QString &sql) const;

    QSqlDatabase m_db;
    QString m_label;
    QString m_savepoint;
    QString m_beginSql;
    QString m_error;
    bool m_active = false;
};
