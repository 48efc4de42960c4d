#include "data/WriteTransaction.h"

#include "data/SqlSupport.h"
#include "platform/postgres/ServerDatabase.h"
#include "platform/sqlite/Database.h"

#include "data/DataReport.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QThread>

namespace {

// The retrying units open on this thread (nested ones count too) and whether
// a statement of the current attempt failed on a conflict.
struct RetryState
{
    int depth = 0;
    bool conflict = false;
};
thread_local RetryState t_retry;

// Savepoint names only need to be unique among those open at one time.
QString nextSavepointName()
{
    static quint64 counter = 0;
    return QStringLiteral("vr_write_") + QString::number(++counter);
}

} // namespace

WriteTransaction::WriteTransaction(QSqlDatabase db) : WriteTransaction(QString(), db) { }

WriteTransaction::WriteTransaction(const QString &label, QSqlDatabase db)
    : m_db(db.isValid() ? db : Database::connection()), m_label(label)
{
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("Veri tabanı bağlantısı açık değil.");
        report(m_beginSql);
        return;
    }
    if (SqlSupport::inTransaction(m_db)) {
        m_savepoint = nextSavepointName();
        m_beginSql = QStringLiteral("SAVEPOINT ") + m_savepoint;
    } else {
        // A server locks rows as they are written; SQLite takes its one write lock up front.
        m_beginSql = ServerDatabase::isServer(m_db) ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
    }
    m_active = Database::exec(m_db, m_beginSql, &m_error);
    if (!m_active) {
        m_savepoint.clear();
        report(m_beginSql);
    }
}

WriteTransaction::~WriteTransaction()
{
    rollback();
}

bool WriteTransaction::commit()
{
    if (!m_active)
        return false;
    const QString sql = isNested() ? QStringLiteral("RELEASE ") + m_savepoint : QStringLiteral("COMMIT");
    if (!Database::exec(m_db, sql, &m_error)) {
        rollback();
        report(sql);
        return false;
    }
    m_active = false;
    return true;
}

void WriteTransaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (isNested()) {
        // ROLLBACK TO keeps the savepoint open; RELEASE then closes it.
        Database::exec(m_db, QStringLiteral("ROLLBACK TO ") + m_savepoint);
        Database::exec(m_db, QStringLiteral("RELEASE ") + m_savepoint);
    } else if (SqlSupport::inTransaction(m_db)) {
        // SQLite may already have rolled back by itself (after a full disk, say).
        Database::exec(m_db, QStringLiteral("ROLLBACK"));
    }
}

void WriteTransaction::report(const QString &sql) const
{
    if (!m_label.isEmpty())
        SqlSupport::reportError(QSqlError({}, m_error, QSqlError::TransactionError), sql, m_label);
}

QString WriteTransaction::conflictMessage()
{
    return QStringLiteral("\r\nKayıt başka bir kasanın aynı anda yaptığı işlemle çakıştı ve %1 kez denendiği halde "
                          "yapılamadı.\r\n\r\nHiçbir değişiklik kaydedilmedi; lütfen işlemi tekrarlayın.")
        .arg(kAttempts);
}

bool WriteTransaction::holdsBack(const QSqlError &error)
{
    if (t_retry.depth == 0)
        return false;
    if (ServerDatabase::isRetryable(error.nativeErrorCode()))
        t_retry.conflict = true;
    return t_retry.conflict;
}

bool WriteTransaction::holdsBack()
{
    return t_retry.depth > 0 && t_retry.conflict;
}

WriteTransaction::RetryRound::RetryRound()
{
    if (t_retry.depth++ == 0)
        t_retry.conflict = false;
}

WriteTransaction::RetryRound::~RetryRound()
{
    if (--t_retry.depth == 0)
        t_retry.conflict = false;
}

bool WriteTransaction::RetryRound::runAgain(int round)
{
    // An inner unit is part of the outer one's transaction: only the outer can start it again.
    if (t_retry.depth > 1 || !t_retry.conflict)
        return false;
    t_retry.conflict = false;
    if (round >= kAttempts) {
        DataReport::showErrorBox(QStringLiteral("Dikkat"), conflictMessage());
        return false;
    }
    // 20, 40, 80, 160 ms and a little at random, so two tills that met do not meet again in step.
    QThread::msleep(10u * (1u << round) + QRandomGenerator::global()->bounded(10u));
    return true;
}
