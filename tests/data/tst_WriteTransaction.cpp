/*
 * Tests WriteTransaction against a SQLite file in a new temporary directory, opened through two
 * named connections on the same file: "tx" does all the writing and "other" reads from outside, so
 * it sees only what was committed. Each test opens a scope holding one or more WriteTransaction
 * objects on "tx", inserts through the helper, and then checks what "other" sees and whether
 * SqlSupport::inTransaction still reports an open transaction. The order in which the objects are
 * destroyed is part of what is tested. Failures are forced in three ways: "other" holds the write
 * lock, a deferred foreign key breaks the commit, or "tx" is closed. The labelled constructor is
 * checked through ReportRecorder for the single error dialog it should raise.
 */
#include "ReportRecorder.h"

#include "data/SqlSupport.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// A file of its own with two connections on it: "tx" does the writing, "other"
// looks from outside (and holds the write lock when a test needs it taken).
class TestWriteTransaction : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void commitMakesTheWritesPermanent();
    void leavingWithoutCommitRollsBack_data();
    void leavingWithoutCommitRollsBack();
    void nestedUndoLeavesTheOuterWork_data();
    void nestedUndoLeavesTheOuterWork();
    void outerRollbackTakesCommittedNestedWork();
    void failureToBeginIsReported();
    void closedConnectionIsReported();
    void failedCommitRollsBack();
    void labelledFailuresAreReported_data();
    void labelledFailuresAreReported();

private:
    bool breakCommit();
    QSqlDatabase tx() const { return Database::connection(QStringLiteral("tx")); }
    QStringList rows(const QString &connection) const;
    bool insert(const QString &value);

    std::optional<QTemporaryDir> m_dir;
};

void TestWriteTransaction::init()
{
    // emplace makes a new directory for every test, so each test starts from an empty file.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    const QString file = m_dir->filePath(QStringLiteral("t.db"));
    QString error;
    // Both connections must open the same file, or the visibility checks made through "other"
    // would prove nothing.
    QVERIFY2(Database::open(file, &error, QStringLiteral("tx")), qPrintable(error));
    QVERIFY2(Database::open(file, &error, QStringLiteral("other")), qPrintable(error));
    QSqlDatabase db = tx();
    QVERIFY(Database::exec(db, QStringLiteral("CREATE TABLE t (v TEXT)")));
    // A locked file is refused at once instead of after the usual wait.
    QVERIFY(Database::exec(db, QStringLiteral("PRAGMA busy_timeout=50")));
}

void TestWriteTransaction::cleanup()
{
    // The connections are closed before the directory is reset, so the file is no longer in use
    // when the directory is removed.
    Database::close(QStringLiteral("tx"));
    Database::close(QStringLiteral("other"));
    m_dir.reset();
}

// Sorting by v makes each comparison independent of insertion order, so "inner" comes before
// "outer" whichever was written first. The result of exec is ignored: if the query fails, next()
// returns false at once and the list is empty, the same as for an empty table.
QStringList TestWriteTransaction::rows(const QString &connection) const
{
    QStringList out;
    QSqlQuery q(Database::connection(connection));
    q.exec(QStringLiteral("SELECT v FROM t ORDER BY v"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Every insert goes through "tx", so it joins whichever transaction or savepoint is open on that
// connection. The value is spliced straight into the SQL, so test values must not contain a quote.
bool TestWriteTransaction::insert(const QString &value)
{
    QSqlDatabase db = tx();
    return Database::exec(db, QStringLiteral("INSERT INTO t VALUES ('%1')").arg(value));
}

void TestWriteTransaction::commitMakesTheWritesPermanent()
{
    QSqlDatabase db = tx();
    {
        WriteTransaction t(db);
        QVERIFY(t.isActive());
        QVERIFY(!t.isNested());
        QCOMPARE(t.beginStatement(), QStringLiteral("BEGIN IMMEDIATE"));
        QVERIFY(insert(QStringLiteral("a")));
        QVERIFY(insert(QStringLiteral("b")));
        // "tx" has written two rows but not committed them, and a separate connection cannot see
        // uncommitted rows.
        QVERIFY(rows(QStringLiteral("other")).isEmpty()); // not visible before the commit
        QVERIFY(t.commit());
        QVERIFY(!t.isActive());
        QVERIFY(!t.commit()); // once only
    }
    QCOMPARE(rows(QStringLiteral("other")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // After the commit the connection is back in autocommit, so a later insert would not join a
    // stale transaction.
    QVERIFY(!SqlSupport::inTransaction(db));
}

void TestWriteTransaction::leavingWithoutCommitRollsBack_data()
{
    QTest::addColumn<bool>("explicitRollback");
    // Both rows end with the destructor. The second checks that a destructor running after an
    // explicit rollback does nothing more.
    QTest::newRow("destructor") << false;
    QTest::newRow("rollback, then the destructor") << true;
}

void TestWriteTransaction::leavingWithoutCommitRollsBack()
{
    QFETCH(bool, explicitRollback);
    QSqlDatabase db = tx();
    // "before" is written in autocommit mode before the transaction starts, so it must survive the
    // rollback. This shows that only the transaction's own work is undone.
    QVERIFY(insert(QStringLiteral("before")));
    {
        WriteTransaction t(db);
        QVERIFY(insert(QStringLiteral("lost")));
        if (explicitRollback) {
            t.rollback();
            QVERIFY(!t.isActive());
            QVERIFY(!t.commit()); // nothing left to commit
            QVERIFY(!SqlSupport::inTransaction(db));
        }
    }
    // Both connections are checked: "tx" shows the rollback really happened, not just that "other"
    // could not see the work.
    QCOMPARE(rows(QStringLiteral("tx")), QStringList{QStringLiteral("before")});
    QCOMPARE(rows(QStringLiteral("other")), QStringList{QStringLiteral("before")});
    QVERIFY(!SqlSupport::inTransaction(db));
}

void TestWriteTransaction::nestedUndoLeavesTheOuterWork_data()
{
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<QStringList>("expected");
    // The expected lists are in sorted order, as rows() returns them. When the inner transaction
    // does not commit, "inner" is missing because its savepoint is rolled back when it leaves
    // scope.
    QTest::newRow("inner commits") << true
                                   << QStringList({QStringLiteral("inner"), QStringLiteral("outer"),
                                                   QStringLiteral("outer after")});
    QTest::newRow("inner left without commit")
        << false << QStringList({QStringLiteral("outer"), QStringLiteral("outer after")});
}

void TestWriteTransaction::nestedUndoLeavesTheOuterWork()
{
    QFETCH(bool, innerCommits);
    QFETCH(QStringList, expected);
    QSqlDatabase db = tx();
    {
        WriteTransaction outer(db);
        QVERIFY(insert(QStringLiteral("outer")));
        {
            // Constructed while "outer" is active on the same connection, so it becomes a
            // savepoint rather than a second BEGIN.
            WriteTransaction inner(db);
            QVERIFY(inner.isActive());
            QVERIFY(inner.isNested());
            QVERIFY(inner.beginStatement().startsWith(QStringLiteral("SAVEPOINT ")));
            QVERIFY(insert(QStringLiteral("inner")));
            // Nested ones of its own, with the same name rules.
            WriteTransaction innermost(db);
            QVERIFY(innermost.isNested());
            // Savepoint names must differ between levels, so that releasing or rolling back one
            // level does not reach the wrong savepoint.
            QVERIFY(innermost.beginStatement() != inner.beginStatement());
            QVERIFY(innermost.commit());
            if (innerCommits)
                QVERIFY(inner.commit());
        }
        // Leaving the inner scope, whether it committed or rolled back, must not end the outer
        // transaction.
        QVERIFY(SqlSupport::inTransaction(db)); // the outer one goes on
        QVERIFY(insert(QStringLiteral("outer after")));
        // Even committed nested work stays invisible to "other" until the outer transaction
        // commits.
        QVERIFY(rows(QStringLiteral("other")).isEmpty());
        QVERIFY(outer.commit());
    }
    QCOMPARE(rows(QStringLiteral("other")), expected);
    QVERIFY(!SqlSupport::inTransaction(db));
}

void TestWriteTransaction::outerRollbackTakesCommittedNestedWork()
{
    QSqlDatabase db = tx();
    {
        WriteTransaction outer(db);
        QVERIFY(insert(QStringLiteral("outer")));
        // inner is declared after outer in the same scope, so it is destroyed first, then outer is
        // destroyed without a commit.
        WriteTransaction inner(db);
        QVERIFY(insert(QStringLiteral("inner")));
        QVERIFY(inner.commit());
    }
    // Committing inner only released its savepoint. Rolling back outer therefore also undoes
    // "inner", and "other" sees nothing.
    QVERIFY(rows(QStringLiteral("other")).isEmpty());
    QVERIFY(!SqlSupport::inTransaction(db));
}

void TestWriteTransaction::failureToBeginIsReported()
{
    QSqlDatabase other = Database::connection(QStringLiteral("other"));
    // BEGIN IMMEDIATE on "other" takes the write lock. The BEGIN IMMEDIATE issued by "tx" then
    // fails once its 50 ms busy timeout runs out.
    QVERIFY(Database::exec(other, QStringLiteral("BEGIN IMMEDIATE"))); // another writer holds the file
    QSqlDatabase db = tx();
    {
        WriteTransaction t(db);
        QVERIFY(!t.isActive());
        // A transaction that failed to begin counts as neither active nor nested.
        QVERIFY(!t.isNested());
        QVERIFY2(t.error().contains(QStringLiteral("locked")), qPrintable(t.error()));
        QVERIFY(!t.commit());
        QVERIFY(!SqlSupport::inTransaction(db));
    }
    // Releases the lock. The second transaction below shows that the failed one left no state
    // behind on "tx".
    QVERIFY(Database::exec(other, QStringLiteral("ROLLBACK")));
    // Once the other writer is done, writing works again.
    WriteTransaction t(db);
    QVERIFY(t.isActive());
    QVERIFY(insert(QStringLiteral("a")));
    QVERIFY(t.commit());
    QCOMPARE(rows(QStringLiteral("other")), QStringList{QStringLiteral("a")});
}

void TestWriteTransaction::closedConnectionIsReported()
{
    Database::close(QStringLiteral("tx"));
    // After close, the connection name still yields a handle, but it is not open, and the
    // constructor is expected to report an error instead of beginning.
    WriteTransaction t(Database::connection(QStringLiteral("tx")));
    QVERIFY(!t.isActive());
    QVERIFY(!t.error().isEmpty());
    QVERIFY(!t.commit());
}

// A deferred foreign key is checked only at COMMIT, so the commit itself fails.
bool TestWriteTransaction::breakCommit()
{
    QSqlDatabase db = tx();
    return Database::exec(db, QStringLiteral("PRAGMA foreign_keys=ON"))
        && Database::exec(db, QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"))
        && Database::exec(db,
                          QStringLiteral("CREATE TABLE child (pid INTEGER REFERENCES parent(id) "
                                         "DEFERRABLE INITIALLY DEFERRED)"));
}

void TestWriteTransaction::failedCommitRollsBack()
{
    QVERIFY(breakCommit());
    QSqlDatabase db = tx();
    {
        WriteTransaction t(db);
        QVERIFY(insert(QStringLiteral("a")));
        // No parent row with id 7 exists, but the insert succeeds because the check is deferred.
        QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO child VALUES (7)")));
        // The failed commit must leave the transaction inactive and the connection rolled back, so
        // "a" is lost as well.
        QVERIFY(!t.commit());
        QVERIFY2(t.error().contains(QStringLiteral("FOREIGN KEY")), qPrintable(t.error()));
        QVERIFY(!t.isActive());
        QVERIFY(!SqlSupport::inTransaction(db));
    }
    QVERIFY(rows(QStringLiteral("other")).isEmpty());
}

void TestWriteTransaction::labelledFailuresAreReported_data()
{
    // Each failure row pairs the statement the report should name with a fragment of the engine's
    // message. Rows with an empty label expect no dialog at all.
    QTest::addColumn<QString>("failure"); // begin, commit, closed
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("statement"); // what the report names after the message
    QTest::addColumn<QString>("message");   // a part of the engine's message
    QTest::newRow("begin while another writer holds the file") << "begin"
                                                               << "GetRecID"
                                                               << "BEGIN IMMEDIATE"
                                                               << "locked";
    QTest::newRow("commit") << "commit"
                            << "InsertSQL"
                            << "COMMIT"
                            << "FOREIGN KEY";
    QTest::newRow("closed connection") << "closed"
                                       << "TTARIHLER"
                                       << ""
                                       << "bağlantısı açık değil";
    QTest::newRow("begin, no label: nothing shown") << "begin"
                                                    << ""
                                                    << ""
                                                    << "locked";
    QTest::newRow("commit, no label: nothing shown") << "commit"
                                                     << ""
                                                     << ""
                                                     << "FOREIGN KEY";
}

// The error report the record routines show: the engine's message, "\r\r\n",
// the statement, under the routine's name.
void TestWriteTransaction::labelledFailuresAreReported()
{
    QFETCH(QString, failure);
    QFETCH(QString, label);
    QFETCH(QString, statement);
    QFETCH(QString, message);
    ReportRecorder report;
    QSqlDatabase other = Database::connection(QStringLiteral("other"));
    // The failure is set up before the transaction is constructed, because the begin and closed
    // cases fail inside the constructor.
    if (failure == u"begin")
        QVERIFY(Database::exec(other, QStringLiteral("BEGIN IMMEDIATE")));
    else if (failure == u"commit")
        QVERIFY(breakCommit());
    else
        Database::close(QStringLiteral("tx"));
    QString error;
    QSqlDatabase db = tx();
    {
        WriteTransaction t(label, db);
        // Only the commit case gets an active transaction. The other two fail at construction.
        if (failure == u"commit") {
            QVERIFY(t.isActive());
            QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO child VALUES (7)")));
            QVERIFY(!t.commit());
        }
        QVERIFY(!t.isActive());
        error = t.error();
    }
    // Releases the write lock taken for the begin rows.
    if (failure == u"begin")
        QVERIFY(Database::exec(other, QStringLiteral("ROLLBACK")));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Failures are reported as dialogs, never as plain message boxes.
    QVERIFY(report.boxes.isEmpty());
    if (label.isEmpty()) {
        QVERIFY(report.dialogs.isEmpty());
        return;
    }
    QCOMPARE(report.dialogs.size(), 1);
    QCOMPARE(report.dialogs[0].label, label);
    // For example, the commit row expects the engine's message containing "FOREIGN KEY", then
    // "\r\r\n", then "COMMIT". The closed row names no statement, so its text ends with the
    // separator.
    QCOMPARE(report.dialogs[0].text, error + QStringLiteral("\r\r\n") + statement);
}

VR_TEST(TestWriteTransaction)
#include "tst_WriteTransaction.moc"
