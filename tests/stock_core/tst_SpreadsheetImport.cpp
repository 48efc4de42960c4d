/*
 * Tests the spreadsheet import in its two stages: readIntoWorkTable fills the work table StokTMP
 * from a file, and transfer moves those rows into company 7's stock cards, writing a status back
 * into each work row. Each test builds its own ImportCompany and reads StokTMP back through
 * workRows, in REC_ID order as pipe-joined text, so whole rows compare at once. Rows whose status
 * records a read or range problem are held back from the transfer. The transfer is expected to act
 * as one unit: a failing row or a killed process leaves the cards, groups and reference table as
 * they were.
 */
#include "data/RowWriters.h"
#include "data/WorkTables.h"
#include "platform/sqlite/Database.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "stock/core/SpreadsheetImport.h"
#include "support/TestCompany.h"
#include "support/TestFiles.h"
#include "support/TestRegistry.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace SpreadsheetImport;

namespace {

// Joins the compile-time fixtures directory with the file name; a name that does not exist still
// yields a path, which the missing-file case relies on.
QString fixture(const QString &name)
{
    return QStringLiteral(VR_SPREADSHEET_FIXTURES "/") + name;
}

struct ImportCompany : TestCompany
{
    // ready stays false once any step fails, and && then skips the later steps; the work table is
    // made only after the base company and the SQL script are in place.
    ImportCompany() { ready = ready && ensureSqlScript() && CreateTempTable(12); }
};

// StokTMP as "code|name|group|f1|f2|f3|f4|vat|status" per row in table order.
QStringList workRows()
{
    QStringList out;
    QSqlQuery q(Database::connection());
    q.exec(QStringLiteral("SELECT STOK_KODU, CINSI, GRUBU, FIYAT1, FIYAT2, FIYAT3, FIYAT4, KDVOR, DRM "
                          "FROM work.StokTMP ORDER BY REC_ID"));
    while (q.next()) {
        QStringList f;
        // All nine columns go through toString, so an empty status shows as an empty last field.
        for (int i = 0; i < 9; ++i)
            f << q.value(i).toString();
        out << f.join(u'|');
    }
    return out;
}

int count(const QString &sql)
{
    return TestCompany::scalar(sql).toInt();
}

void addWorkRow(const QString &code, const QString &group, double price, const QString &status = {})
{
    // Appends one work row with only price 1 set, VAT 18 and the given status. QVERIFY here
    // returns only from this helper, so the calling test carries on after a failed append.
    WorkRowWriter w(QStringLiteral("StokTMP"));
    w.set("STOK_KODU", code).set("CINSI", QStringLiteral("Ürün ") + code).set("GRUBU", group);
    w.set("FIYAT1", Currency::fromDouble(price)).set("FIYAT2", Currency()).set("FIYAT3", Currency());
    w.set("FIYAT4", Currency()).set("KDVOR", Currency::fromInt(18)).set("DRM", status);
    QVERIFY(w.append());
}

} // namespace

class TestSpreadsheetImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numbersAtTheChosenDecimals_data();
    void numbersAtTheChosenDecimals();
    void everyFormatGivesTheSameRows_data();
    void everyFormatGivesTheSameRows();
    void unreadableFilesLeaveTheListAlone_data();
    void unreadableFilesLeaveTheListAlone();
    void usedRangeStartsAtItsFirstCell();
    void transferAddsThenUpdates();
    void heldBackRowsAreNotTransferred();
    void aFailedRowKeepsNothing();
    void aKilledTransferKeepsAllOrNothing_data();
    void aKilledTransferKeepsAllOrNothing();
    void theSampleWorkbookReadsBack();
};

void TestSpreadsheetImport::numbersAtTheChosenDecimals_data()
{
    QTest::addColumn<int>("kind"); // 0 empty, 1 number, 2 text
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    // scaled() holds the value with four fixed decimals, so 12.35 is 123500.
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<bool>("problem");

    // The value is first rounded to the chosen decimals: 12.346 becomes 12.35 (123500) at 2 and 12
    // (120000) at 0, and 2.5 rounds away from zero to 3.
    QTest::newRow("number, 2 decimals rounds") << 1 << 12.346 << QString() << 2 << qint64(123500) << false;
    QTest::newRow("number, no decimals") << 1 << 12.346 << QString() << 0 << qint64(120000) << false;
    QTest::newRow("number, 3 decimals") << 1 << 12.3456 << QString() << 3 << qint64(123460) << false;
    QTest::newRow("number, half away from zero") << 1 << 2.5 << QString() << 0 << qint64(30000) << false;
    QTest::newRow("13.75 kg stays 13.75") << 1 << 13.75 << QString() << 2 << qint64(137500) << false;
    // In text a comma is the decimal sign and a point groups thousands, so 1.250,50 reads as
    // 1250.5; 13.75, with a point and no comma, still reads as 13.75.
    QTest::newRow("text with decimal comma") << 2 << 0.0 << u"12,346"_qs << 2 << qint64(123500) << false;
    QTest::newRow("text with thousands point") << 2 << 0.0 << u"1.250,50"_qs << 2 << qint64(12505000) << false;
    QTest::newRow("text 13.75 is not 1375") << 2 << 0.0 << u"13.75"_qs << 2 << qint64(137500) << false;
    QTest::newRow("text with blanks") << 2 << 0.0 << u"  7 "_qs << 2 << qint64(70000) << false;
    // Unreadable text and a date both give zero with a reason, while blank text and an empty cell
    // give zero with no reason.
    QTest::newRow("text that is no number") << 2 << 0.0 << u"abc"_qs << 2 << qint64(0) << true;
    QTest::newRow("a date in a price") << 2 << 0.0 << u"15.03.2024"_qs << 2 << qint64(0) << true;
    QTest::newRow("empty text") << 2 << 0.0 << u"  "_qs << 2 << qint64(0) << false;
    QTest::newRow("empty cell") << 0 << 0.0 << QString() << 2 << qint64(0) << false;
    // A value beyond what the scaled number can hold gives zero and a reason.
    QTest::newRow("number too large") << 1 << 1e300 << QString() << 2 << qint64(0) << true;
}

void TestSpreadsheetImport::numbersAtTheChosenDecimals()
{
    QFETCH(int, kind);
    QFETCH(double, number);
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(qint64, scaled);
    QFETCH(bool, problem);
    Spreadsheet::Cell cell;
    // The int is cast straight to the enum, so the data rows rely on its declared order.
    cell.kind = Spreadsheet::Cell::Kind(kind);
    cell.number = number;
    cell.text = text;
    QString why;
    QCOMPARE(readNumber(cell, decimals, &why).scaled(), scaled);
    QCOMPARE(!why.isEmpty(), problem);
}

void TestSpreadsheetImport::everyFormatGivesTheSameRows_data()
{
    QTest::addColumn<QString>("file");
    // The same list saved in five formats; every one must give identical work rows.
    for (const char *f : {"urunler.xls", "urunler.xlsx", "urunler.ods", "urunler-1254.csv", "urunler.csv"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestSpreadsheetImport::everyFormatGivesTheSameRows()
{
    QFETCH(QString, file);
    ImportCompany c;
    QVERIFY(c.ready);
    int steps = 0;
    // The callback only counts calls; steps >= 3 requires more than one progress report during a
    // read.
    const ReadOutcome out = readIntoWorkTable(fixture(file), 2, [&](qint64, qint64) { ++steps; });
    QVERIFY2(out.ok, qPrintable(out.message));
    // The row with an empty first cell is skipped; codes as typed (upper case comes with the transfer).
    QCOMPARE(out.rows, 3);
    // The two rows with unreadable prices are counted as held back but are still written to the
    // work table, with the problem as their status.
    QCOMPARE(out.heldBack, 2);
    QVERIFY(steps >= 3);
    const QStringList rows = workRows();
    QCOMPARE(rows.size(), 3);
    // The first row has all readable prices, an empty fourth price shown as 0, and an empty
    // status.
    QCOMPARE(rows[0], u"çay-1|Çay Filiz 500 g|İçecek|12.35|1250.5|13.75|0|18|"_qs);
    QVERIFY2(rows[1].startsWith(u"şeker|Toz Şeker 1 kg|Temel Gıda|0|2.5|"_qs), qPrintable(rows[1]));
    // An unreadable price becomes 0 and the row's status quotes the cell text; the third row's
    // price 4, a date, is refused the same way.
    QVERIFY2(rows[1].endsWith(u"|! Fiyat 1 okunamadı: \"abc\""_qs), qPrintable(rows[1]));
    QVERIFY2(rows[2].startsWith(u"00123|Kalem|İçecek|0.75|1|1|0|20|! Fiyat 4 okunamadı: \"15.03.2024\""_qs),
             qPrintable(rows[2]));
}

void TestSpreadsheetImport::unreadableFilesLeaveTheListAlone_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty sheet, xls") << u"bos.xls"_qs << u"boş"_qs;
    QTest::newRow("empty sheet, xlsx") << u"bos.xlsx"_qs << u"boş"_qs;
    QTest::newRow("empty sheet, ods") << u"bos.ods"_qs << u"boş"_qs;
    QTest::newRow("missing file") << u"yok.xlsx"_qs << u"bulunamadı"_qs;
}

void TestSpreadsheetImport::unreadableFilesLeaveTheListAlone()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    ImportCompany c;
    QVERIFY(c.ready);
    // After the failed read, the row left from earlier must still be the only one, so a failed
    // read leaves the work table as it found it.
    addWorkRow(QStringLiteral("ESKI"), {}, 1);
    const ReadOutcome out = readIntoWorkTable(fixture(file), 2);
    QVERIFY(!out.ok);
    // The message must name both the file and the reason.
    QVERIFY2(out.message.contains(file) && out.message.contains(reason), qPrintable(out.message));
    QCOMPARE(workRows().size(), 1);
}

void TestSpreadsheetImport::usedRangeStartsAtItsFirstCell()
{
    // A list typed from C3 on: the used range's first row is the heading and column C is column 1.
    ImportCompany c;
    QVERIFY(c.ready);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kaymis.csv"));
    // Two blank lines and two empty leading columns put the heading at C3; the row with no code in
    // its first used column is dropped, and 3,5 reads as 3.5.
    QVERIFY(writeFile(path,
                      "\n\n;;Kod;Barkod;Ad;Birim;Sinif;Grup;F1;F2;F3;F4;KDV\n"
                      ";;a1;;Elma;KG;;Meyve;3,5;;;;8\n"
                      ";;;;sadece ad;;;;;;;;\n"
                      ";;b2;;Armut;KG;;Meyve;4;;;;8\n"));
    const ReadOutcome out = readIntoWorkTable(path, 2);
    QVERIFY2(out.ok, qPrintable(out.message));
    QCOMPARE(workRows(), (QStringList{u"a1|Elma|Meyve|3.5|0|0|0|8|"_qs, u"b2|Armut|Meyve|4|0|0|0|8|"_qs}));
}

void TestSpreadsheetImport::transferAddsThenUpdates()
{
    ImportCompany c;
    QVERIFY(c.ready);
    // A stored card with its own VAT rate: only its prices change.
    QVERIFY(TestCompany::addCard(1, QStringLiteral("ÇAY-1"), QStringLiteral("Eski çay")));
    // The stored card's VAT of 8 differs from the 18 in the work rows, which shows that the
    // transfer leaves an existing card's rate alone.
    QVERIFY(TestCompany::exec(QStringLiteral("UPDATE anastokgirisi_7 SET KDV = 8 WHERE OTOSN = 1")));
    // Codes are matched after Turkish upper-casing: çay-1 finds ÇAY-1, ıspanak becomes ISPANAK and
    // İncir becomes İNCİR.
    addWorkRow(QStringLiteral("çay-1"), QStringLiteral("İçecek"), 12.5);
    addWorkRow(QStringLiteral("ıspanak"), QStringLiteral("Sebze"), 3);
    addWorkRow(QStringLiteral("İncir"), QStringLiteral("Sebze"), 4);
    addWorkRow(QStringLiteral("ıspanak"), QStringLiteral("Sebze"), 5); // the same new code again: its price wins
    int last = 0;
    // done reaches 4, one step per work row.
    TransferOutcome out = transfer([&](qint64 done, qint64) { last = int(done); });
    QVERIFY2(out.ok, qPrintable(out.message));
    QCOMPARE(last, 4);
    // The repeated ıspanak counts as an update, because the first one was added earlier in the
    // same transfer: two added, two updated.
    QCOMPARE(out.added, 2);
    QCOMPARE(out.updated, 2);
    // Each work row gets back its upper-cased code and a status, while its name and VAT stay as
    // they were read.
    QCOMPARE(workRows(),
             (QStringList{u"ÇAY-1|Ürün çay-1|İçecek|12.5|0|0|0|18|Fiyat Güncellendi..."_qs,
                          u"ISPANAK|Ürün ıspanak|Sebze|3|0|0|0|18|Eklendi..."_qs,
                          u"İNCİR|Ürün İncir|Sebze|4|0|0|0|18|Eklendi..."_qs,
                          u"ISPANAK|Ürün ıspanak|Sebze|5|0|0|0|18|Fiyat Güncellendi..."_qs}));
    // The existing card keeps its name and VAT 8; only price 1 changes, to 12.5.
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT CINSI || '/' || FIYAT1 || '/' || KDV FROM anastokgirisi_7 "
                                                "WHERE OTOSN = 1"))
                 .toString(),
             u"Eski çay/12.5/8.0"_qs);
    // The new ISPANAK card carries the later row's price of 5, VAT 18 and the group.
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT FIYAT1 || '/' || KDV || '/' || GRUBU FROM anastokgirisi_7 "
                                                "WHERE STOK_KODU = 'ISPANAK'"))
                 .toString(),
             u"5.0/18.0/Sebze"_qs);
    // A group named in several rows is created only once.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM gruplar_7 WHERE GRUP_ADI = 'Sebze'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM gruplar_7 WHERE GRUP_ADI = 'İçecek'")), 1);

    // Again: every row is now found and only its prices are rewritten.
    out = transfer();
    QVERIFY(out.ok);
    QCOMPARE(out.added, 0);
    QCOMPARE(out.updated, 4);
    // Three cards in total, the stored one plus the two added, so the second run duplicates
    // nothing; neither run raised an error report.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7")), 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM gruplar_7 WHERE GRUP_ADI = 'Sebze'")), 1);
    QVERIFY(c.errors.isEmpty());
}

void TestSpreadsheetImport::heldBackRowsAreNotTransferred()
{
    ImportCompany c;
    QVERIFY(c.ready);
    QVERIFY(TestCompany::addCard(1, QStringLiteral("A1"), QStringLiteral("Var olan")));
    QVERIFY(TestCompany::exec(QStringLiteral("UPDATE anastokgirisi_7 SET FIYAT1 = 9 WHERE OTOSN = 1")));
    // A status as the reader writes it for an unreadable cell; A1 carries it and must not
    // overwrite the card's price of 9.
    const QString problem = readProblemStatus(QStringLiteral("Fiyat 1"), QStringLiteral("abc"));
    addWorkRow(QStringLiteral("A1"), {}, 0, problem);
    addWorkRow(QStringLiteral("B1"), {}, -2); // a negative price is refused by the card's ranges
    addWorkRow(QStringLiteral("C1"), {}, 1);
    const TransferOutcome out = transfer();
    QVERIFY(out.ok);
    // The row with a read problem and the row with a negative price are both held back; only C1 is
    // added.
    QCOMPARE(out.heldBack, 2);
    QCOMPARE(out.added, 1);
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT FIYAT1 FROM anastokgirisi_7 WHERE OTOSN = 1")).toDouble(), 9.0);
    const QStringList rows = workRows();
    QVERIFY(rows[0].endsWith(problem));
    // The refused row's status is rewritten with a held-back reason that names price 1.
    QVERIFY2(rows[1].contains(u"|! "_qs) && rows[1].contains(u"Fiyat 1"_qs), qPrintable(rows[1]));
    QVERIFY(rows[2].endsWith(u"|Eklendi..."_qs));
}

void TestSpreadsheetImport::aFailedRowKeepsNothing()
{
    ImportCompany c;
    QVERIFY(c.ready);
    QVERIFY(TestCompany::addCard(1, QStringLiteral("A1"), QStringLiteral("Var olan")));
    // The engine refuses one card midway through the list.
    QVERIFY(TestCompany::exec(
        QStringLiteral("CREATE TEMP TRIGGER bozuk BEFORE INSERT ON anastokgirisi_7 WHEN NEW.STOK_KODU = 'BOZUK' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // A1 updates a card and names a new group, N1 would be added, bozuk becomes BOZUK and hits the
    // trigger, and N2 comes after the failure with an old status.
    addWorkRow(QStringLiteral("A1"), QStringLiteral("Yeni grup"), 5);
    addWorkRow(QStringLiteral("N1"), {}, 1);
    addWorkRow(QStringLiteral("bozuk"), {}, 1);
    addWorkRow(QStringLiteral("N2"), {}, 1, QStringLiteral("önceki"));
    const TransferOutcome out = transfer();
    QVERIFY(!out.ok);
    QVERIFY(!out.message.isEmpty());
    // All earlier work is undone: one card, its price back at 1, no new group, and no REC_ID above
    // 1 in ref_anastokgirisi_7.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7")), 1);
    QCOMPARE(TestCompany::scalar(QStringLiteral("SELECT FIYAT1 FROM anastokgirisi_7")).toDouble(), 1.0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM gruplar_7 WHERE GRUP_ADI = 'Yeni grup'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COALESCE(MAX(REC_ID), 0) FROM ref_anastokgirisi_7")), 1);
    const QStringList rows = workRows();
    // The rows handled before the failure are marked rolled back, the failing row is marked
    // add-failed, and the row after it keeps the status it had.
    QVERIFY(rows[0].endsWith(rolledBackStatus()));
    QVERIFY(rows[1].endsWith(rolledBackStatus()));
    QVERIFY(rows[2].endsWith(addFailedStatus()));
    QVERIFY(rows[3].endsWith(u"|önceki"_qs));
    QCOMPARE(c.errors.size(), 1); // InsertSQL's error report
}

void TestSpreadsheetImport::aKilledTransferKeepsAllOrNothing_data()
{
    QTest::addColumn<int>("killAfter");
    // killAfter is handed to the child process: 1, 250 and 500 kill it at the points the row names
    // give, and -1 lets it finish.
    QTest::newRow("killed after the first row") << 1;
    QTest::newRow("killed after half of the rows") << 250;
    QTest::newRow("killed after the last row, before the commit") << 500;
    QTest::newRow("not killed") << -1;
}

void TestSpreadsheetImport::aKilledTransferKeepsAllOrNothing()
{
    QFETCH(int, killAfter);
    const int rows = 500;
    ImportCompany c;
    QVERIFY(c.ready);
    QVERIFY(TestCompany::addCard(1, QStringLiteral("K0"), QStringLiteral("Var olan")));
    // The test's connection is closed before the child starts and is reopened through the company
    // list after the child ends.
    Database::connection().close();
    QProcess child;
    child.start(QStringLiteral(VR_IMPORT_CRASH_CHILD),
                {c.dir.path(), QString::number(rows), QString::number(killAfter)});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(30000));
    // A killed child must end in a crash exit; a child left to finish prints done on its standard
    // output.
    if (killAfter > 0)
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    else
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("done"));
    QVERIFY(c.dir.openCompanyList() && c.dir.enterCompany(QStringLiteral("7")));
    const int cards = count(QStringLiteral("SELECT COUNT(*) FROM anastokgirisi_7"));
    const int groups = count(QStringLiteral("SELECT COUNT(*) FROM gruplar_7 WHERE GRUP_ADI = 'Aktarılan'"));
    const double price =
        TestCompany::scalar(QStringLiteral("SELECT FIYAT1 FROM anastokgirisi_7 WHERE OTOSN = 1")).toDouble();
    // A kill at any point leaves the company as before: one card, no Aktarılan group, and the
    // card's price still 1.
    if (killAfter > 0) {
        QCOMPARE(cards, 1);
        QCOMPARE(groups, 0);
        QCOMPARE(price, 1.0); // as the card was
    } else {
        QCOMPARE(cards, rows);
        QCOMPARE(groups, 1);
        QCOMPARE(price, 7.5);
    }
    // The database must pass SQLite's integrity check whether or not the child was killed.
    QCOMPARE(TestCompany::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestSpreadsheetImport::theSampleWorkbookReadsBack()
{
    // The program writes its own sample; it must read back through the import as a shop's file does.
    ImportCompany c;
    QVERIFY(c.ready);
    QTemporaryDir dir;
    // A file name with a non-ASCII letter and a space, for both the write and the read.
    const QString path = dir.filePath(u"örnek dosya.xls"_qs);
    QString error;
    QVERIFY2(writeSampleWorkbook(path, &error), qPrintable(error));
    QCOMPARE(Spreadsheet::detectFormat(path), Spreadsheet::Format::Xls);
    const ReadOutcome out = readIntoWorkTable(path, 2);
    QVERIFY2(out.ok, qPrintable(out.message));
    QCOMPARE(out.rows, 3);
    QCOMPARE(out.heldBack, 0);
    // The sample's first row as the work table holds it; none of the three rows is held back.
    QCOMPARE(workRows().first(), u"ÇAY-500|Çay 500 g|İÇECEK|42.5|55|52.25|50|10|"_qs);
}

VR_TEST(TestSpreadsheetImport)
#include "tst_SpreadsheetImport.moc"
