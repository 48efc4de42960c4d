/*
 * Tests the SQLite layer: the Turkish collations TURKCE and TRNOCASE and the functions trfold and
 * trupper as used in SQL, attaching a second database file, and reading through
 * Database::Statement and Database::visitRows. Before each test, init opens a fresh ana.db in the
 * shared temporary folder; afterwards cleanup closes it and deletes the file, so every test starts
 * with an empty main database. column() runs SQL through QSqlQuery on the same connection and
 * returns the first column as strings. visitRows tests reuse the Statement number cases, so both
 * readers are held to the same values.
 */
#include "platform/sqlite/Database.h"
#include "platform/sqlite/EngineRows.h"
#include "platform/sqlite/Statement.h"
#include "platform/text/TurkishText.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

class TestSqliteConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void turkishOrderingInQueries();
    void collationAgreesWithTrCompare();
    void caseInsensitiveTurkishComparison_data();
    void caseInsensitiveTurkishComparison();
    void attachedTablesAreFoundByName();
    void damagedFileOpensButReportsOnFirstRead();
    void statementReadsNumbersAsStored_data();
    void statementReadsNumbersAsStored();
    void statementWritesTextsAndReportsFailures();
    // Reuses the Statement data rows so visitRows must read each stored value exactly as Statement
    // does.
    void visitReadsNumbersAsStatement_data() { statementReadsNumbersAsStored_data(); }
    void visitReadsNumbersAsStatement();
    void visitHandsOverEveryRowAndReportsFailures();

private:
    QStringList column(const QString &sql);
    // The folder lives as long as the test object. cleanup removes only ana.db, so files such as
    // sirket_7.db and bozuk.db stay until the object is destroyed.
    QTemporaryDir m_dir;
};

void TestSqliteConnection::init()
{
    QString error;
    QVERIFY2(Database::open(m_dir.filePath(QStringLiteral("ana.db")), &error), qPrintable(error));
}

void TestSqliteConnection::cleanup()
{
    // The connection is closed before the file is removed, so the file is no longer held open.
    Database::close();
    QFile::remove(m_dir.filePath(QStringLiteral("ana.db")));
}

QStringList TestSqliteConnection::column(const QString &sql)
{
    QStringList out;
    QSqlQuery q(Database::connection());
    if (!q.exec(sql))
        return {QStringLiteral("<error>")};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TestSqliteConnection::turkishOrderingInQueries()
{
    QSqlDatabase db = Database::connection();
    QVERIFY(Database::exec(db, QStringLiteral("CREATE TABLE t (ad TEXT)")));
    // The words are formatted straight into the SQL; none of them contains a quote.
    for (const char *w : {"Zil", "çam", "Cep", "ışık", "İğne", "Ilgaz", "şal", "Sac"})
        QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO t VALUES ('%1')").arg(QString::fromUtf8(w))));
    // Letters sort in Turkish alphabet order and case never separates different letters. So Cep
    // comes before çam because C precedes Ç, and dotless Ilgaz and ışık come before dotted İğne.
    QCOMPARE(
        column(QStringLiteral("SELECT ad FROM t ORDER BY ad COLLATE TURKCE")),
        QStringList({QStringLiteral("Cep"), QStringLiteral("çam"), QStringLiteral("Ilgaz"), QStringLiteral("ışık"),
                     QStringLiteral("İğne"), QStringLiteral("Sac"), QStringLiteral("şal"), QStringLiteral("Zil")}));
}

// The collation decodes the stored UTF-8 itself; it must give the order of
// trCompare for case ties, prefixes, letters outside Turkish and 4-byte characters.
void TestSqliteConnection::collationAgreesWithTrCompare()
{
    QSqlDatabase db = Database::connection();
    QVERIFY(Database::exec(db, QStringLiteral("CREATE TABLE w (ad TEXT)")));
    // The list covers case variants of the same word, prefixes, letters outside Turkish, an empty
    // string, digits with punctuation, and 4-byte emoji at the start and end.
    QStringList words = {u"ali"_s, u"Ali"_s,  u"ALİ"_s,  u"alı"_s,    u"Ça"_s,     u"Çam"_s,  u"çam"_s,
                         u"Q"_s,   u"Wolf"_s, u"Xa"_s,   u"ÖZEL"_s,   u"özel"_s,   u"Ü"_s,    u"ü"_s,
                         u"é"_s,   u"Ğ"_s,    u"ğa"_s,   u"😀 kutu"_s, u"kutu 😀"_s, u"kutu"_s, u""_s,
                         u"12"_s,  u"1.2"_s,  u"ışık"_s, u"Işık"_s,   u"İŞ"_s,     u"iş"_s,   u"Zz"_s};
    QSqlQuery insert(db);
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO w VALUES (?)")));
    for (const QString &w : std::as_const(words)) {
        insert.addBindValue(w);
        QVERIFY(insert.exec());
    }
    // The expected order is computed in C++ with trCompare, so the SQL collation is checked
    // against it rather than against a fixed list.
    std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) { return trCompare(a, b) < 0; });
    QCOMPARE(column(QStringLiteral("SELECT ad FROM w ORDER BY ad COLLATE TURKCE")), words);
}

void TestSqliteConnection::caseInsensitiveTurkishComparison_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("dotted i") << "istanbul"
                              << "İSTANBUL" << true;
    QTest::newRow("dotless i") << "ılgaz"
                               << "ILGAZ" << true;
    // The uppercase of i is İ, so KIL folds to kıl and does not equal kil.
    QTest::newRow("i is not ı") << "kil"
                                << "KIL" << false;
    QTest::newRow("turkish letters") << "çöğüş"
                                     << "ÇÖĞÜŞ" << true;
}

void TestSqliteConnection::caseInsensitiveTurkishComparison()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QSqlQuery q(Database::connection());
    // Positional placeholders take the five values in order: a and b for the collation, a and b
    // for trfold, then a for trupper.
    q.prepare(QStringLiteral("SELECT ? = ? COLLATE TRNOCASE, trfold(?) = trfold(?), trupper(?)"));
    for (const QString &v : {a, b, a, b, a})
        q.addBindValue(v);
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toBool(), equal);
    QCOMPARE(q.value(1).toBool(), equal);
}

void TestSqliteConnection::attachedTablesAreFoundByName()
{
    QSqlDatabase db = Database::connection();
    QString error;
    // The file is attached under the schema name sirket.
    QVERIFY(Database::attach(db, QStringLiteral("sirket"), m_dir.filePath(QStringLiteral("sirket_7.db")), &error));
    QVERIFY(Database::exec(db, QStringLiteral("CREATE TABLE sirket.stokhareketi_7 (GIREN REAL)")));
    // The lookup ignores case and searches attached schemas: the table was created in lowercase
    // inside sirket.
    QVERIFY(Database::tableExists(db, QStringLiteral("STOKHAREKETI_7")));
    QVERIFY(!Database::tableExists(db, QStringLiteral("stokhareketi_8")));
    // The unqualified name reaches the attached table because main has no table of that name.
    QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO stokhareketi_7 VALUES (5)")));
    QCOMPARE(column(QStringLiteral("SELECT GIREN FROM stokhareketi_7")), QStringList({QStringLiteral("5")}));
    QVERIFY(Database::detach(db, QStringLiteral("sirket")));
}

void TestSqliteConnection::damagedFileOpensButReportsOnFirstRead()
{
    // The connection opened by init is closed first so that the damaged file can be opened
    // instead.
    Database::close();
    const QString path = m_dir.filePath(QStringLiteral("bozuk.db"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' are not a valid SQLite file header.
    f.write(QByteArray(8192, 'x'));
    f.close();
    QString error;
    // The result of open is not checked; only the error string is required to be set.
    Database::open(path, &error);
    QVERIFY(!error.isEmpty());
    QSqlDatabase db = Database::connection();
    // On the damaged file, tableExists answers false and exec fails, instead of either of them
    // aborting.
    QVERIFY(!Database::tableExists(db, QStringLiteral("kblg")));
    QVERIFY(!Database::exec(db, QStringLiteral("CREATE TABLE kblg (KOD CHAR(10))")));
}

void TestSqliteConnection::statementReadsNumbersAsStored_data()
{
    QTest::addColumn<QString>("stored"); // an SQL literal
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("null");
    QTest::newRow("integer") << u"42"_s << 42.0 << false;
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it reads as the nearest value
    // 2^53 = 9007199254740992.
    QTest::newRow("big integer") << u"9007199254740993"_s << 9007199254740992.0 << false;
    QTest::newRow("real") << u"-12.3456"_s << -12.3456 << false;
    QTest::newRow("null") << u"NULL"_s << 0.0 << true;
    // Text that is wholly a number converts to that number.
    QTest::newRow("text number") << u"'12.5'"_s << 12.5 << false;
    // As a stored value read through a query: a text that is not wholly a number is 0.
    QTest::newRow("decimal comma") << u"'12,5'"_s << 0.0 << false;
    QTest::newRow("number then text") << u"'12abc'"_s << 0.0 << false;
    QTest::newRow("empty text") << u"''"_s << 0.0 << false;
}

void TestSqliteConnection::statementReadsNumbersAsStored()
{
    QFETCH(QString, stored);
    QFETCH(double, number);
    QFETCH(bool, null);
    Database::Statement q(u"SELECT "_s + stored);
    QVERIFY2(q.next(), qPrintable(q.error()));
    QCOMPARE(q.number(0), number);
    QCOMPARE(q.isNull(0), null);
    // Running out of rows is not a failure: next() returns false while failed() stays false.
    QVERIFY(!q.next());
    QVERIFY(!q.failed());
}

void TestSqliteConnection::statementWritesTextsAndReportsFailures()
{
    QSqlDatabase db = Database::connection();
    QVERIFY(Database::exec(db, u"CREATE TABLE t (kod TEXT UNIQUE, ad TEXT, n REAL)"_s));
    {
        Database::Statement insert(u"INSERT INTO t VALUES (?, ?, ?)"_s);
        QVERIFY2(insert.isValid(), qPrintable(insert.error()));
        // One statement run again and again, each time with new values.
        const QList<QPair<QString, double>> rows{{u"ÇAY-İĞ"_s, 1.5}, {u"ŞEKER 𝄞"_s, -2}, {u"A'B"_s, 0}};
        for (const auto &[code, n] : rows) {
            insert.bind(0, code);
            insert.bind(1, u"ad "_s + code);
            insert.bind(2, n);
            QVERIFY2(insert.exec(), qPrintable(insert.error()));
        }
        insert.bind(0, u"ÇAY-İĞ"_s);
        insert.bindNull(1);
        // Reusing "ÇAY-İĞ" breaks the UNIQUE constraint on kod, and the engine's message reaches
        // error().
        QVERIFY(!insert.exec());
        QVERIFY2(insert.error().contains(u"UNIQUE"_s), qPrintable(insert.error()));
        // A failure stays until the statement is made anew.
        insert.bind(0, u"YENİ"_s);
        QVERIFY(!insert.exec());
    }
    // SQLite writes a stored REAL with a decimal point when it concatenates, so -2 and 0 appear as
    // "-2.0" and "0.0".
    QCOMPARE(column(u"SELECT kod || '|' || ad || '|' || n FROM t ORDER BY rowid"_s),
             QStringList({u"ÇAY-İĞ|ad ÇAY-İĞ|1.5"_s, u"ŞEKER 𝄞|ad ŞEKER 𝄞|-2.0"_s, u"A'B|ad A'B|0.0"_s}));
    Database::Statement read(u"SELECT kod FROM t WHERE kod = ?"_s);
    read.bind(0, u"ŞEKER 𝄞"_s);
    QVERIFY(read.next());
    QCOMPARE(read.text(0), u"ŞEKER 𝄞"_s);
    // utf8() gives the engine's own bytes without converting them: the UTF-8 form of the bound
    // text, with a two-byte Ş and a four-byte final character.
    QCOMPARE(read.utf8(0),
             std::string_view("\xC5\x9E"
                              "EKER \xF0\x9D\x84\x9E"));

    // A leading U+FEFF or U+FFFE is text, not a byte-order mark: its bytes are kept.
    for (const QString &marked : {u"\uFEFFBOM"_s, u"\uFFFEBOM"_s}) {
        Database::Statement insert(u"INSERT INTO t (kod) VALUES (?)"_s);
        insert.bind(0, marked);
        QVERIFY2(insert.exec(), qPrintable(insert.error()));
        Database::Statement stored(u"SELECT hex(kod) FROM t WHERE kod = ?"_s);
        stored.bind(0, marked);
        QVERIFY(stored.next());
        // hex(kod) shows the stored bytes. Matching them against the UTF-8 hex of the input proves
        // the leading character was kept and not stripped.
        QCOMPARE(stored.text(0), QString::fromLatin1(marked.toUtf8().toHex().toUpper()));
    }

    Database::Statement wrong(u"SELECT * FROM yok"_s);
    // A statement on a missing table is invalid from construction, and its error names the table.
    // next() and exec() then return false instead of throwing.
    QVERIFY(!wrong.isValid());
    QVERIFY2(wrong.error().contains(u"yok"_s), qPrintable(wrong.error()));
    QVERIFY(!wrong.next());
    QVERIFY(!wrong.exec());
}

void TestSqliteConnection::visitReadsNumbersAsStatement()
{
    QFETCH(QString, stored);
    QFETCH(double, number);
    QFETCH(bool, null);
    int rows = 0;
    QString error;
    // The literal is passed as the column list, with no rest of the statement and no bound values,
    // which gives a single-row SELECT.
    QVERIFY2(Database::visitRows(
                 stored, {}, {},
                 [&](const Database::EngineRow &row) {
                     ++rows;
                     QCOMPARE(row.count(), 1);
                     QCOMPARE(row.number(0), number);
                     QCOMPARE(row.isNull(0), null);
                 },
                 &error),
             qPrintable(error));
    // Exactly one row must be visited.
    QCOMPARE(rows, 1);
}

void TestSqliteConnection::visitHandsOverEveryRowAndReportsFailures()
{
    QSqlDatabase db = Database::connection();
    QVERIFY(Database::exec(db, u"CREATE TABLE v (kod TEXT, n REAL)"_s));
    // One row stores a NULL kod, and 'A''B' stores a single quote.
    QVERIFY(Database::exec(db, u"INSERT INTO v VALUES ('ÇAY 𝄞', 1.5), ('A''B', -2), (NULL, 3), ('İĞ', 4)"_s));

    // Every matching row once, in the engine's order, with its bound filter;
    // a pass started from inside a visit runs on its own function.
    QStringList seen;
    QString error;
    const bool ok = Database::visitRows(
        u"kod, n"_s, u"FROM v WHERE n > ? ORDER BY rowid"_s, {-5},
        [&](const Database::EngineRow &row) {
            // The view is taken before the nested pass and used after it; the expected strings
            // require it to still hold the outer row's text.
            const std::string_view code = row.utf8(0);
            int inner = 0;
            // Each nested pass sees all four rows of v, so inner is 4 every time.
            QVERIFY(Database::visitRows(u"n"_s, u"FROM v"_s, {}, [&](const Database::EngineRow &) { ++inner; }));
            seen << QString::fromUtf8(code.data(), qsizetype(code.size())) + u'|' + QString::number(row.number(1))
                    + u'|' + QString::number(inner);
        },
        &error);
    QVERIFY2(ok, qPrintable(error));
    // The NULL kod gives an empty view, so the third entry starts with "|"; the rowid order keeps
    // the insert order.
    QCOMPARE(seen, QStringList({u"ÇAY 𝄞|1.5|4"_s, u"A'B|-2|4"_s, u"|3|4"_s, u"İĞ|4|4"_s}));

    // No row: no call, and still a success.
    int calls = 0;
    QVERIFY(
        Database::visitRows(u"kod"_s, u"FROM v WHERE n > 100"_s, {}, [&](const Database::EngineRow &) { ++calls; }));
    QCOMPARE(calls, 0);

    // A statement the engine refuses, and a visit that throws, both end in false with a message.
    QVERIFY(!Database::visitRows(
        u"kod"_s, u"FROM yok"_s, {}, [](const Database::EngineRow &) {}, &error));
    QVERIFY2(error.contains(u"yok"_s), qPrintable(error));
    calls = 0;
    error.clear();
    QVERIFY(!Database::visitRows(
        u"kod"_s, u"FROM v"_s, {},
        [&](const Database::EngineRow &) {
            // The exception must not escape visitRows: the pass ends after the second call, and
            // the caller gets false with a message.
            if (++calls == 2)
                throw std::runtime_error("stop");
        },
        &error));
    QCOMPARE(calls, 2);
    QVERIFY(!error.isEmpty());
    // The connection is left as it was: ordinary statements still run.
    QCOMPARE(column(u"SELECT COUNT(*) FROM v"_s), QStringList{u"4"_s});
}

VR_TEST(TestSqliteConnection)
#include "tst_SqliteConnection.moc"
