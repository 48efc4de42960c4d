/*
 * Tests the batch-line layer, which turns typed lines into stock movements. The helper line()
 * builds a BatchLine and runs BatchLines::compute, which derives the discount amount, VAT amount
 * and line total from quantity, price and the two rates. The tests pass lists of such lines to
 * BatchLines::totals, examine and write, or type them into a BatchModel grid. They then read back
 * what landed in stokhareketi_7, its number table ref_stokhareketi_7 and the HizliHarket work
 * table through Database::connection(). Each database test builds its own QuickCompany, so it
 * starts from an empty company 7.
 */
#include "data/SqlSupport.h"
#include "platform/number/Formats.h"
#include "quick/batch/BatchModel.h"
#include "quick/core/BatchLines.h"
#include "support/TestRegistry.h"
#include "tst_QuickFixture.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

namespace {

// The result of parseCurrency is dereferenced without a check, so only texts that parse are passed
// in here, using the decimal comma as in "0,3333".
Currency cur(const QString &text)
{
    return *parseCurrency(text);
}

// Rates default to 0, and compute runs before returning, so the line already carries ISK_TUT,
// KDV_TUT and TUTAR. A test that changes a field afterwards must call compute again if it wants
// those amounts brought up to date.
BatchLine line(const QString &code, const QString &qty, const QString &price, const QString &disc = QStringLiteral("0"),
               const QString &vat = QStringLiteral("0"))
{
    BatchLine l;
    l.STOK_KODU = code;
    l.CINSI = QStringLiteral("Ürün ") + code;
    l.MIKTAR = cur(qty);
    l.FIYAT = cur(price);
    l.ISKONTO = cur(disc);
    l.KDV = cur(vat);
    BatchLines::compute(l);
    return l;
}

} // namespace

// Each slot with a _data twin runs once per row added there, and QFETCH and QTEST read that row's
// columns.
class TestBatchLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compute_data();
    void compute();
    void totalsEqualTheStoredAmounts();
    void ratesKeepTheirDecimalsThroughTheLineAndTheWrite_data();
    void ratesKeepTheirDecimalsThroughTheLineAndTheWrite();
    void cellsKeepWhatTheWorkTableHolds_data();
    void cellsKeepWhatTheWorkTableHolds();
    void writeStoresEveryLineInOneCommit_data();
    void writeStoresEveryLineInOneCommit();
    void failedLineIsSkippedAndTheOthersWritten();
    void criticalLevelIsCheckedAgainAtTheWrite_data();
    void criticalLevelIsCheckedAgainAtTheWrite();
    void fullDiskStopsTheBatchAndWritesNothing();
    void killedWriteLeavesNoLineOrEveryLine();
};

// Traced for the first row: 3 x 10 = 30, a 10 % discount gives 3 and leaves 27, 8 % VAT on 27 is
// 2,16, and the total is 27 + 2,16 = 29,16. VAT is taken on the amount after the discount.
void TestBatchLines::compute_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("iskTut");
    QTest::addColumn<QString>("kdvTut");
    QTest::addColumn<QString>("tutar");
    QTest::newRow("3 x 10, 10 %, 8 %") << "3"
                                       << "10"
                                       << "10"
                                       << "8"
                                       << "3"
                                       << "2,16"
                                       << "29,16";
    // With a zero price every derived amount is 0, whatever the rates are.
    QTest::newRow("price 0 gives 0") << "5"
                                     << "0"
                                     << "10"
                                     << "18"
                                     << "0"
                                     << "0"
                                     << "0";
    // 3 x 0,3333 = 0,9999 and stays at four decimals; VAT 18 % of it is 0,179982, which shows as
    // 0,18, so the total is 1,1799.
    QTest::newRow("four decimals kept") << "3"
                                        << "0,3333"
                                        << "0"
                                        << "18"
                                        << "0"
                                        << "0,18"
                                        << "1,1799";
    // Signs carry through: -2 x 10 = -20, the discount is -2, 18 % of -18 is -3,24, and the total
    // is -21,24.
    QTest::newRow("negative quantity") << "-2"
                                       << "10"
                                       << "10"
                                       << "18"
                                       << "-2"
                                       << "-3,24"
                                       << "-21,24";
    // Rates keep every decimal they were given: none is cut or rounded to two.
    QTest::newRow("three-decimal discount rate") << "1"
                                                 << "100"
                                                 << "12,345"
                                                 << "0"
                                                 << "12,345"
                                                 << "0"
                                                 << "87,655";
    QTest::newRow("three-decimal VAT rate") << "1"
                                            << "100"
                                            << "0"
                                            << "8,125"
                                            << "0"
                                            << "8,125"
                                            << "108,125";
    // 100 less 12,3456 % leaves 87,6544; 1,0001 % of that is 0,87663..., kept as 0,8766; 87,6544 +
    // 0,8766 = 88,531.
    QTest::newRow("four-decimal rates") << "1"
                                        << "100"
                                        << "12,3456"
                                        << "1,0001"
                                        << "12,3456"
                                        << "0,8766"
                                        << "88,531";
}

// Builds the line once, overwrites its two derived amounts with 99, and computes again. The
// expected columns can therefore only match if compute derives ISK_TUT and KDV_TUT from the rates
// and ignores whatever the fields held before.
void TestBatchLines::compute()
{
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(QString, disc);
    QFETCH(QString, vat);
    BatchLine l = line(QStringLiteral("A"), qty, price, disc, vat);
    // A discount or VAT amount typed by hand never survives a recomputation.
    l.ISK_TUT = cur(QStringLiteral("99"));
    l.KDV_TUT = cur(QStringLiteral("99"));
    BatchLines::compute(l);
    QTEST(FloatToStr(l.ISK_TUT), "iskTut");
    QTEST(FloatToStr(l.KDV_TUT), "kdvTut");
    QTEST(FloatToStr(l.TUTAR), "tutar");
}

// The totals come from the in-memory lines. The comparison sums what SQLite returned, after each
// value passes through a double and Currency::fromDouble. Comparing scaled() values checks the
// exact fixed-point figures, so any drift a double sum would add makes this test fail.
void TestBatchLines::totalsEqualTheStoredAmounts()
{
    QuickCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A"), QStringLiteral("A")));
    // Thirds and sevenths: amounts whose float sums drift in the last digit.
    QList<BatchLine> lines;
    // i % 7 gives quantities 1 to 7 in turn across the 300 lines, each at 0,3333 with 3 % discount
    // and 18 % VAT.
    for (int i = 0; i < 300; ++i)
        lines << line(QStringLiteral("A"), QString::number(1 + i % 7), QStringLiteral("0,3333"), QStringLiteral("3"),
                      QStringLiteral("18"));
    const BatchTotals t = BatchLines::totals(lines);
    const BatchLines::WriteOutcome out = BatchLines::write(lines, QDate(2026, 5, 1), BatchLines::Direction::In);
    QCOMPARE(out.written, 300);
    QSqlQuery q(Database::connection());
    QVERIFY(q.exec(QStringLiteral("SELECT TUTAR, KDV_TUT, ISK_TUT FROM stokhareketi_7")));
    Currency tutar, kdv, isk;
    while (q.next()) {
        tutar += Currency::fromDouble(q.value(0).toDouble());
        kdv += Currency::fromDouble(q.value(1).toDouble());
        isk += Currency::fromDouble(q.value(2).toDouble());
    }
    // finish() releases the read statement before the comparisons and before the fixture is torn
    // down.
    q.finish();
    QCOMPARE(tutar.scaled(), t.TUTAR.scaled());
    QCOMPARE(kdv.scaled(), t.KDV_TUT.scaled());
    QCOMPARE(isk.scaled(), t.ISK_TUT.scaled());
}

// Each row is 1 x 100, so each amount equals its rate. For the last row: 100 less 12,345 % is
// 87,655, 8,125 % of that is 7,12196875, kept as 7,1220, and the total is 94,777.
void TestBatchLines::ratesKeepTheirDecimalsThroughTheLineAndTheWrite_data()
{
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<double>("iskTut");
    QTest::addColumn<double>("kdvTut");
    QTest::addColumn<double>("tutar");
    // 1 x 100: the amounts show the rates' own decimals.
    QTest::newRow("discount 12,345 %") << "12,345"
                                       << "0" << 12.345 << 0.0 << 87.655;
    QTest::newRow("VAT 8,125 %") << "0"
                                 << "8,125" << 0.0 << 8.125 << 108.125;
    QTest::newRow("both, three decimals") << "12,345"
                                          << "8,125" << 12.345 << 7.1220 << 94.777;
}

// The quantity is never typed, so the expected 1 x 100 figures depend on appendLine starting a row
// with quantity 1. Values go in as strings through setData, the same path the in-place editors
// take.
void TestBatchLines::ratesKeepTheirDecimalsThroughTheLineAndTheWrite()
{
    QFETCH(QString, disc);
    QFETCH(QString, vat);
    QFETCH(double, iskTut);
    QFETCH(double, kdvTut);
    QFETCH(double, tutar);
    QuickCompany c;
    QVERIFY(c.ready);
    // Typed into the grid's cells, as the in-place editors hand them over.
    BatchModel model;
    model.appendLine();
    QVERIFY(model.setData(model.index(0, BatchModel::STOK_KODU), QStringLiteral("A")));
    QVERIFY(model.setData(model.index(0, BatchModel::CINSI), QStringLiteral("Ürün A")));
    QVERIFY(model.setData(model.index(0, BatchModel::FIYAT), QStringLiteral("100")));
    QVERIFY(model.setData(model.index(0, BatchModel::ISKONTO), disc));
    QVERIFY(model.setData(model.index(0, BatchModel::KDV), vat));
    const BatchLine &l = model.line(0);
    QCOMPARE(l.ISKONTO.scaled(), cur(disc).scaled());
    QCOMPARE(l.KDV.scaled(), cur(vat).scaled());
    // The cell shows the rate exactly as it was typed, such as "12,345", not a form with the
    // decimals trimmed or padded.
    QCOMPARE(model.index(0, BatchModel::ISKONTO).data().toString(), disc);
    QCOMPARE(model.index(0, BatchModel::KDV).data().toString(), vat);
    QCOMPARE(l.ISK_TUT.scaled(), Currency::fromDouble(iskTut).scaled());
    QCOMPARE(l.KDV_TUT.scaled(), Currency::fromDouble(kdvTut).scaled());
    QCOMPARE(l.TUTAR.scaled(), Currency::fromDouble(tutar).scaled());

    // The work table's copy and the written movement hold the same figures.
    QVERIFY(BatchLines::storeInWorkTable(model.lines()));
    QVERIFY(BatchLines::write(model.lines(), QDate(2026, 5, 1), BatchLines::Direction::Out).ok);
    for (const QString &table : {QStringLiteral("HizliHarket"), QStringLiteral("stokhareketi_7")}) {
        QSqlQuery q(Database::connection());
        QVERIFY(q.exec(QStringLiteral("SELECT ISKONTO, KDV, ISK_TUT, KDV_TUT, TUTAR FROM ") + table));
        QVERIFY(q.next());
        QCOMPARE(Currency::fromDouble(q.value(0).toDouble()).scaled(), cur(disc).scaled());
        QCOMPARE(Currency::fromDouble(q.value(1).toDouble()).scaled(), cur(vat).scaled());
        QCOMPARE(Currency::fromDouble(q.value(2).toDouble()).scaled(), Currency::fromDouble(iskTut).scaled());
        QCOMPARE(Currency::fromDouble(q.value(3).toDouble()).scaled(), Currency::fromDouble(kdvTut).scaled());
        QCOMPARE(Currency::fromDouble(q.value(4).toDouble()).scaled(), Currency::fromDouble(tutar).scaled());
        q.finish();
    }
}

// The lengths match what the work table holds: the name is cut to 75 characters, the code to 22
// and the special number to 6. Number cells keep the text with its decimal comma, and an empty
// number reads back as "0".
void TestBatchLines::cellsKeepWhatTheWorkTableHolds_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("name cut to 75") << int(BatchModel::CINSI) << QString(80, u'ş') << QString(75, u'ş');
    QTest::newRow("code cut to 22") << int(BatchModel::STOK_KODU) << QString(30, u'K') << QString(22, u'K');
    QTest::newRow("special number cut to 6") << int(BatchModel::OZELNO) << "1234567"
                                             << "123456";
    QTest::newRow("a text that fits stays") << int(BatchModel::EVRAKNO) << "E-15"
                                            << "E-15";
    QTest::newRow("a number") << int(BatchModel::FIYAT) << "1234,5"
                              << "1234,5";
    QTest::newRow("an empty number is 0") << int(BatchModel::MIKTAR) << ""
                                          << "0";
}

// The model tester watches the model's signals and indexes for the whole slot and reports any
// breach as a QtTest failure. A truncated text is therefore checked together with the model's
// consistency.
void TestBatchLines::cellsKeepWhatTheWorkTableHolds()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    BatchModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.appendLine();
    QVERIFY(model.setData(model.index(0, column), typed));
    QCOMPARE(model.index(0, column).data(Qt::EditRole).toString(), kept);
    // A number cell refuses a text that is not a number and keeps its value.
    if (BatchModel::isNumber(column)) {
        QVERIFY(!model.setData(model.index(0, column), QStringLiteral("x")));
        QCOMPARE(model.index(0, column).data(Qt::EditRole).toString(), kept);
    }
}

// Runs the same write once as entries (In) and once as exits (Out).
void TestBatchLines::writeStoresEveryLineInOneCommit_data()
{
    QTest::addColumn<bool>("in");
    QTest::newRow("entries") << true;
    QTest::newRow("exits") << false;
}

// Seeding the number table with 41 makes the first movement get GIZLI_NO 42 and the second 43. The
// commit hook counts each SQLite commit on the connection's raw handle, so a write that committed
// line by line would give 2 instead of 1.
void TestBatchLines::writeStoresEveryLineInOneCommit()
{
    QFETCH(bool, in);
    QuickCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.exec(QStringLiteral("INSERT INTO ref_stokhareketi_7 VALUES (41)")));
    QList<BatchLine> lines{
        line(QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("8")),
        line(QStringLiteral("B'X"), QStringLiteral("2"), QStringLiteral("1,5"))};
    lines[0].ISLEMYAPILAN = QStringLiteral("Ali");
    lines[0].EVRAKNO = QStringLiteral("E1");
    lines[0].OZELNO = QStringLiteral("Z");
    lines[0].BIRIMI = QStringLiteral("ADET");
    lines[0].ACIKLAMA1 = QStringLiteral("not");
    int commits = 0;
    // The Qt SQLite driver's handle() wraps a sqlite3 pointer in a QVariant. data() points at that
    // pointer, hence the double dereference.
    sqlite3 *handle = *static_cast<sqlite3 **>(Database::connection().driver()->handle().data());
    sqlite3_commit_hook(
        handle,
        [](void *n) {
            ++*static_cast<int *>(n);
            return 0;
        },
        &commits);
    QList<int> progress;
    const BatchLines::WriteOutcome out = BatchLines::write(lines, QDate(2026, 5, 1),
                                                           in ? BatchLines::Direction::In : BatchLines::Direction::Out,
                                                           [&progress](int i) { progress << i; });
    // The hook is removed before any further query, so the commit counter is no longer touched
    // once the lambda's captured counter goes out of scope.
    sqlite3_commit_hook(handle, nullptr, nullptr);
    QCOMPARE(out.written, 2);
    QVERIFY(out.failed.isEmpty());
    QCOMPARE(commits, 1);
    // The progress callback receives each line's index, in order.
    QCOMPARE(progress, (QList<int>{0, 1}));
    QSqlQuery q(Database::connection());
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM stokhareketi_7 ORDER BY GIZLI_NO")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 42);
    QCOMPARE(q.value(1).toString(), QStringLiteral("A"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Ürün A"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("2026-05-01"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("Ali"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("not"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("E1"));
    // Direction decides which of the two quantity columns holds the 3: for In it is the first, for
    // Out the second, and the other stays 0.
    QCOMPARE(q.value(7).toDouble(), in ? 3.0 : 0.0);
    QCOMPARE(q.value(8).toDouble(), in ? 0.0 : 3.0);
    QCOMPARE(q.value(9).toDouble(), 10.0);
    QCOMPARE(q.value(10).toDouble(), 29.16);
    QCOMPARE(q.value(13).toString(), QStringLiteral("NORMAL"));
    QCOMPARE(q.value(14).toString(), QStringLiteral("Z"));
    QCOMPARE(q.value(15).toDouble(), 3.0);
    QCOMPARE(q.value(16).toDouble(), 2.16);
    QCOMPARE(q.value(17).toString(), QStringLiteral("STOK"));
    QCOMPARE(q.value(20).toInt(), 0);
    QCOMPARE(q.value(21).toString(), QStringLiteral("ADET"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 43);
    // Texts are cleaned as every insert cleans them.
    QCOMPARE(q.value(1).toString(), QStringLiteral("BX"));
    QVERIFY(!q.next());
    q.finish();
}

// The trigger is created in the sirket schema and aborts only the insert whose STOK_KODU is 'BAD'.
// The other two lines go in unchanged.
void TestBatchLines::failedLineIsSkippedAndTheOthersWritten()
{
    QuickCompany c;
    QVERIFY(c.ready);
    // A line the table refuses, as a full disk or a broken row would.
    QSqlQuery trigger(Database::connection());
    QVERIFY2(
        trigger.exec(QStringLiteral("CREATE TRIGGER sirket.refuse BEFORE INSERT ON stokhareketi_7 WHEN NEW.STOK_KODU = "
                                    "'BAD' BEGIN SELECT RAISE(ABORT, 'refused'); END")),
        qPrintable(trigger.lastError().text()));
    const QList<BatchLine> lines{line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1")),
                                 line(QStringLiteral("BAD"), QStringLiteral("1"), QStringLiteral("1")),
                                 line(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("1"))};
    const BatchLines::WriteOutcome out = BatchLines::write(lines, QDate(2026, 5, 1), BatchLines::Direction::In);
    // A refused line does not make the outcome fail. Its index goes to failed, and the fixture's
    // error list gets one "InsertSQL" entry.
    QVERIFY(out.ok);
    QCOMPARE(out.written, 2);
    QCOMPARE(out.failed, QList<int>{1});
    QCOMPARE(c.errors, QStringList{QStringLiteral("InsertSQL")});
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT group_concat(CAST(GIZLI_NO AS INTEGER) || STOK_KODU, ',') FROM stokhareketi_7"))
            .toString(),
        QStringLiteral("1A,3C"));
    // The failed line's number stays used.
    QCOMPARE(c.scalar(QStringLiteral("SELECT MAX(REC_ID) FROM ref_stokhareketi_7")).toInt(), 3);
}

// otherExit is a quantity taken out between examine and write. A "0" means no such exit is
// written.
void TestBatchLines::criticalLevelIsCheckedAgainAtTheWrite_data()
{
    QTest::addColumn<QString>("otherExit"); // written between the examination and the write
    QTest::addColumn<bool>("recheck");
    QTest::addColumn<bool>("written");
    // Traced from balance 20, critical 10 and a line of 6: with nothing between, 20 - 6 = 14 stays
    // above 10.
    QTest::newRow("nothing between") << "0" << true << true;
    // An exit of 2 leaves 18, and 18 - 6 = 12 is still above 10, so the write goes through.
    QTest::newRow("another exit keeps it above") << "2" << true << true;
    // An exit of 5 leaves 15, and 15 - 6 = 9 falls below 10. With recheck on, the write is refused
    // and criticalChanged is set.
    QTest::newRow("another exit takes it below: ask again") << "5" << true << false;
    // The same exit of 5, but the write is asked not to recheck, so the line is written even
    // though it now crosses the level.
    QTest::newRow("examined without the check: no recheck") << "5" << false << true;
}

// Balance 20, critical level 10, a batch line taking 6: examined, nothing is
// critical; another till's exit before the write may change that.
void TestBatchLines::criticalLevelIsCheckedAgainAtTheWrite()
{
    QFETCH(QString, otherExit);
    QFETCH(bool, recheck);
    QFETCH(bool, written);
    QuickCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.addCard(1, QStringLiteral("A"), QStringLiteral("A"), 20));
    QVERIFY(c.exec(QStringLiteral("UPDATE anastokgirisi_7 SET KRITIK = 10")));
    QList<BatchLine> lines{line(QStringLiteral("A"), QStringLiteral("6"), QStringLiteral("1"))};
    const BatchLines::Examination examined = BatchLines::examine(lines, {}, {}, true);
    QVERIFY(examined.ok);
    QVERIFY(!examined.critical);
    // Only a positive otherExit writes the extra exit, so the "0" row leaves the balance at 20.
    if (cur(otherExit) > Currency())
        QVERIFY(BatchLines::write({line(QStringLiteral("A"), otherExit, QStringLiteral("1"))}, QDate(2026, 5, 1),
                                  BatchLines::Direction::Out)
                    .ok);
    // Counting before the batch write keeps the extra exit out of the expected row count below.
    const int before = c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt();
    const BatchLines::WriteOutcome out = BatchLines::write(lines, QDate(2026, 5, 1), BatchLines::Direction::Out, {},
                                                           recheck);
    QCOMPARE(out.ok, written);
    QCOMPARE(out.criticalChanged, !written);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(), before + (written ? 1 : 0));
    // A refusal for a changed critical level is reported through criticalChanged alone and adds
    // nothing to the error list.
    QVERIFY(c.errors.isEmpty());
    if (!written) {
        // Examined again, the line is marked, and the batch goes through as asked.
        QVERIFY(BatchLines::examine(lines, {}, {}, true).critical);
        QVERIFY(BatchLines::write(lines, QDate(2026, 5, 1), BatchLines::Direction::Out, {}, true).ok);
    }
}

// Seeding 41 lets the test check that number allocation is rolled back with the rows. Limiting the
// file to 8 more pages makes the 5000-line insert run out of room partway, which SQLite reports as
// a full database.
void TestBatchLines::fullDiskStopsTheBatchAndWritesNothing()
{
    QuickCompany c;
    QVERIFY(c.ready);
    QVERIFY(c.exec(QStringLiteral("INSERT INTO ref_stokhareketi_7 VALUES (41)")));
    // A company file that may grow by a few pages only: the disk fills midway.
    const int pages = c.scalar(QStringLiteral("PRAGMA sirket.page_count")).toInt();
    QVERIFY(pages > 0);
    // Setting max_page_count returns the limit that now applies. The comparison confirms that
    // SQLite accepted pages + 8 and did not clamp it.
    QCOMPARE(c.scalar(QStringLiteral("PRAGMA sirket.max_page_count = %1").arg(pages + 8)).toInt(), pages + 8);
    QList<BatchLine> lines;
    for (int i = 0; i < 5000; ++i)
        lines << line(QStringLiteral("K%1").arg(i), QStringLiteral("1"), QStringLiteral("2,5"), QStringLiteral("0"),
                      QStringLiteral("18"));
    int lastProgress = -1;
    const BatchLines::WriteOutcome out = BatchLines::write(lines, QDate(2026, 5, 1), BatchLines::Direction::In,
                                                           [&lastProgress](int i) { lastProgress = i; });
    // A full disk fails the whole batch: every line is listed as failed, nothing is written, and
    // the number table stays at 41.
    QVERIFY(!out.ok);
    QCOMPARE(out.written, 0);
    QCOMPARE(out.failed.size(), lines.size());
    // One report, not one per line that follows; the batch stopped where the disk filled.
    QCOMPARE(c.errors.size(), 1);
    // Progress stopping short of the last index shows that the write stopped at the first
    // full-disk error and did not try the remaining lines.
    QVERIFY2(lastProgress < lines.size() - 1, qPrintable(QString::number(lastProgress)));
    QSqlDatabase db = Database::connection();
    // No transaction may be left open on the shared connection, or the next write in the same
    // session would run inside it.
    QVERIFY(!SqlSupport::inTransaction(db));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT MAX(REC_ID) FROM ref_stokhareketi_7")).toInt(), 41);
    QCOMPARE(c.scalar(QStringLiteral("PRAGMA sirket.integrity_check")).toString(), QStringLiteral("ok"));

    // With room again the same batch goes through whole.
    QVERIFY(c.scalar(QStringLiteral("PRAGMA sirket.max_page_count = 1073741823")).toInt() > pages);
    c.errors.clear();
    const BatchLines::WriteOutcome again = BatchLines::write(lines, QDate(2026, 5, 1), BatchLines::Direction::In);
    QVERIFY(again.ok);
    QCOMPARE(again.written, int(lines.size()));
    QVERIFY(c.errors.isEmpty());
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt(), int(lines.size()));
}

// Runs a child process that writes 3000 lines to the company and ends partway. Whatever the child
// managed, the table must afterwards hold none of the lines or all of them, and the number counter
// must match.
void TestBatchLines::killedWriteLeavesNoLineOrEveryLine()
{
    const int lines = 3000;
    for (int killAfter : {1, 1500, 3000, 0}) {
        QuickCompany c;
        QVERIFY(c.ready);
        // The parent's connection is closed before the child opens the same company file, and the
        // company is entered again after the child ends.
        Database::connection().close();
        QProcess child;
        QStringList args{c.dir.path(), QString::number(lines)};
        // 0: a kill from outside in the middle of the write.
        args << QString::number(killAfter > 0 ? killAfter : -lines / 2);
        child.start(QStringLiteral(VR_BATCH_CRASH_CHILD), args);
        QVERIFY(child.waitForStarted());
        // The parent waits up to 10 s for "midway" on the child's output, then kills it from
        // outside.
        if (killAfter == 0) {
            QByteArray out;
            QTRY_VERIFY_WITH_TIMEOUT((out += child.readAllStandardOutput()).contains("midway"), 10000);
            child.kill();
        }
        QVERIFY(child.waitForFinished(30000));
        // Every positive count, even 3000, must end in a crash with no rows, so the child dies
        // before its commit.
        if (killAfter > 0)
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(c.dir.openCompanyList() && c.dir.enterCompany(QStringLiteral("7")));
        const int written = c.scalar(QStringLiteral("SELECT COUNT(*) FROM stokhareketi_7")).toInt();
        QVERIFY2(written == 0 || written == lines, qPrintable(QString::number(written)));
        if (killAfter > 0)
            QCOMPARE(written, 0);
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // COALESCE turns an empty number table into 0. The counter must equal the row count, so
        // numbers taken by a write that never committed are rolled back too.
        const int counter = c.scalar(QStringLiteral("SELECT COALESCE(MAX(REC_ID), 0) FROM ref_stokhareketi_7")).toInt();
        QCOMPARE(counter, written);
    }
}

VR_TEST(TestBatchLines)
#include "tst_BatchLines.moc"
