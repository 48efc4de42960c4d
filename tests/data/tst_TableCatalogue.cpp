/*
 * Checks the per-company naming of table files, the layout of the template database that new
 * companies are built from, and the name check against the table catalogue. Each data-driven slot
 * pairs a _data method that adds rows with a method that fetches them by column name, so every row
 * runs as its own case. Template checks open the template file under a separate named connection
 * through TemplateFile, which closes it when the test ends. Company checks go through TestCompany
 * or TestProgramDir and the default connection.
 */
#include "data/CompanyFiles.h"
#include "data/TableCatalogue.h"
#include "platform/sqlite/Database.h"
#include "support/TestCompany.h"
#include "support/TestProgramDir.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

class TestTableCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void perCompanyFileName_data();
    void perCompanyFileName();
    void companyFilesMatchTheSuffixLiterally_data();
    void companyFilesMatchTheSuffixLiterally();
    void templateTableSet();
    void templateColumnsAsWrittenOut_data();
    void templateColumnsAsWrittenOut();
    void companyListColumns();
    void namesCheckedAgainstTheCatalogue_data();
    void namesCheckedAgainstTheCatalogue();
    void companyTablesAcceptRowsInStoredOrder();
    void templateIsNotRecreatedWhenPresent();
};

void TestTableCatalogue::perCompanyFileName_data()
{
    // Each row gives a template file name and a company code. The code is inserted as "_code" just
    // before the first dot, so the extension and anything after it stay intact.
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("table file") << "anastokgirisi.DB"
                                << "5"
                                << "anastokgirisi_5.DB";
    QTest::newRow("index file") << "anastokgirisi.PX"
                                << "5"
                                << "anastokgirisi_5.PX";
    // Only the first dot counts: "stok.hareket.X01" with code 12 becomes "stok" + "_12" +
    // ".hareket.X01".
    QTest::newRow("split at first dot") << "stok.hareket.X01"
                                        << "12"
                                        << "stok_12.hareket.X01";
    // With no dot the insertion point is position zero, so the suffix lands in front of the whole
    // name.
    QTest::newRow("no dot") << "kasa"
                            << "7"
                            << "_7kasa";
    // The largest 32-bit signed value as a code shows that long codes are inserted verbatim, not
    // reformatted.
    QTest::newRow("sqlite template") << "sirket.db"
                                     << "2147483647"
                                     << "sirket_2147483647.db";
}

void TestTableCatalogue::perCompanyFileName()
{
    QFETCH(QString, templateName);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(CompanyFiles::perCompanyFileName(templateName, code), expected);
}

void TestTableCatalogue::companyFilesMatchTheSuffixLiterally_data()
{
    // The directory built below holds three files of company 7, one of company 17, the company
    // list file, and a name ending in "_7" with no dot after it. The expected lists are compared
    // in order, so results come back sorted by name.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one company") << "7"
                                 << QStringList({QStringLiteral("anastokgirisi_7.PX"), QStringLiteral("sirket_7.db"),
                                                 QStringLiteral("sirket_7.db-wal")});
    // Code 17 does not pick up company 7's files, and code 7 skips "sirket_17.db", so a code must
    // match in full.
    QTest::newRow("longer code is another company") << "17" << QStringList({QStringLiteral("sirket_17.db")});
    // Wildcard characters are taken as plain text, so "*" and "?" match no file.
    QTest::newRow("wildcard in a code matches nothing") << "*" << QStringList();
    QTest::newRow("question mark too") << "?" << QStringList();
    // An empty code yields an empty list.
    QTest::newRow("empty code") << "" << QStringList();
}

void TestTableCatalogue::companyFilesMatchTheSuffixLiterally()
{
    QFETCH(QString, code);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    for (const char *name :
         {"sirket_7.db", "sirket_7.db-wal", "anastokgirisi_7.PX", "sirket_17.db", "kblg.db", "not_7"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QStringList names;
    for (const QString &path : CompanyFiles::companyFiles(dir.path(), code))
        names << QFileInfo(path).fileName();
    QCOMPARE(names, expected);
}

namespace {

// "NAME TYPE" of every column of a table, in stored order.
QStringList columnsOf(QSqlDatabase db, const QString &table)
{
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        return {QStringLiteral("error: ") + q.lastError().text()};
    while (q.next())
        out << q.value(1).toString() + u' ' + q.value(2).toString();
    return out;
}

QStringList split(const char *columns)
{
    // Lets each long expected column list be written as one literal. Entries are separated by
    // comma and space, so no expected entry may itself contain ", ".
    return QString::fromLatin1(columns).split(QStringLiteral(", "));
}

// Holds the template file open under its own connection for one test.
struct TemplateFile
{
    // The connection is closed in the destructor body, which runs before this member is destroyed,
    // so the file is never removed while still open.
    TestProgramDir dir;
    bool open()
    {
        QString error;
        // The named "check" connection keeps the template apart from the default connection. Only
        // the returned flag is used; the error text is ignored.
        return Database::open(dir.file(QStringLiteral("KaynakVeri/sirket.db")), &error, QStringLiteral("check"));
    }
    QSqlDatabase db() const { return Database::connection(QStringLiteral("check")); }
    ~TemplateFile() { Database::close(QStringLiteral("check")); }
};

} // namespace

void TestTableCatalogue::templateTableSet()
{
    TemplateFile file;
    QVERIFY(file.open());
    QStringList tables;
    {
        QSqlQuery q(file.db());
        // Internal tables whose names start with "sqlite" are left out. NOCASE ordering sorts
        // mixed-case names by letters alone, for example "Kasam" before "kdvoran" and
        // "ref_museri_senet" before "ref_Notlar", which is the order of the expected list.
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                      "ORDER BY name COLLATE NOCASE")));
        while (q.next())
            tables << q.value(0).toString();
    }
    // The company list table kblg is not in the template; its layout is checked in
    // companyListColumns.
    QCOMPARE(tables,
             split("Adresler, anastokgirisi, birimtanimlari, devirtarih, firmablg, gruplar, Kasam, kdvoran, "
                   "Notlar, Para_Kuru, ref_anastokgirisi, ref_firma_cek, ref_kasam, ref_museri_cek, "
                   "ref_museri_senet, ref_Notlar, ref_stokhareketi, Satici_detay, satilan_urunler, siniflar, "
                   "stokhareketi"));
}

void TestTableCatalogue::templateColumnsAsWrittenOut_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // Rows are inserted without a column list, so order, names and widths are all binding.
    QTest::newRow("anastokgirisi")
        << "anastokgirisi"
        << split("OTOSN REAL, STOK_KODU CHAR(22), CINSI CHAR(75), BIRIMI CHAR(7), SINIFI CHAR(10), GRUBU CHAR(15), "
                 "ACIKLAMA1 CHAR(40), ACIKLAMA2 CHAR(40), ACIKLAMA3 CHAR(40), FIYAT1 REAL, FIYAT2 REAL, FIYAT3 REAL, "
                 "FIYAT4 REAL, KRITIK REAL, KDV REAL, ISKONTO REAL, RESADI CHAR(255), OZELKOD1 CHAR(22), "
                 "OZELKOD2 CHAR(22), YILB_MIK REAL, YILB_TUT REAL, RAFNO CHAR(20), GOZNO CHAR(20), BARKODNO CHAR(25), "
                 "KYTR DATE");
    QTest::newRow("stokhareketi")
        << "stokhareketi"
        << split("GIZLI_NO REAL, STOK_KODU CHAR(22), CINSI CHAR(75), TARIHI DATE, ISLEMYAPILAN CHAR(40), "
                 "ACIKLAMA1 CHAR(40), EVRAKNO CHAR(15), GIREN REAL, CIKAN REAL, FIYAT REAL, TUTAR REAL, ISKONTO REAL, "
                 "KDV REAL, ISLEMCINSI CHAR(10), OZELNO CHAR(6), ISK_TUT REAL, KDV_TUT REAL, KAYNAK CHAR(20), "
                 "KOD1 CHAR(20), KOD2 REAL, NORMAL_DEGIL BOOLEAN, BIRIMI CHAR(10), USATIS_SATIR_ID REAL");
    QTest::newRow("Notlar") << "Notlar"
                            << split("SN REAL, TARIH DATE, UDAY INTEGER, UMON INTEGER, UYEA INTEGER, "
                                     "ACIKLAMA CHAR(240), DURUM BOOLEAN");
    QTest::newRow("Adresler")
        << "Adresler"
        << split("SN INTEGER, ADI_SOYADI CHAR(40), UNVANI CHAR(30), VD CHAR(35), VNO CHAR(35), EVADRESI CHAR(150), "
                 "ISADRESI CHAR(150), EVTELEFONU CHAR(15), ISTELEFONU CHAR(15), CEPTELEFONU CHAR(15), EMAIL CHAR(25), "
                 "ACIKLAMALAR CHAR(240), RESADI CHAR(40), WWW CHAR(35), FAKS CHAR(15)");
    QTest::newRow("firmablg")
        << "firmablg"
        << split("YETKILI_ADI_SOYADI CHAR(40), UNVANI CHAR(40), FIRMA_ADI CHAR(150), FIRMAADRESI CHAR(100), "
                 "FIRMAADRESI2 CHAR(100), FIRMA_TEL1 CHAR(20), FIRMA_TEL2 CHAR(20), FIRMA_TEL3 CHAR(20), "
                 "FAX1 CHAR(20), FAX2 CHAR(20)");
    QTest::newRow("Para_Kuru") << "Para_Kuru" << split("KAYIT_TARIHI DATE, USD REAL, EURO REAL");
    QTest::newRow("birimtanimlari") << "birimtanimlari" << split("BIRIMADI CHAR(10)");
    QTest::newRow("siniflar") << "siniflar" << split("SINIF CHAR(10)");
    QTest::newRow("gruplar") << "gruplar" << split("GRUP_ADI CHAR(15)");
    QTest::newRow("kdvoran") << "kdvoran" << split("KDV_ORANI REAL");
    QTest::newRow("devirtarih") << "devirtarih" << split("HAREKET_DEVRI DATE, YILLIK_DEVIR DATE");
    // The seven counter tables share one shape, a single REC_ID REAL column, so their rows are
    // added in a loop.
    for (const char *counter : {"ref_anastokgirisi", "ref_stokhareketi", "ref_Notlar", "ref_kasam", "ref_museri_cek",
                                "ref_firma_cek", "ref_museri_senet"})
        QTest::newRow(counter) << QString::fromLatin1(counter) << split("REC_ID REAL");
}

void TestTableCatalogue::templateColumnsAsWrittenOut()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TemplateFile file;
    QVERIFY(file.open());
    // Comparing whole lists checks the count, order, names and declared types of the columns at
    // once.
    QCOMPARE(columnsOf(file.db(), table), columns);
}

void TestTableCatalogue::companyListColumns()
{
    TestProgramDir dir;
    // After openCompanyList, the default connection reaches the company list table kblg.
    QVERIFY(dir.openCompanyList());
    QCOMPARE(columnsOf(Database::connection(), QStringLiteral("kblg")),
             split("KOD CHAR(10), AD CHAR(30), SIFRE CHAR(50), SIFRE2 CHAR(50), GSORU CHAR(50), S_SOR BOOLEAN, "
                   "SGRS TIMESTAMP"));
}

void TestTableCatalogue::namesCheckedAgainstTheCatalogue_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("error"); // empty when the names pass
    QTest::newRow("table alone") << "anastokgirisi" << QStringList() << "";
    QTest::newRow("columns") << "stokhareketi"
                             << QStringList({QStringLiteral("GIZLI_NO"), QStringLiteral("NORMAL_DEGIL")}) << "";
    // Table and column names match regardless of case, so "AnaStokgirisi" and "stok_kodu" both
    // pass.
    QTest::newRow("any case") << "AnaStokgirisi" << QStringList({QStringLiteral("stok_kodu")}) << "";
    QTest::newRow("counter") << "ref_Notlar" << QStringList({QStringLiteral("REC_ID")}) << "";
    QTest::newRow("unknown table") << "yok" << QStringList() << "no such table in the table catalogue: yok";
    // Only company tables are in the catalogue, so the company list table is rejected like any
    // unknown name.
    QTest::newRow("company list is not a company table")
        << "kblg" << QStringList() << "no such table in the table catalogue: kblg";
    QTest::newRow("column of another table") << "anastokgirisi" << QStringList({QStringLiteral("GIZLI_NO")})
                                             << "no such column in the table catalogue: anastokgirisi.GIZLI_NO";
    // Each column is looked up as a whole name. OTOSN passes, and the message names the first
    // entry that is not exactly a catalogue column.
    QTest::newRow("expression for a column")
        << "anastokgirisi" << QStringList({QStringLiteral("OTOSN"), QStringLiteral("OTOSN OR 1=1")})
        << "no such column in the table catalogue: anastokgirisi.OTOSN OR 1=1";
    QTest::newRow("statement in a table name") << "anastokgirisi_7; DROP TABLE x" << QStringList()
                                               << "no such table in the table catalogue: anastokgirisi_7; DROP TABLE x";
    // A list holding one empty string is not the same as no columns. The empty name fails, so the
    // message ends right after the dot.
    QTest::newRow("empty column") << "kdvoran" << QStringList(QString())
                                  << "no such column in the table catalogue: kdvoran.";
}

void TestTableCatalogue::namesCheckedAgainstTheCatalogue()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QString, error);
    // The sentinel shows that checkNames writes the message only on failure and leaves it
    // untouched when the names pass.
    QString message = QStringLiteral("unchanged");
    QCOMPARE(TableCatalogue::checkNames(table, columns, &message), error.isEmpty());
    QCOMPARE(message, error.isEmpty() ? QStringLiteral("unchanged") : error);
}

void TestTableCatalogue::companyTablesAcceptRowsInStoredOrder()
{
    TestCompany company;
    QVERIFY(company.ready);
    QSqlQuery q(Database::connection());
    // With no column list, the 25 values must line up with the 25 columns of anastokgirisi in
    // stored order. A reordered or missing column in the per-company copy makes the insert fail,
    // and the SQLite text is shown.
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO anastokgirisi_7 VALUES(1,'A1','Vida','ADET','S','G','','','',"
                                   "1.5,2,3,4,10,18,0,'','','',10,15,'R1','G1','8690000000001','2018-03-05')")),
             qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("SELECT CINSI, FIYAT1, KYTR FROM anastokgirisi_7 WHERE STOK_KODU='A1'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Vida"));
    // FIYAT1 is the tenth column and 1.5 the tenth value, so reading 1.5 back confirms the values
    // landed in order.
    QCOMPARE(q.value(1).toDouble(), 1.5);
    QCOMPARE(q.value(2).toString(), QStringLiteral("2018-03-05"));
}

void TestTableCatalogue::templateIsNotRecreatedWhenPresent()
{
    TestProgramDir dir;
    const QString file = dir.file(QStringLiteral("KaynakVeri/sirket.db"));
    // The modification time is taken before the call, so any rewrite of the existing file by
    // ensureTemplateSet would change it.
    const QDateTime before = QFileInfo(file).lastModified();
    QString error;
    QVERIFY(TableCatalogue::ensureTemplateSet(dir.file(QStringLiteral("KaynakVeri")), &error));
    QCOMPARE(QFileInfo(file).lastModified(), before);
}

VR_TEST(TestTableCatalogue)
#include "tst_TableCatalogue.moc"
