/*
 * Tests for the row writers and the column catalogue they rely on, each run in a fresh program
 * directory with company "7" entered. Texts are cut to the catalogue's column widths, and the
 * work-table layouts are checked against the tables that CreateTempTable builds. Movements are
 * inserted into the company's movement table and read back through rowsOf. WorkRowWriter rows are
 * set by column name into work tables. The insert tests also require that the ReportRecorder in
 * scope stays quiet.
 */
#include "ReportRecorder.h"

#include "data/RowWriters.h"
#include "data/TableCatalogue.h"
#include "data/WorkTables.h"
#include "platform/sqlite/Database.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

// Lets the Texts enum travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(TableRow::Texts)

using namespace Qt::StringLiterals;

namespace {

// Every row of a table as "COLUMN=value" texts, in rowid order (NULL as "NULL").
QList<QStringList> rowsOf(const QString &table)
{
    // Each row lists its columns in stored order, so a comparison also catches columns that are
    // out of order.
    QList<QStringList> rows;
    QSqlQuery q(Database::connection());
    // The name is formatted into the SQL, so callers pass fixed names, which may carry a schema
    // such as work.HizliHarket.
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)))
        return {{QStringLiteral("<error> ") + q.lastError().text()}};
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.record().fieldName(i) + u'='
                    + (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        rows << row;
    }
    return rows;
}

// A movement whose every field holds a value of its own, so a value that
// lands in another column shows.
TStokHareketAllOf distinctMovement()
{
    // No two fields share a value, so a field written into a neighbouring column would show up as
    // a mismatch in kDistinctRow.
    TStokHareketAllOf m;
    m.GIZLI_NO = 41;
    m.STOK_KODU = QStringLiteral("KOD-1");
    m.CINSI = QStringLiteral("Çay");
    m.TARIHI = QDate(2026, 5, 4);
    m.ISLEMYAPILAN = QStringLiteral("Toptancı");
    m.ACIKLAMA1 = QStringLiteral("açıklama");
    m.EVRAKNO = QStringLiteral("E-7");
    m.GIREN = Currency::fromInt(2);
    m.CIKAN = Currency::fromInt(3);
    m.FIYAT = Currency::fromInt(4);
    m.TUTAR = Currency::fromInt(5);
    m.ISKONTO = Currency::fromInt(6);
    m.KDV = Currency::fromInt(7);
    m.ISLEMCINSI = QStringLiteral("NORMAL");
    m.OZELNO = QStringLiteral("Ö1");
    m.ISK_TUT = Currency::fromInt(8);
    m.KDV_TUT = Currency::fromInt(9);
    m.KAYNAK = QStringLiteral("STOK");
    m.KOD1 = QStringLiteral("K1");
    m.KOD2 = 10;
    m.NORMAL_DEGIL = true;
    m.BIRIMI = QStringLiteral("ADET");
    m.USATIS_SATIR_ID = 11;
    return m;
}

// The expected read-back of distinctMovement in table column order: Currency::fromInt(2) reads as
// "2", the date as ISO text and the true flag as 1.
const QStringList kDistinctRow = {u"GIZLI_NO=41"_s,
                                  u"STOK_KODU=KOD-1"_s,
                                  u"CINSI=Çay"_s,
                                  u"TARIHI=2026-05-04"_s,
                                  u"ISLEMYAPILAN=Toptancı"_s,
                                  u"ACIKLAMA1=açıklama"_s,
                                  u"EVRAKNO=E-7"_s,
                                  u"GIREN=2"_s,
                                  u"CIKAN=3"_s,
                                  u"FIYAT=4"_s,
                                  u"TUTAR=5"_s,
                                  u"ISKONTO=6"_s,
                                  u"KDV=7"_s,
                                  u"ISLEMCINSI=NORMAL"_s,
                                  u"OZELNO=Ö1"_s,
                                  u"ISK_TUT=8"_s,
                                  u"KDV_TUT=9"_s,
                                  u"KAYNAK=STOK"_s,
                                  u"KOD1=K1"_s,
                                  u"KOD2=10"_s,
                                  u"NORMAL_DEGIL=1"_s,
                                  u"BIRIMI=ADET"_s,
                                  u"USATIS_SATIR_ID=11"_s};

} // namespace

class TestRowWriters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fitColumn_data();
    void fitColumn();
    void workTablesMatchTheScript_data();
    void workTablesMatchTheScript();
    void movementRowPutsEveryFieldInItsColumn();
    void movementTextsAsTheTableKeepsThem_data();
    void movementTextsAsTheTableKeepsThem();
    void workRowsBindByName();
    void unknownWorkTableIsRefused();

private:
    // Owns the program directory for one test function; init creates it and cleanup drops it.
    std::unique_ptr<TestProgramDir> m_dir;
};

void TestRowWriters::init()
{
    // The order matters: open the company list, create company "7", then enter it. The movement
    // table read below is stokhareketi_7, after this company code.
    m_dir = std::make_unique<TestProgramDir>();
    QVERIFY(m_dir->openCompanyList());
    QVERIFY(m_dir->createCompany(QStringLiteral("7"), QStringLiteral("Firma"), QStringLiteral("x")));
    QVERIFY(m_dir->enterCompany(QStringLiteral("7")));
}

void TestRowWriters::cleanup()
{
    // Dropping the directory before the next init means each test starts with empty tables.
    m_dir.reset();
}

void TestRowWriters::fitColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // EVRAKNO is 15 wide in the movement table, so 20 E's come back as 15.
    QTest::newRow("movement document number cut to 15") << "stokhareketi"
                                                        << "EVRAKNO" << QString(20, u'E') << QString(15, u'E');
    QTest::newRow("exactly the width stays") << "stokhareketi"
                                             << "OZELNO"
                                             << "123456"
                                             << "123456";
    // BIRIMI is 7 wide in anastokgirisi, so "KILOGRAM" (8 letters) loses its last letter there.
    QTest::newRow("card unit is narrower than the movement's") << "anastokgirisi"
                                                               << "BIRIMI"
                                                               << "KILOGRAM"
                                                               << "KILOGRA";
    // Table and column names are looked up without regard to case; OZELNO is 6 wide.
    QTest::newRow("names compare without case") << "STOKHAREKETI"
                                                << "ozelno"
                                                << "1234567"
                                                << "123456";
    // Only text columns are cut; a number column returns the text unchanged whatever its length.
    QTest::newRow("a number column keeps the text") << "stokhareketi"
                                                    << "GIREN" << QString(30, u'1') << QString(30, u'1');
    QTest::newRow("work table of the quick lines") << "HizliHarket"
                                                   << "OZELNO"
                                                   << "1234567"
                                                   << "123456";
    // Work tables are in the catalogue too: STOKKODU in bakiyerporu is 25 wide.
    QTest::newRow("work table of the balance report") << "bakiyerporu"
                                                      << "STOKKODU" << QString(30, u'K') << QString(25, u'K');
    // An unknown table or column gives no width, so the text passes through whole.
    QTest::newRow("unknown table keeps the text") << "yok"
                                                  << "OZELNO"
                                                  << "1234567"
                                                  << "1234567";
    QTest::newRow("unknown column keeps the text") << "stokhareketi"
                                                   << "YOK"
                                                   << "1234567"
                                                   << "1234567";
    // The width counts characters, not bytes: seven Turkish letters cut to six drop only the final
    // "ı".
    QTest::newRow("Turkish letters count as one each") << "stokhareketi"
                                                       << "OZELNO"
                                                       << "ĞÜŞİÖÇı"
                                                       << "ĞÜŞİÖÇ";
}

void TestRowWriters::fitColumn()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QTEST(TableCatalogue::fitColumn(table, column, text), "expected");
}

void TestRowWriters::workTablesMatchTheScript_data()
{
    // n is the argument CreateTempTable takes to build that work table.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("table");
    QTest::newRow("quick lines") << 4 << "HizliHarket";
    QTest::newRow("balance report") << 9 << "bakiyerporu";
}

// The catalogue's widths and order must be the script's: the writers cut
// texts and name columns by them.
void TestRowWriters::workTablesMatchTheScript()
{
    QFETCH(int, n);
    QFETCH(QString, table);
    QVERIFY(CreateTempTable(n));
    const TableCatalogue::Table *t = TableCatalogue::findWorkTable(table);
    QVERIFY(t);
    QStringList catalogue, script;
    // Alpha columns become "NAME CHAR(size)" and others just the name, matching how the script
    // side below is written.
    for (const TableCatalogue::Column &c : t->columns)
        catalogue << c.name
                + (c.type == TableCatalogue::ColumnType::Alpha ? QStringLiteral(" CHAR(%1)").arg(c.size) : QString());
    QSqlQuery q(Database::connection());
    // Reads the columns of the table in the attached 'work' schema, ordered by cid, which is their
    // declared order.
    q.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?, 'work') ORDER BY cid"));
    q.addBindValue(table);
    QVERIFY(q.exec());
    while (q.next()) {
        const QString type = q.value(1).toString();
        script << q.value(0).toString() + (type.startsWith(QStringLiteral("CHAR")) ? u' ' + type : QString());
    }
    // One comparison checks names, order and text widths together.
    QCOMPARE(catalogue, script);
    // Work tables are not company tables: the name check of the record routines refuses them.
    QVERIFY(!TableCatalogue::findTable(table));
}

void TestRowWriters::movementRowPutsEveryFieldInItsColumn()
{
    ReportRecorder report;
    // AsGiven builds the values without writing; there is one value per catalogue column.
    const SqlValues values = movementRow(distinctMovement(), TableRow::Texts::AsGiven);
    QCOMPARE(values.size(), TableCatalogue::findTable(QStringLiteral("stokhareketi"))->columns.size());
    for (const SqlValue &v : values)
        QVERIFY(v.kind() != SqlValue::Kind::Null); // every column set by its name
    // None of the distinct texts holds a character that Cleaned drops, so the stored row must
    // equal kDistinctRow exactly.
    QCOMPARE(insertMovement(distinctMovement(), TableRow::Texts::Cleaned), 1);
    QCOMPARE(rowsOf(QStringLiteral("stokhareketi_7")), QList<QStringList>{kDistinctRow});
    QVERIFY(report.quiet());
}

void TestRowWriters::movementTextsAsTheTableKeepsThem_data()
{
    QTest::addColumn<TableRow::Texts>("texts");
    QTest::addColumn<QString>("cinsi");
    QTest::addColumn<QString>("expected");
    // Cleaned removes the apostrophe, semicolon, percent sign and double quotes, leaving the
    // spaces between the words.
    QTest::newRow("cleaned: dropped characters go") << TableRow::Texts::Cleaned << "O'Neil; 50% \"x\""
                                                    << "ONeil 50 x";
    QTest::newRow("as given: only quoted") << TableRow::Texts::AsGiven << "O'Neil; 50%"
                                           << "O'Neil; 50%";
    // CINSI is 75 wide. Cleaning drops the leading apostrophe before the cut, so the result is 75
    // ş; cutting first would keep the apostrophe and give only 74.
    QTest::newRow("cleaned, then cut to 75")
        << TableRow::Texts::Cleaned << u"'"_s + QString(80, u'ş') << QString(75, u'ş');
    // AsGiven still cuts to the column width: 80 ç become 75.
    QTest::newRow("as given, cut to 75") << TableRow::Texts::AsGiven << QString(80, u'ç') << QString(75, u'ç');
}

void TestRowWriters::movementTextsAsTheTableKeepsThem()
{
    QFETCH(TableRow::Texts, texts);
    QFETCH(QString, cinsi);
    QFETCH(QString, expected);
    ReportRecorder report;
    TStokHareketAllOf m = distinctMovement();
    // Only CINSI changes; every other field keeps its distinct value.
    m.CINSI = cinsi;
    QCOMPARE(insertMovement(m, texts), 1);
    QSqlQuery q(Database::connection());
    // The table starts empty in each test, so the first row is the one just inserted.
    QVERIFY(q.exec(QStringLiteral("SELECT CINSI FROM stokhareketi_7")) && q.next());
    QCOMPARE(q.value(0).toString(), expected);
    QVERIFY(report.quiet());
}

void TestRowWriters::workRowsBindByName()
{
    // Builds work.HizliHarket, the table checked as case 4 above.
    QVERIFY(CreateTempTable(4));
    {
        WorkRowWriter w(QStringLiteral("HizliHarket"));
        // On failure the writer's error text is printed with the check.
        QVERIFY2(w.isValid(), qPrintable(w.error()));
        // Set out of stored order: the names decide the columns.
        QVERIFY(w.set("KRITIK", true)
                    .set("MIKTAR", Currency::fromScaled(15000))
                    .set("STOK_KODU", QString(30, u'K'))
                    .set("BARKODNO", QStringLiteral("869'1"))
                    .set("DRM", false)
                    .append());
        // The next row leaves most columns unset: they are NULL, not the previous row's values.
        QVERIFY(w.set("CINSI", QStringLiteral("İkinci")).append());
    }
    // STOK_KODU is 22 wide in HizliHarket, so the 30 K's set above are stored as 22.
    const QString k22(22, u'K');
    // MIKTAR read back as 1.5 from Currency::fromScaled(15000). BARKODNO keeps its apostrophe. The
    // columns come in table order, not in the order they were set.
    QCOMPARE(
        rowsOf(QStringLiteral("work.HizliHarket")),
        (QList<QStringList>{
            {u"BARKODNO=869'1"_s, u"STOK_KODU="_s + k22, u"CINSI=NULL"_s, u"ACIKLAMA1=NULL"_s, u"ISLEMYAPILAN=NULL"_s,
             u"EVRAKNO=NULL"_s, u"MIKTAR=1.5"_s, u"BIRIMI=NULL"_s, u"FIYAT=NULL"_s, u"TUTAR=NULL"_s, u"ISKONTO=NULL"_s,
             u"KDV=NULL"_s, u"ISK_TUT=NULL"_s, u"KDV_TUT=NULL"_s, u"OZELNO=NULL"_s, u"DRM=0"_s, u"KRITIK=1"_s},
            {u"BARKODNO=NULL"_s, u"STOK_KODU=NULL"_s, u"CINSI=İkinci"_s, u"ACIKLAMA1=NULL"_s, u"ISLEMYAPILAN=NULL"_s,
             u"EVRAKNO=NULL"_s, u"MIKTAR=NULL"_s, u"BIRIMI=NULL"_s, u"FIYAT=NULL"_s, u"TUTAR=NULL"_s, u"ISKONTO=NULL"_s,
             u"KDV=NULL"_s, u"ISK_TUT=NULL"_s, u"KDV_TUT=NULL"_s, u"OZELNO=NULL"_s, u"DRM=NULL"_s, u"KRITIK=NULL"_s}}));
    // Flags are stored as the integers 0 and 1, as the grid and the totals read them.
    QSqlQuery q(Database::connection());
    // typeof reports the stored type; a flag saved as text or as a real number would fail this
    // check.
    QVERIFY(q.exec(QStringLiteral("SELECT typeof(DRM), typeof(KRITIK) FROM work.HizliHarket LIMIT 1")) && q.next());
    QCOMPARE(q.value(0).toString() + u'/' + q.value(1).toString(), QStringLiteral("integer/integer"));
}

void TestRowWriters::unknownWorkTableIsRefused()
{
    // "yok" is not in the catalogue, so the writer is invalid from construction.
    WorkRowWriter w(QStringLiteral("yok"));
    QVERIFY(!w.isValid());
    QVERIFY(w.error().contains(QStringLiteral("yok")));
    // set still chains on an invalid writer, but append refuses to write and returns false.
    QVERIFY(!w.set("A", QStringLiteral("x")).append());
}

VR_TEST(TestRowWriters)
#include "tst_RowWriters.moc"
