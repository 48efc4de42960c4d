/*
 * Exercises the record helper routines against a TestCompany that init builds before each test and
 * cleanup releases after it. Each test installs a ReportRecorder, calls a helper with a table name
 * that has no suffix, and checks three things: the return value, the _7 table read back directly
 * through scalar, and what the recorder captured. Dialogs carry a label and a text made of the
 * engine's message, a \r\r\n separator and the statement involved. Boxes carry DELETE_RECORD_'s
 * own message. Several tests also check that no transaction is left open on the shared connection.
 */
#include "ReportRecorder.h"

#include "data/RecordHelpers.h"
#include "data/SqlSupport.h"
#include "data/WorkTables.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishText.h"
#include "support/TestCompany.h"
#include "support/TestRegistry.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <optional>

// Registers SqlValue with Qt's meta-type system so QTest::addColumn and QFETCH can carry it as a
// data column in typedValuesAsLiterals.
Q_DECLARE_METATYPE(SqlValue)

using namespace Qt::StringLiterals;

namespace {

// Runs one statement on the shared connection and returns the first column of its first row. A
// failing statement and an empty result both give an invalid QVariant, so callers converting with
// toInt see 0 and with toString see an empty string.
QVariant scalar(const QString &sql)
{
    QSqlQuery q(Database::connection());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// A stock card with the fields these tests look at; the rest stay empty.
bool addCard(int otosn, const QString &code, const QString &name, const QList<double> &prices = {1, 2, 3, 4})
{
    QSqlQuery q(Database::connection());
    // Placeholders are bound in order: OTOSN, code, name, one value per price for FIYAT1 to
    // FIYAT4, then the barcode. Unit, group, KDV 18 and ISKONTO 2.5 are fixed in the statement
    // text.
    q.prepare(QStringLiteral("INSERT INTO anastokgirisi_7 (OTOSN, STOK_KODU, CINSI, BIRIMI, GRUBU, FIYAT1, FIYAT2, "
                             "FIYAT3, FIYAT4, KDV, ISKONTO, BARKODNO) VALUES (?,?,?,'ADET','G1',?,?,?,?,18,2.5,?)"));
    q.addBindValue(otosn);
    q.addBindValue(code);
    q.addBindValue(name);
    // The statement has exactly four price placeholders, so prices needs four values for exec to
    // succeed; the default gives 1, 2, 3, 4.
    for (double p : prices)
        q.addBindValue(p);
    // The barcode is 869 followed by the OTOSN, so card 9 gets 8699, the barcode
    // getStokValuePriceChoice looks up.
    q.addBindValue(QStringLiteral("869%1").arg(otosn));
    return q.exec();
}

} // namespace

// QtTest fixture whose private slots run in declaration order, with init before and cleanup after
// each one. A slot named X_data supplies the rows QFETCH reads in X.
class TestRecordHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void getRecIdCountsFromOne();
    void getRecIdJoinsTheCallersTransaction();
    void getRecIdFailureLeavesCounterAndConnectionClean_data();
    void getRecIdFailureLeavesCounterAndConnectionClean();
    void sqlFilterOperators_data();
    void sqlFilterOperators();
    void typedValuesAsLiterals_data();
    void typedValuesAsLiterals();
    void typedValuesRoundTrip();
    void hostileTextNeverChangesTheStatement_data();
    void hostileTextNeverChangesTheStatement();
    void namesOutsideTheCatalogueNeverRun_data();
    void namesOutsideTheCatalogueNeverRun();
    void namesCompareWithoutCase();
    void failedCountsAreToldFromZero();
    void insertUpdateReadAndDeleteACard();
    void lastRecordOfACounter();
    void getStokValuePriceChoice_data();
    void getStokValuePriceChoice();
    void failuresReportMessageSqlAndLabel_data();
    void failuresReportMessageSqlAndLabel();
    void deleteRecordFailureShowsItsOwnMessage();
    void failuresWithoutReportGoToTheCaller();
    void emptyingAWorkTable();

private:
    // Owns the company for the current test. It is replaced in init and released in cleanup, so
    // rows, triggers and extra tables one test creates are not meant to reach the next.
    std::unique_ptr<TestCompany> m_company;
};

void TestRecordHelpers::init()
{
    // Each helper under test works against this company's tables, so the test stops at once if it
    // did not become ready.
    m_company = std::make_unique<TestCompany>();
    QVERIFY(m_company->ready);
}

void TestRecordHelpers::cleanup()
{
    m_company.reset();
}

void TestRecordHelpers::getRecIdCountsFromOne()
{
    ReportRecorder report;
    bool ok = false;
    // Before any number is drawn the counter reads 0 and ok is still set, so 0 here is a real
    // value and not a failure sign.
    QCOMPARE(GetRecordIDValue(QStringLiteral("ref_stokhareketi"), &ok), 0);
    QVERIFY(ok);
    ok = false;
    // The first draw gives 1 and creates the single counter row. The later draws update that row,
    // as the row count of 1 at both checks shows.
    QCOMPARE(GetRecID(QStringLiteral("ref_stokhareketi"), &ok), 1);
    QVERIFY(ok);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ref_stokhareketi_7")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT REC_ID FROM ref_stokhareketi_7")).toInt(), 1);
    QCOMPARE(GetRecID(QStringLiteral("ref_stokhareketi")), 2);
    QCOMPARE(GetRecID(QStringLiteral("ref_stokhareketi")), 3);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ref_stokhareketi_7")).toInt(), 1);
    // GetRecordIDValue reads the last number given without drawing one: after draws 1, 2 and 3 it
    // returns 3.
    QCOMPARE(GetRecordIDValue(QStringLiteral("ref_stokhareketi")), 3);
    // Counters are separate per table.
    QCOMPARE(GetRecID(QStringLiteral("ref_anastokgirisi")), 1);
    // Nothing stays open behind the routine.
    QSqlDatabase db = Database::connection();
    QVERIFY(!SqlSupport::inTransaction(db));
    QVERIFY(report.quiet());
}

void TestRecordHelpers::getRecIdJoinsTheCallersTransaction()
{
    ReportRecorder report;
    QSqlDatabase db = Database::connection();
    // Draws 1 outside any batch, so the later checks start from a committed value.
    QCOMPARE(GetRecID(QStringLiteral("ref_Notlar")), 1);

    {
        // The open WriteTransaction makes the following draws run inside the caller's transaction;
        // GetRecID must neither commit nor end it.
        WriteTransaction batch;
        QVERIFY(batch.isActive());
        QCOMPARE(GetRecID(QStringLiteral("ref_Notlar")), 2);
        QCOMPARE(GetRecID(QStringLiteral("ref_Notlar")), 3);
        QVERIFY(SqlSupport::inTransaction(db)); // the caller's batch is still open
        // Left without a commit: a batch that is undone as a whole takes its numbers with it.
    }
    // The batch left scope without a commit, and the counter reads 1 again, so the draws of 2 and
    // 3 were undone with it.
    QCOMPARE(GetRecordIDValue(QStringLiteral("ref_Notlar")), 1);

    {
        WriteTransaction batch;
        QCOMPARE(GetRecID(QStringLiteral("ref_Notlar")), 2);
        QVERIFY(batch.commit());
    }
    // The committed batch kept its draw of 2, so the next draw outside gives 3.
    QCOMPARE(GetRecID(QStringLiteral("ref_Notlar")), 3);
    QVERIFY(report.quiet());
}

void TestRecordHelpers::getRecIdFailureLeavesCounterAndConnectionClean_data()
{
    // Runs the same failure both with GetRecID using its own transaction and inside an open
    // WriteTransaction.
    QTest::addColumn<bool>("insideBatch");
    QTest::newRow("own transaction") << false;
    QTest::newRow("inside the caller's batch") << true;
}

void TestRecordHelpers::getRecIdFailureLeavesCounterAndConnectionClean()
{
    QFETCH(bool, insideBatch);
    ReportRecorder report;
    QSqlDatabase db = Database::connection();
    // Draws 1 first so the counter row exists; the trigger then blocks only the update that would
    // store 2.
    QCOMPARE(GetRecID(QStringLiteral("ref_stokhareketi")), 1);
    // The write after the read fails.
    QVERIFY(Database::exec(db,
                           QStringLiteral("CREATE TRIGGER sirket.counter_locked BEFORE UPDATE ON ref_stokhareketi_7 "
                                          "BEGIN SELECT RAISE(ABORT, 'sayac kilitli'); END")));
    // std::optional lets the batch be opened for one data row only while still ending with this
    // function's scope.
    std::optional<WriteTransaction> batch;
    if (insideBatch) {
        batch.emplace();
        // A row written in the batch before the failure; it shows later that GetRecID's failure
        // did not undo the caller's work.
        QCOMPARE(InsertSQL({Currency::fromInt(5)}, QStringLiteral("kdvoran")), 1);
    }

    bool ok = true;
    // ok starts true so the test sees the routine set it false; the number returned on failure is
    // 0.
    QCOMPARE(GetRecID(QStringLiteral("ref_stokhareketi"), &ok), 0);
    QVERIFY(!ok);
    QCOMPARE(report.dialogs.size(), 1);
    QCOMPARE(report.dialogs[0].label, QStringLiteral("GetRecID"));
    // The dialog text is the trigger's message, then \r\r\n, then the update that would have
    // stored 2.
    QCOMPARE(report.dialogs[0].text, QStringLiteral("sayac kilitli\r\r\nUpdate ref_stokhareketi_7 SET REC_ID = 2"));

    // Using its own transaction, GetRecID leaves nothing open after failing. Inside a batch, the
    // caller's transaction stays open for the caller to finish.
    QCOMPARE(SqlSupport::inTransaction(db), insideBatch);
    if (insideBatch) {
        // The caller's own work before the failure is untouched.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM kdvoran_7")).toInt(), 1);
        QVERIFY(batch->commit());
    }
    // The counter still reads 1 because the blocked update stored nothing.
    QCOMPARE(GetRecordIDValue(QStringLiteral("ref_stokhareketi")), 1);
}

void TestRecordHelpers::sqlFilterOperators_data()
{
    // op picks the comparison. The rows show 0 as equality, 1 as inequality and 2 as LIKE, while 9
    // falls back to equality.
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("expected");
    // Codes in the fixture: AB1, AB2, ABC, XAB, O'NEIL
    QTest::newRow("equal") << "AB1" << 0 << 1;
    // Inequality against AB1 counts the other four of the five codes.
    QTest::newRow("not equal") << "AB1" << 1 << 4;
    // AB% matches AB1, AB2 and ABC. XAB starts with X, so it does not match.
    QTest::newRow("like with % wildcard") << "AB%" << 2 << 3;
    // _ stands for exactly one character, so AB_ matches the same three codes.
    QTest::newRow("like with _ wildcard") << "AB_" << 2 << 3;
    // Under equality the % is compared as a character, and no code is literally AB%.
    QTest::newRow("equal takes % literally") << "AB%" << 0 << 0;
    QTest::newRow("unknown operator means equal") << "ABC" << 9 << 1;
    QTest::newRow("apostrophe in the value") << "O'NEIL" << 0 << 1;
    // The apostrophe must stay correctly quoted inside a LIKE pattern too, so the pattern matches
    // only O'NEIL.
    QTest::newRow("apostrophe in a pattern") << "O'%" << 2 << 1;
    QTest::newRow("no match") << "ZZ" << 0 << 0;
}

void TestRecordHelpers::sqlFilterOperators()
{
    QFETCH(QString, value);
    QFETCH(int, op);
    QFETCH(int, expected);
    // OTOSN numbers 1 to 5 follow the fixture order, so OTOSN 3 is ABC.
    int n = 1;
    for (const char *code : {"AB1", "AB2", "ABC", "XAB", "O'NEIL"})
        QVERIFY(addCard(n++, QString::fromLatin1(code), QStringLiteral("x")));
    ReportRecorder report;
    QCOMPARE(SQLFILTER(value, QStringLiteral("STOK_KODU"), QStringLiteral("anastokgirisi"), op), expected);
    QVERIFY(report.quiet());
    // The number form compares with the number itself.
    QCOMPARE(SQLFILTER(qint64(3), QStringLiteral("OTOSN"), QStringLiteral("anastokgirisi"), 0), 1);
    QCOMPARE(SQLFILTER(qint64(3), QStringLiteral("OTOSN"), QStringLiteral("anastokgirisi"), 1), 4);
}

void TestRecordHelpers::typedValuesAsLiterals_data()
{
    // Each value is rendered two ways. literal(false) only quotes, while literal(true) also
    // cleans, as InsertSQL and Update_SQL_ do.
    QTest::addColumn<SqlValue>("value");
    QTest::addColumn<QString>("quoted");  // by a routine that only quotes
    QTest::addColumn<QString>("cleaned"); // by InsertSQL and Update_SQL_
    QTest::newRow("text") << SqlValue(u"Vida 10"_s) << "'Vida 10'"
                          << "'Vida 10'";
    // Quoting doubles the apostrophe, and cleaning removes it.
    QTest::newRow("apostrophe doubled, or cleaned away") << SqlValue(u"O'Reilly"_s) << "'O''Reilly'"
                                                         << "'OReilly'";
    // Cleaning drops % ; * ^ ! & and the double quote but keeps letters, digits and spaces, which
    // turns this text into '50 abcdef'.
    QTest::newRow("cleaned characters") << SqlValue(u"%50; a*b^c!d&e\"f"_s) << "'%50; a*b^c!d&e\"f'"
                                        << "'50 abcdef'";
    // exact keeps every character in both modes, so only the apostrophe is doubled.
    QTest::newRow("exact is never cleaned") << SqlValue::exact(u"a'%;"_s) << "'a''%;'"
                                            << "'a''%;'";
    // cleaned applies cleaning even when the caller asks only for quoting; both modes give 'a'.
    QTest::newRow("cleaned is always cleaned") << SqlValue::cleaned(u"a'%;"_s) << "'a'"
                                               << "'a'";
    // NUL and escape characters are dropped in both modes, not only when cleaning.
    QTest::newRow("NUL and escape dropped") << SqlValue(QStringLiteral("a") + QChar(0) + u"b\x1b"_s + u"c"_s) << "'abc'"
                                            << "'abc'";
    QTest::newRow("line breaks and tab kept") << SqlValue(u"a\r\nb\tc"_s) << "'a\r\nb\tc'"
                                              << "'a\r\nb\tc'";
    QTest::newRow("empty text") << SqlValue(QString()) << "''"
                                << "''";
    // fromScaled counts in ten-thousandths: 125000 becomes 12.5, and -15000 becomes -1.5, printed
    // without trailing zeros.
    QTest::newRow("currency") << SqlValue(Currency::fromScaled(125000)) << "12.5"
                              << "12.5";
    QTest::newRow("negative currency") << SqlValue(Currency::fromScaled(-15000)) << "-1.5"
                                       << "-1.5";
    // A default Currency is zero and prints as 0.
    QTest::newRow("zero currency") << SqlValue(Currency()) << "0"
                                   << "0";
    // Dates become quoted ISO text, which the round-trip test later matches again with SQLFILTER.
    QTest::newRow("date") << SqlValue(QDate(2018, 3, 5)) << "'2018-03-05'"
                          << "'2018-03-05'";
    // Booleans print as the words true and false in both modes.
    QTest::newRow("true") << SqlValue(true) << "true"
                          << "true";
    QTest::newRow("false") << SqlValue(false) << "false"
                           << "false";
    QTest::newRow("int") << SqlValue(-7) << "-7"
                         << "-7";
    // The value is 2^53 + 1, which a double cannot hold exactly, yet every digit must come out.
    QTest::newRow("qint64") << SqlValue(Q_INT64_C(9007199254740993)) << "9007199254740993"
                            << "9007199254740993";
    // QStringList(3) holds three empty strings, so the size prints as 3.
    QTest::newRow("size") << SqlValue(QStringList(3).size()) << "3"
                          << "3";
    // null gives the bare NULL keyword in both modes.
    QTest::newRow("null") << SqlValue::null() << "NULL"
                          << "NULL";
}

void TestRecordHelpers::typedValuesAsLiterals()
{
    QFETCH(SqlValue, value);
    QFETCH(QString, quoted);
    QFETCH(QString, cleaned);
    QCOMPARE(value.literal(false), quoted);
    QCOMPARE(value.literal(true), cleaned);
}

void TestRecordHelpers::typedValuesRoundTrip()
{
    ReportRecorder report;
    // A movement row as the movement screen writes it: all 23 columns in stored order.
    const SqlValues row = {GetRecID(QStringLiteral("ref_stokhareketi")),
                           u"VİDA-10"_s,
                           u"Vida 10 mm"_s,
                           QDate(2018, 3, 5),
                           u"Ahmet"_s,
                           QString(),
                           u"E-1"_s,
                           Currency::fromScaled(-15000),
                           Currency(),
                           Currency::fromScaled(123456789),
                           Currency::fromScaled(922337203685477),
                           Currency::fromInt(5),
                           Currency::fromInt(18),
                           u"NORMAL"_s,
                           QString(),
                           Currency::fromScaled(1),
                           Currency::fromScaled(-1),
                           u"STOK"_s,
                           QString(),
                           0,
                           false,
                           u"ADET"_s,
                           0};
    // A count of 1 means the full positional row was inserted as one row.
    QCOMPARE(InsertSQL(row, QStringLiteral("stokhareketi")), 1);
    // With a column list only the named columns are written: GIZLI_NO 2 with NORMAL_DEGIL true
    // makes the second row.
    QCOMPARE(InsertSQL({2, u"VİDA-10"_s, true}, QStringLiteral("stokhareketi"),
                       {QStringLiteral("GIZLI_NO"), QStringLiteral("STOK_KODU"), QStringLiteral("NORMAL_DEGIL")}),
             1);

    QSqlQuery q(Database::connection());
    // Reads the first row back. The positions used below follow this SELECT's column order, not
    // the insert order.
    QVERIFY(q.exec(QStringLiteral("SELECT TARIHI, GIREN, FIYAT, TUTAR, KDV_TUT, NORMAL_DEGIL, ISK_TUT FROM "
                                  "stokhareketi_7 WHERE GIZLI_NO = 1")));
    QVERIFY(q.next());
    QCOMPARE(SqlSupport::storedDate(q.value(0)), QDate(2018, 3, 5));
    QCOMPARE(SqlSupport::storedCurrency(q.value(1)), Currency::fromScaled(-15000));
    QCOMPARE(SqlSupport::storedCurrency(q.value(2)), Currency::fromScaled(123456789));
    // The largest scaled value in the row must come back exactly, with no rounding.
    QCOMPARE(SqlSupport::storedCurrency(q.value(3)), Currency::fromScaled(922337203685477));
    QCOMPARE(SqlSupport::storedCurrency(q.value(4)), Currency::fromScaled(-1));
    QCOMPARE(SqlSupport::storedBool(q.value(5)), false);
    QCOMPARE(SqlSupport::storedCurrency(q.value(6)), Currency::fromScaled(1));
    // finish releases the active result before the helpers run their own statements on the same
    // connection.
    q.finish();
    // Logical values are stored so that the program's own comparisons find them.
    QCOMPARE(RCRD_CNT(QStringLiteral("stokhareketi"), QStringLiteral("WHERE NORMAL_DEGIL = true")), 1);
    // Only the first row holds NORMAL_DEGIL false, so the count is 1.
    QCOMPARE(SQLFILTER(false, QStringLiteral("NORMAL_DEGIL"), QStringLiteral("stokhareketi"), 0), 1);
    QCOMPARE(SQLFILTER(QDate(2018, 3, 5), QStringLiteral("TARIHI"), QStringLiteral("stokhareketi"), 0), 1);
    QCOMPARE(SQLFILTER(Currency::fromScaled(123456789), QStringLiteral("FIYAT"), QStringLiteral("stokhareketi"), 0), 1);

    // The arguments are name/value pairs, the table, the key value and the key column. The result
    // of 1 counts the single row with GIZLI_NO 1.
    QCOMPARE(Update_SQL_({{QStringLiteral("NORMAL_DEGIL"), true},
                          {QStringLiteral("TARIHI"), QDate(2019, 12, 31)},
                          {QStringLiteral("FIYAT"), Currency::fromScaled(5)}},
                         QStringLiteral("stokhareketi"), 1, QStringLiteral("GIZLI_NO")),
             1);
    // Both rows now hold true, so the count is 2.
    QCOMPARE(SQLFILTER(true, QStringLiteral("NORMAL_DEGIL"), QStringLiteral("stokhareketi"), 0), 2);
    QCOMPARE(SQLFILTER(QDate(2019, 12, 31), QStringLiteral("TARIHI"), QStringLiteral("stokhareketi"), 0), 1);
    // With key number 1 the lookup reads FIYAT of that row; the empty key text plays no part.
    QCOMPARE(GetFieldValueR(QStringLiteral("stokhareketi"), QStringLiteral("GIZLI_NO"), {}, QStringLiteral("FIYAT"), 1),
             Currency::fromScaled(5));
    QVERIFY(report.quiet());
}

void TestRecordHelpers::hostileTextNeverChangesTheStatement_data()
{
    // Texts that would change a statement built by plain concatenation: quotes, a second
    // statement, comments, wildcards, control characters, Turkish letters and a line break.
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << "O'Reilly";
    QTest::newRow("double quote") << "3\" vida";
    QTest::newRow("closing and a second statement") << "x'); DELETE FROM anastokgirisi_7; --";
    QTest::newRow("always true") << "' OR '1'='1";
    QTest::newRow("comment") << "A1' --";
    QTest::newRow("percent and semicolon") << "%50; indirim";
    QTest::newRow("caret star bang ampersand") << "a^b*c!d&e";
    QTest::newRow("turkish letters") << "ığüşöç İĞÜŞÖÇ";
    QTest::newRow("NUL before a second statement")
        << QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("'; DELETE FROM anastokgirisi_7; --"));
    QTest::newRow("control characters") << QString(QStringLiteral("a\x01\x1b") + QChar(0x7f) + QStringLiteral("b"));
    QTest::newRow("line break") << "iki\r\nsatır";
}

void TestRecordHelpers::hostileTextNeverChangesTheStatement()
{
    QFETCH(QString, text);
    ReportRecorder report;
    // A fixed card that no write below targets; its columns are checked at the end to show that no
    // statement reached it.
    QVERIFY(addCard(1, QStringLiteral("SABIT"), QStringLiteral("kalsın")));
    // exact is the text once control characters are dropped, which every mode does. cleaned is
    // that text as the cleaning routines store it.
    const QString exact = dropControlChars(text);
    const QString cleaned = ClearSQLText(exact, false);
    const QString table = QStringLiteral("anastokgirisi");

    // Inserted text is cleaned as typed fields are.
    SqlValues values(25, SqlValue::null());
    values[0] = 2;
    values[1] = QStringLiteral("K2");
    values[2] = text;
    QCOMPARE(InsertSQL(values, table), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT CINSI FROM anastokgirisi_7 WHERE OTOSN = 2")).toString(), cleaned);
    // The column-list form stores the cleaned text in the same way.
    QCOMPARE(InsertSQL({3, text}, table, {QStringLiteral("OTOSN"), QStringLiteral("ACIKLAMA1")}), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT ACIKLAMA1 FROM anastokgirisi_7 WHERE OTOSN = 3")).toString(), cleaned);

    // Update_SQL_ cleans too, unless told to keep the text exactly.
    QCOMPARE(Update_SQL_({{QStringLiteral("STOK_KODU"), SqlValue::exact(text)}, {QStringLiteral("GRUBU"), text}}, table,
                         2, QStringLiteral("OTOSN")),
             1);
    // STOK_KODU was given through SqlValue::exact and keeps the text; GRUBU was a plain value and
    // is stored cleaned.
    QCOMPARE(scalar(QStringLiteral("SELECT STOK_KODU FROM anastokgirisi_7 WHERE OTOSN = 2")).toString(), exact);
    QCOMPARE(scalar(QStringLiteral("SELECT GRUBU FROM anastokgirisi_7 WHERE OTOSN = 2")).toString(), cleaned);

    // Looked up by that text, it finds exactly its own row.
    QCOMPARE(SQLFILTER(text, QStringLiteral("STOK_KODU"), table, 0), 1);
    // Card 2 holds the code, so the check reports Taken. With a fourth argument of 1, the same
    // lookup reports Free.
    QCOMPARE(checkDuplicate(text, QStringLiteral("STOK_KODU"), table), DuplicateCheck::Taken);
    QCOMPARE(checkDuplicate(text, QStringLiteral("STOK_KODU"), table, 1), DuplicateCheck::Free);
    // GetFieldValueR returns a Currency even for OTOSN, so card 2 reads back as fromInt(2).
    QCOMPARE(GetFieldValueR(table, QStringLiteral("STOK_KODU"), text, QStringLiteral("OTOSN")), Currency::fromInt(2));
    TStokValue v;
    // Choice 0 with the text as key loads card 2. CINSI holds the cleaned name that the first
    // insert stored.
    QVERIFY(GetStokValue(QStringLiteral("STOK_KODU"), text, 0, v));
    QCOMPARE(v.OTOSN, 2);
    QCOMPARE(v.CINSI, cleaned);

    // The key of an update may be the text itself.
    QVERIFY(Update_SimpleSQL(table, {{QStringLiteral("ACIKLAMA2"), text}}, QStringLiteral("STOK_KODU"), text));
    // Update_SimpleSQL with pairs stores the text exactly, unlike Update_SQL_ with a plain value.
    QCOMPARE(scalar(QStringLiteral("SELECT ACIKLAMA2 FROM anastokgirisi_7 WHERE OTOSN = 2")).toString(), exact);

    // There are three cards: the fixed one plus OTOSN 2 and 3, so none of the texts above deleted
    // a row.
    QCOMPARE(RCRD_CNT(table), 3);
    // Joining the fixed card's columns shows its code and name unchanged and ACIKLAMA2 still null.
    QCOMPARE(scalar(QStringLiteral("SELECT STOK_KODU || CINSI || IFNULL(ACIKLAMA2, '') FROM anastokgirisi_7 "
                                   "WHERE OTOSN = 1"))
                 .toString(),
             QStringLiteral("SABITkalsın"));
    QVERIFY(report.quiet());
}

void TestRecordHelpers::namesOutsideTheCatalogueNeverRun_data()
{
    // Each row gives the case to run, the label the single dialog must carry and the statement it
    // must end with.
    QTest::addColumn<int>("routine");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("sql");
    // "gizli_7" and anastokgirisi_7.EKSTRA exist in the file, so the engine would run these statements.
    QTest::newRow("InsertSQL into a table not in the catalogue") << 0 << "InsertSQL"
                                                                 << "INSERT INTO gizli_7 VALUES( \n1\n);";
    QTest::newRow("InsertSQL naming a column not in the catalogue")
        << 1 << "InsertSQL"
        << "INSERT INTO anastokgirisi_7 (OTOSN, EKSTRA) VALUES( \n1,\n1\n);";
    // The column-list argument carries a second statement, and the check on names refuses it
    // before anything reaches the tables.
    QTest::newRow("InsertSQL with a column list that is not one")
        << 2 << "InsertSQL"
        << "INSERT INTO anastokgirisi_7 (OTOSN); DELETE FROM gizli_7; -- VALUES( \n1\n);";
    QTest::newRow("Update_SQL_ of a column not in the catalogue")
        << 3 << "Update_SQL_"
        << "UPDATE anastokgirisi_7 SET\nEKSTRA=1\nWhere OTOSN = 1";
    // The key column argument carries an expression; a check on names alone stops what would
    // otherwise update every row.
    QTest::newRow("Update_SQL_ with an expression for a key column")
        << 4 << "Update_SQL_"
        << "UPDATE anastokgirisi_7 SET\nCINSI='x'\nWhere OTOSN = 1 OR 1 = 1";
    // SqlLiterals supplies ready-made assignments, and the column named inside each is still
    // checked.
    QTest::newRow("Update_SQL_ literal item of an unknown column")
        << 5 << "Update_SQL_"
        << "UPDATE anastokgirisi_7 SET\nEKSTRA = 1\nWhere OTOSN = 1";
    QTest::newRow("Update_SimpleSQL typed") << 6 << "Update_SimpleSQL"
                                            << "Update gizli_7 SET A = 2 Where A = 1";
    QTest::newRow("SQLFILTER with an expression for a column")
        << 7 << "SQLFILTER"
        << "SELECT COUNT(*) AS RECC FROM anastokgirisi_7 WHERE 1=1 OR OTOSN = 1";
    QTest::newRow("RCRD_CNT of a table not in the catalogue") << 8 << "RCRD_CNT"
                                                              << "SELECT count(*) as RECCNT FROM gizli_7";
    QTest::newRow("GetRecID of a table that is no counter") << 9 << "GetRecID"
                                                            << "Select REC_ID from gizli_7";
    QTest::newRow("GetFieldValueR of an unknown column") << 10 << "GetFieldValueR"
                                                         << "SELECT  EKSTRA FROM anastokgirisi_7 WHERE OTOSN = 1";
}

void TestRecordHelpers::namesOutsideTheCatalogueNeverRun()
{
    QFETCH(int, routine);
    QFETCH(QString, label);
    QFETCH(QString, sql);
    QSqlDatabase db = Database::connection();
    // gizli_7, with one row of A 1 and REC_ID 1, and the EKSTRA column both exist in the file.
    // Only the catalogue check can refuse them.
    QVERIFY(Database::exec(db, QStringLiteral("CREATE TABLE sirket.gizli_7 (A REAL, REC_ID REAL)")));
    QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO gizli_7 VALUES (1, 1)")));
    QVERIFY(Database::exec(db, QStringLiteral("ALTER TABLE anastokgirisi_7 ADD COLUMN EKSTRA REAL")));
    QVERIFY(addCard(1, QStringLiteral("A1"), QStringLiteral("Vida")));
    const QString t = QStringLiteral("anastokgirisi");
    const QString otosn = QStringLiteral("OTOSN");
    ReportRecorder report;
    // result starts at -1, so a case that sets nothing fails the comparison with 0.
    qint64 result = -1;
    switch (routine) {
    case 0: result = InsertSQL({1}, QStringLiteral("gizli")); break;
    case 1: result = InsertSQL({1, 1}, t, {otosn, QStringLiteral("EKSTRA")}); break;
    case 2:
        result = InsertSQL(SqlLiterals(QStringList{QStringLiteral("1")}), t,
                           QStringLiteral(" (OTOSN); DELETE FROM gizli_7; --"));
        break;
    case 3: result = Update_SQL_({{QStringLiteral("EKSTRA"), 1}}, t, 1, otosn); break;
    case 4: result = Update_SQL_({{QStringLiteral("CINSI"), u"x"_s}}, t, 1, QStringLiteral("OTOSN = 1 OR 1")); break;
    case 5: result = Update_SQL_(SqlLiterals(QStringList{QStringLiteral("EKSTRA = 1")}), t, 1, otosn); break;
    case 6:
        result = Update_SimpleSQL(QStringLiteral("gizli"), {{QStringLiteral("A"), 2}}, QStringLiteral("A"), 1) ? 1 : 0;
        break;
    case 7: result = SQLFILTER(1, QStringLiteral("1=1 OR OTOSN"), t, 0); break;
    case 8: result = RCRD_CNT(QStringLiteral("gizli")); break;
    case 9: result = GetRecID(QStringLiteral("gizli")); break;
    // scaled gives the raw number, so a zero Currency compares equal to 0.
    case 10: result = GetFieldValueR(t, otosn, {}, QStringLiteral("EKSTRA"), 1).scaled(); break;
    }
    QCOMPARE(result, 0);
    QCOMPARE(report.dialogs.size(), 1);
    QCOMPARE(report.dialogs[0].label, label);
    // The message starts with no such, as the engine's own errors do, though nothing reached the
    // tables.
    QVERIFY2(report.dialogs[0].text.startsWith(QStringLiteral("no such ")), qPrintable(report.dialogs[0].text));
    QVERIFY2(report.dialogs[0].text.endsWith(QStringLiteral("\r\r\n") + sql), qPrintable(report.dialogs[0].text));
    // Nothing ran.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) || '/' || SUM(A) || '/' || SUM(REC_ID) FROM gizli_7")).toString(),
             QStringLiteral("1/1.0/1.0"));
    // The card table still has its single card, with EKSTRA null and name Vida.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) || '/' || IFNULL(SUM(EKSTRA), 0) || CINSI FROM anastokgirisi_7"))
                 .toString(),
             QStringLiteral("1/0Vida"));
    // Refusals leave no transaction open, GetRecID's included.
    QVERIFY(!SqlSupport::inTransaction(db));
}

void TestRecordHelpers::namesCompareWithoutCase()
{
    ReportRecorder report;
    QVERIFY(addCard(1, QStringLiteral("A1"), QStringLiteral("Vida")));
    // Screens name the card table "AnaStokgirisi" in places; SQLite does not mind case, nor does the check.
    QCOMPARE(SQLFILTER(u"A1"_s, QStringLiteral("stok_kodu"), QStringLiteral("AnaStokgirisi"), 0), 1);
    QCOMPARE(Update_SQL_({{QStringLiteral("cinsi"), u"Somun"_s}}, QStringLiteral("AnaStokgirisi"), 1,
                         QStringLiteral("otosn")),
             1);
    // Counter names are matched without case too: REF_NOTLAR draws the first number of the notes
    // counter.
    QCOMPARE(GetRecID(QStringLiteral("REF_NOTLAR")), 1);
    QVERIFY(report.quiet());
}

void TestRecordHelpers::failedCountsAreToldFromZero()
{
    ReportRecorder report;
    const QString t = QStringLiteral("anastokgirisi");
    const QString code = QStringLiteral("STOK_KODU");
    // A true zero.
    bool ok = false;
    // An empty table gives 0 with ok true, which is how callers tell a real zero from a failure.
    QCOMPARE(SQLFILTER(u"A1"_s, code, t, 0, &ok), 0);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(RCRD_CNT(t, {}, &ok), 0);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(GetFieldValueR(t, code, u"A1"_s, QStringLiteral("FIYAT1"), 0, &ok), Currency());
    QVERIFY(ok);
    // With no card present, the code is Free.
    QCOMPARE(checkDuplicate(u"A1"_s, code, t), DuplicateCheck::Free);
    QVERIFY(report.quiet());

    // The same questions once the table is gone: failures, each reported once.
    QSqlDatabase db = Database::connection();
    // Dropping the card table and the notes counter table makes each following call fail in the
    // engine while still returning 0.
    QVERIFY(Database::exec(db, QStringLiteral("DROP TABLE anastokgirisi_7")));
    QVERIFY(Database::exec(db, QStringLiteral("DROP TABLE ref_Notlar_7")));
    QCOMPARE(SQLFILTER(u"A1"_s, code, t, 0, &ok), 0);
    QVERIFY(!ok);
    // ok is set back to true before each call so the test sees each routine clear it.
    ok = true;
    QCOMPARE(RCRD_CNT(t, {}, &ok), 0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(GetFieldValueR(t, code, u"A1"_s, QStringLiteral("FIYAT1"), 0, &ok), Currency());
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(GetRecordIDValue(QStringLiteral("ref_Notlar"), &ok), 0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(GetRecID(QStringLiteral("ref_Notlar"), &ok), 0);
    QVERIFY(!ok);
    // Five dialogs for five failing calls: each failure is reported exactly once.
    QCOMPARE(report.dialogs.size(), 5);

    // A duplicate check that could not count never lets the save go on.
    report.clear();
    // Failed is a third answer, distinct from Taken and Free. The dialog comes from the SQLFILTER
    // count that checkDuplicate makes.
    QCOMPARE(checkDuplicate(u"A1"_s, code, t), DuplicateCheck::Failed);
    QCOMPARE(checkDuplicate(u"A1"_s, code, t, 5), DuplicateCheck::Failed);
    QCOMPARE(report.dialogs.size(), 2);
    QCOMPARE(report.dialogs[0].label, QStringLiteral("SQLFILTER"));
}

void TestRecordHelpers::insertUpdateReadAndDeleteACard()
{
    ReportRecorder report;
    // The card's OTOSN is drawn from its counter first, as the card editor does.
    const int otosn = GetRecID(QStringLiteral("ref_anastokgirisi"));
    QCOMPARE(otosn, 1);
    // All 25 columns in stored order, as the card editor writes them.
    const SqlValues values = {otosn,
                              u"VİDA-10"_s,
                              u"Vida 10 mm"_s,
                              u"ADET"_s,
                              u"S1"_s,
                              u"G1"_s,
                              QString(),
                              QString(),
                              QString(),
                              Currency::fromScaled(15000),
                              Currency::fromInt(2),
                              Currency::fromInt(3),
                              Currency::fromInt(4),
                              Currency::fromScaled(-15000),
                              Currency::fromInt(18),
                              Currency(),
                              QString(),
                              QString(),
                              QString(),
                              Currency::fromInt(10),
                              Currency::fromInt(150),
                              u"R1"_s,
                              u"G1"_s,
                              u"8690001"_s,
                              QDate(2018, 3, 5)};
    QCOMPARE(InsertSQL(values, QStringLiteral("anastokgirisi")), 1);

    const QString table = QStringLiteral("anastokgirisi");
    const QString code = QStringLiteral("VİDA-10");
    // FIYAT1 holds fromScaled(15000), that is 1.5.
    QCOMPARE(GetFieldValueR(table, QStringLiteral("STOK_KODU"), code, QStringLiteral("FIYAT1")),
             Currency::fromScaled(15000));
    // KRITIK is the fourteenth value in stored order, the negative -1.5.
    QCOMPARE(GetFieldValueR(table, QStringLiteral("STOK_KODU"), code, QStringLiteral("KRITIK")),
             Currency::fromScaled(-15000));
    // A key number of 1 or more wins over the text.
    QCOMPARE(GetFieldValueR(table, QStringLiteral("OTOSN"), QStringLiteral("yok"), QStringLiteral("YILB_TUT"), otosn),
             Currency::fromInt(150));
    // An unmatched key text gives a zero Currency, not an error.
    QCOMPARE(GetFieldValueR(table, QStringLiteral("STOK_KODU"), QStringLiteral("YOK"), QStringLiteral("FIYAT1")),
             Currency());
    // The last value, a date, is stored in KYTR as ISO text.
    QCOMPARE(scalar(QStringLiteral("SELECT KYTR FROM anastokgirisi_7")).toString(), QStringLiteral("2018-03-05"));

    QCOMPARE(
        Update_SQL_({{QStringLiteral("FIYAT1"), Currency::fromScaled(123456)}, {QStringLiteral("CINSI"), u"Vida 12"_s}},
                    table, otosn, QStringLiteral("OTOSN")),
        1);
    QCOMPARE(GetFieldValueR(table, QStringLiteral("STOK_KODU"), code, QStringLiteral("FIYAT1")),
             Currency::fromScaled(123456));
    // RCRD_CNT takes a raw WHERE clause and counts the rows it selects.
    QCOMPARE(RCRD_CNT(table, QStringLiteral("WHERE CINSI = 'Vida 12'")), 1);
    QCOMPARE(RCRD_CNT(table, QStringLiteral("WHERE CINSI = 'Vida 10 mm'")), 0);

    // The one-argument form runs a whole statement as given.
    QVERIFY(Update_SimpleSQL(QStringLiteral("UPDATE anastokgirisi_7 SET GRUBU = 'G2'")));
    QCOMPARE(SQLFILTER(QStringLiteral("G2"), QStringLiteral("GRUBU"), table, 0), 1);

    // Removes the row whose OTOSN matches and returns true.
    QVERIFY(DELETE_RECORD_(table, otosn, QStringLiteral("OTOSN")));
    QCOMPARE(RCRD_CNT(table), 0);
    // Deleting nothing is no failure.
    QVERIFY(DELETE_RECORD_(table, otosn, QStringLiteral("OTOSN")));
    // Numbers are not reused after a deletion.
    QCOMPARE(GetRecID(QStringLiteral("ref_anastokgirisi")), 2);
    QVERIFY(report.quiet());
}

void TestRecordHelpers::lastRecordOfACounter()
{
    ReportRecorder report;
    // Both outputs start non-empty so the test can see which calls overwrite them.
    QString a = QStringLiteral("önceki"), b = QStringLiteral("önceki");
    // No number drawn yet: no row has number 0.
    QVERIFY(!GetLastRecordInf(QStringLiteral("anastokgirisi"), QStringLiteral("STOK_KODU"), QStringLiteral("CINSI"),
                              QStringLiteral("OTOSN"), &a, &b));
    // Even when no row is found, the first output is cleared while the call returns false.
    QCOMPARE(a, QString());
    // The cards get numbers 1 and 2 from the counter, so the last record is the one numbered 2,
    // SON.
    for (const char *code : {"ILK", "SON"}) {
        const int n = GetRecID(QStringLiteral("ref_anastokgirisi"));
        QVERIFY(addCard(n, QString::fromLatin1(code), QStringLiteral("Kart ") + QString::fromLatin1(code)));
    }
    QVERIFY(GetLastRecordInf(QStringLiteral("anastokgirisi"), QStringLiteral("STOK_KODU"), QStringLiteral("CINSI"),
                             QStringLiteral("OTOSN"), &a, &b));
    QCOMPARE(a, QStringLiteral("SON"));
    QCOMPARE(b, QStringLiteral("Kart SON"));

    // After an error report the outputs stay as they were.
    QVERIFY(!GetLastRecordInf(QStringLiteral("anastokgirisi"), QStringLiteral("YOK_SUTUN"), QStringLiteral("CINSI"),
                              QStringLiteral("OTOSN"), &a, &b));
    QCOMPARE(a, QStringLiteral("SON"));
    QCOMPARE(report.dialogs.size(), 1);
    QCOMPARE(report.dialogs[0].label, QStringLiteral("GetLastRecordInf"));
}

void TestRecordHelpers::getStokValuePriceChoice_data()
{
    // Choices 0 to 3 load FIYAT1 to FIYAT4 into v.FIYAT1. Choices 4 and -1, outside that range,
    // fall back to the first price.
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("price");
    QTest::newRow("0 first price") << 0 << 11;
    QTest::newRow("1 second price") << 1 << 22;
    QTest::newRow("2 third price") << 2 << 33;
    QTest::newRow("3 fourth price") << 3 << 44;
    QTest::newRow("4 first price") << 4 << 11;
    QTest::newRow("-1 first price") << -1 << 11;
}

void TestRecordHelpers::getStokValuePriceChoice()
{
    QFETCH(int, choice);
    QFETCH(int, price);
    // Card 9 gets barcode 8699 from addCard, with prices 11, 22, 33 and 44.
    QVERIFY(addCard(9, QStringLiteral("A1"), QStringLiteral("Somun"), {11, 22, 33, 44}));
    TStokValue v;
    // A leftover name shows that a match overwrites what the record held.
    v.CINSI = QStringLiteral("eski");
    QVERIFY(GetStokValue(QStringLiteral("BARKODNO"), QStringLiteral("8699"), choice, v));
    QCOMPARE(v.FIYAT1, Currency::fromInt(price));
    QCOMPARE(v.OTOSN, 9);
    QCOMPARE(v.STOK_KODU, QStringLiteral("A1"));
    QCOMPARE(v.CINSI, QStringLiteral("Somun"));
    QCOMPARE(v.BIRIMI, QStringLiteral("ADET"));
    QCOMPARE(v.KDV, Currency::fromInt(18));
    // ISKONTO 2.5 from addCard reads back as fromScaled(25000).
    QCOMPARE(v.ISKONTO, Currency::fromScaled(25000));
    QCOMPARE(v.BARKODNO, QStringLiteral("8699"));

    // No match: empty texts and zeros, not what the record held before.
    QVERIFY(GetStokValue(QStringLiteral("BARKODNO"), QStringLiteral("yok"), choice, v));
    QCOMPARE(v.CINSI, QString());
    QCOMPARE(v.FIYAT1, Currency());
    QCOMPARE(v.OTOSN, 0);
}

void TestRecordHelpers::failuresReportMessageSqlAndLabel_data()
{
    QTest::addColumn<int>("routine");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("sql");
    // Table names given without a suffix appear in the statements with _7 appended.
    QTest::newRow("RCRD_CNT of a missing table") << 0 << "RCRD_CNT"
                                                 << "SELECT count(*) as RECCNT FROM yok_7";
    QTest::newRow("RCRD_CNT with a bad condition") << 1 << "RCRD_CNT"
                                                   << "SELECT count(*) as RECCNT FROM anastokgirisi_7\nWHERE YOK = 1";
    QTest::newRow("GetRecID of a missing counter") << 2 << "GetRecID"
                                                   << "Select REC_ID from ref_yok_7";
    QTest::newRow("GetRecordIDValue") << 3 << "GetRecordIDValue"
                                      << "SELECT REC_ID FROM ref_yok_7";
    // The apostrophe in the key text is doubled in the statement shown.
    QTest::newRow("GetFieldValueR") << 4 << "GetFieldValueR"
                                    << "SELECT  YOK FROM anastokgirisi_7 WHERE STOK_KODU = 'A''1'";
    QTest::newRow("SQLFILTER text") << 5 << "SQLFILTER"
                                    << "SELECT COUNT(*) AS RECC FROM yok_7 WHERE KOD Like 'A%'";
    QTest::newRow("SQLFILTER number") << 6 << "SQLFILTER"
                                      << "SELECT COUNT(*) AS RECC FROM yok_7 WHERE SN != 4";
    // kdvoran_7 takes one value per row, as the later insert of (3) shows, so two values are
    // refused.
    QTest::newRow("InsertSQL with too many values") << 7 << "InsertSQL"
                                                    << "INSERT INTO kdvoran_7 VALUES( \n1,\n'x'\n);";
    QTest::newRow("InsertSQL of literals") << 10 << "InsertSQL"
                                           << "INSERT INTO kdvoran_7 (YOK) VALUES( \n1\n);";
    QTest::newRow("Update_SQL_") << 8 << "Update_SQL_"
                                 << "UPDATE yok_7 SET\nA=1,\nB='x'\nWhere SN = 3";
    QTest::newRow("Update_SQL_ of literals") << 11 << "Update_SQL_"
                                             << "UPDATE kdvoran_7 SET\nKDV_ORANI = 1,\nB = 'x'\nWhere SN = 3";
    // Case 12 passes the catalogue check, and the trigger makes the engine refuse the update.
    QTest::newRow("Update_SQL_ whose statement fails") << 12 << "Update_SQL_"
                                                       << "UPDATE kdvoran_7 SET\nKDV_ORANI=1\nWhere KDV_ORANI = 3";
    QTest::newRow("Update_SimpleSQL") << 9 << "Update_SimpleSQL"
                                      << "UPDATE yok_7 SET A = 1";
}

void TestRecordHelpers::failuresReportMessageSqlAndLabel()
{
    QFETCH(int, routine);
    QFETCH(QString, label);
    QFETCH(QString, sql);
    ReportRecorder report;
    const QString t = QStringLiteral("anastokgirisi");
    qint64 result = -1;
    switch (routine) {
    case 0: result = RCRD_CNT(QStringLiteral("yok")); break;
    case 1: result = RCRD_CNT(t, QStringLiteral("WHERE YOK = 1")); break;
    case 2: result = GetRecID(QStringLiteral("ref_yok")); break;
    case 3: result = GetRecordIDValue(QStringLiteral("ref_yok")); break;
    case 4:
        result = GetFieldValueR(t, QStringLiteral("STOK_KODU"), QStringLiteral("A'1"), QStringLiteral("YOK")).scaled();
        break;
    case 5: result = SQLFILTER(QStringLiteral("A%"), QStringLiteral("KOD"), QStringLiteral("yok"), 2); break;
    case 6: result = SQLFILTER(qint64(4), QStringLiteral("SN"), QStringLiteral("yok"), 1); break;
    case 7: result = InsertSQL({1, u"x"_s}, QStringLiteral("kdvoran")); break;
    case 8:
        result = Update_SQL_({{QStringLiteral("A"), 1}, {QStringLiteral("B"), u"x"_s}}, QStringLiteral("yok"), 3,
                             QStringLiteral("SN"));
        break;
    case 9: result = Update_SimpleSQL(QStringLiteral("UPDATE yok_7 SET A = 1")) ? 1 : 0; break;
    case 10:
        result = InsertSQL(SqlLiterals(QStringList{QStringLiteral("1")}), QStringLiteral("kdvoran"),
                           QStringLiteral(" (YOK)"));
        break;
    case 11:
        result = Update_SQL_(SqlLiterals(QStringList{QStringLiteral("KDV_ORANI = 1"), QStringLiteral("B = 'x'")}),
                             QStringLiteral("kdvoran"), 3, QStringLiteral("SN"));
        break;
    case 12: {
        // The engine refuses what the catalogue allows: a trigger stands in for a full disk or the like.
        QSqlDatabase db = Database::connection();
        QVERIFY(Database::exec(db,
                               QStringLiteral("CREATE TRIGGER sirket.kdv_locked BEFORE UPDATE ON kdvoran_7 "
                                              "BEGIN SELECT RAISE(ABORT, 'kilitli'); END")));
        // A row with KDV_ORANI 3 is needed for the update to reach the trigger.
        QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO kdvoran_7 VALUES (3)")));
        result = Update_SQL_({{QStringLiteral("KDV_ORANI"), 1}}, QStringLiteral("kdvoran"), 3,
                             QStringLiteral("KDV_ORANI"));
        break;
    }
    }
    QCOMPARE(result, 0);
    QCOMPARE(report.dialogs.size(), 1);
    QCOMPARE(report.dialogs[0].label, label);
    const QString text = report.dialogs[0].text;
    // \r\r\n separates the engine's message from the statement; the statement after it must match
    // exactly.
    const qsizetype split = text.indexOf(QStringLiteral("\r\r\n"));
    QVERIFY2(split > 0, qPrintable(text)); // the engine's message comes first
    QCOMPARE(text.mid(split + 3), sql);
    // These routines report through dialogs only, never through boxes.
    QVERIFY(report.boxes.isEmpty());
    QSqlDatabase db = Database::connection();
    QVERIFY(!SqlSupport::inTransaction(db));
}

void TestRecordHelpers::deleteRecordFailureShowsItsOwnMessage()
{
    ReportRecorder report;
    // DELETE_RECORD_ reports through a box labelled Hata rather than a dialog, and its text
    // carries no statement.
    QVERIFY(!DELETE_RECORD_(QStringLiteral("yok"), 5, QStringLiteral("SN")));
    QVERIFY(report.dialogs.isEmpty());
    QCOMPARE(report.boxes.size(), 1);
    QCOMPARE(report.boxes[0].label, QStringLiteral("Hata"));
    QCOMPARE(report.boxes[0].text,
             QStringLiteral("Hata Oluştu [DELETE_RECORD_] :\r\n\r\nno such table in the table catalogue: yok"));

    // What the engine refuses is shown with the engine's message.
    report.clear();
    QSqlDatabase db = Database::connection();
    QVERIFY(Database::exec(db,
                           QStringLiteral("CREATE TRIGGER sirket.notes_kept BEFORE DELETE ON Notlar_7 "
                                          "BEGIN SELECT RAISE(ABORT, 'silinemez'); END")));
    // Row SN 5 gives the delete something to reach, so the trigger's message appears after the
    // fixed prefix.
    QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO Notlar_7 (SN) VALUES (5)")));
    QVERIFY(!DELETE_RECORD_(QStringLiteral("Notlar"), 5, QStringLiteral("SN")));
    QCOMPARE(report.boxes.size(), 1);
    QCOMPARE(report.boxes[0].text, QStringLiteral("Hata Oluştu [DELETE_RECORD_] :\r\n\r\nsilinemez"));
}

void TestRecordHelpers::failuresWithoutReportGoToTheCaller()
{
    ReportRecorder report;
    TStokValue v;
    QString error;
    // Given an error string, GetStokValue writes the failure there instead of reporting it. The
    // text names the bad column.
    QVERIFY(!GetStokValue(QStringLiteral("YOK"), QStringLiteral("x"), 0, v, &error));
    QVERIFY2(error.contains(QStringLiteral("YOK")), qPrintable(error));
    QVERIFY(report.quiet());
}

void TestRecordHelpers::emptyingAWorkTable()
{
    ReportRecorder report;
    // Creates the work tables; bakiyerporu is then reachable both unqualified and as
    // work.bakiyerporu.
    QVERIFY(CreateTempTable(9));
    QSqlDatabase db = Database::connection();
    QVERIFY(Database::exec(db, QStringLiteral("INSERT INTO bakiyerporu (STOKKODU) VALUES ('A'), ('B')")));
    DELETE_ALL_OF_TMP_TABLE(QStringLiteral("bakiyerporu"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM work.bakiyerporu")).toInt(), 0);
    QVERIFY(report.quiet());

    // An unknown work table returns nothing to the caller but shows one dialog ending in the
    // delete that failed.
    DELETE_ALL_OF_TMP_TABLE(QStringLiteral("yok"));
    QCOMPARE(report.dialogs.size(), 1);
    QCOMPARE(report.dialogs[0].label, QStringLiteral("DELETE_ALL_OF_TMP_TABLE"));
    QVERIFY(report.dialogs[0].text.endsWith(QStringLiteral("\r\r\ndelete from work.yok")));
}

VR_TEST(TestRecordHelpers)
#include "tst_RecordHelpers.moc"
