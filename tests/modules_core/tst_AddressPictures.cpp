/*
 * Tests for the address picture helpers and the address reports. AddressPictures turns a capture
 * time, a record number and a chosen file into a stored name, joins stored names onto the picture
 * folder, checks a candidate file and reads it, with each case driven by data rows. AddressReports
 * gives a layout for each report kind and renders lists of AddressRecord into a Report::PageModel,
 * whose pages, cells, texts and picture slots the tests inspect.
 */
#include "modules/core/AddressPictures.h"
#include "modules/core/AddressReports.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using AddressPictures::Check;
// Registered so Check values can pass through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(AddressPictures::Check)

class TestAddressPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesFollowTheDateAndNumber_data();
    void namesFollowTheDateAndNumber();
    void storedNamesStayInTheFolder_data();
    void storedNamesStayInTheFolder();
    void filesAreCheckedBeforeTheyAreTakenIn_data();
    void filesAreCheckedBeforeTheyAreTakenIn();
    void largePicturesAreReadSmall();
    void listReportsCarryTheirColumns_data();
    void listReportsCarryTheirColumns();
    void detailedBlockPerAddress();
};

void TestAddressPictures::namesFollowTheDateAndNumber_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("sn");
    QTest::addColumn<QString>("name");
    // The name is built from the day, hour, minute, second and three-digit millisecond of the
    // time, then the number, then the chosen file's extension as typed. So 3 December at
    // 07:08:09.042 with number 5 gives 03 07 08 09 042 5.JPG; the month and year are not in it.
    QTest::newRow("jpeg") << "/x/Foto.JPG" << 5 << "03 07 08 09 042 5.JPG";
    QTest::newRow("no extension") << "/x/foto" << 12 << "03 07 08 09 042 12";
    QTest::newRow("Turkish file name") << "/x/Şükrü.jpeg" << 7 << "03 07 08 09 042 7.jpeg";
    // 16 + 6 characters leave 18 of RESADI's 40 for the extension.
    QTest::newRow("extension cut to fit")
        << "/x/a." + QString(40, u'e') << 123456 << "03 07 08 09 042 123456." + QString(17, u'e');
}

void TestAddressPictures::namesFollowTheDateAndNumber()
{
    QFETCH(QString, chosen);
    QFETCH(int, sn);
    QFETCH(QString, name);
    const QDateTime at(QDate(2026, 12, 3), QTime(7, 8, 9, 42));
    QCOMPARE(AddressPictures::fileName(at, sn, chosen), name);
    // Every expected name, the shortened one included, must fit within 40 characters.
    QVERIFY(name.size() <= 40);
}

void TestAddressPictures::storedNamesStayInTheFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("path");
    // Only the plain name is joined onto the folder. Every other row expects an empty path: an
    // empty name, names with .. or a backslash, and an absolute path.
    QTest::newRow("plain") << "01 02 03 04 005 6.jpg"
                           << "/p/01 02 03 04 005 6.jpg";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("up and out") << "../../Ayarlar.ini"
                                << "";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "";
    QTest::newRow("backslash") << "..\\x.jpg"
                               << "";
    QTest::newRow("dot dot") << ".."
                             << "";
}

void TestAddressPictures::storedNamesStayInTheFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, path);
    QCOMPARE(AddressPictures::path(QStringLiteral("/p/"), stored), path);
}

void TestAddressPictures::filesAreCheckedBeforeTheyAreTakenIn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Check>("expected");
    QTest::newRow("jpeg") << "jpeg" << Check::Ok;
    QTest::newRow("bmp") << "bmp" << Check::Ok;
    QTest::newRow("missing") << "missing" << Check::Missing;
    QTest::newRow("a folder") << "folder" << Check::Missing;
    QTest::newRow("empty file") << "empty" << Check::NotPicture;
    QTest::newRow("text") << "text" << Check::NotPicture;
    QTest::newRow("64 million pixels") << "pixels" << Check::TooLarge;
    QTest::newRow("over 30 MB") << "bytes" << Check::TooLarge;
}

void TestAddressPictures::filesAreCheckedBeforeTheyAreTakenIn()
{
    QFETCH(QString, kind);
    QFETCH(Check, expected);
    QTemporaryDir dir;
    // The file has no extension, so each expected result has to come from the file's content, not
    // from its name.
    QString file = dir.filePath(QStringLiteral("resim"));
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::green);
    if (kind == QLatin1String("jpeg")) {
        small.save(file, "JPG");
    } else if (kind == QLatin1String("bmp")) {
        small.save(file, "BMP");
    } else if (kind == QLatin1String("folder")) {
        // Pointing at the directory itself checks that a folder counts as Missing rather than as a
        // picture that cannot be read.
        file = dir.path();
    } else if (kind == QLatin1String("empty") || kind == QLatin1String("text") || kind == QLatin1String("bytes")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            f.write("Ad Soyad;Telefon\n");
        if (kind == QLatin1String("bytes"))
            QVERIFY(f.resize(AddressPictures::kMaxFileBytes + 1));
    } else if (kind == QLatin1String("pixels")) {
        // One bit per pixel keeps 8000 × 8000 = 64 million pixels at about 8 MB in memory. The
        // uniform fill saves as a small PNG, so only the pixel count can make the file TooLarge.
        QImage many(8000, 8000, QImage::Format_Mono);
        many.fill(0);
        QVERIFY(many.save(file, "PNG"));
    }
    QCOMPARE(AddressPictures::check(file), expected);
    // read must return a null image exactly when check reports anything other than Ok.
    QCOMPARE(AddressPictures::read(file).isNull(), expected != Check::Ok);
    // Whatever the reason, the failure message begins with the file path followed by CR LF.
    if (expected != Check::Ok)
        QVERIFY(AddressPictures::checkMessage(expected, file).startsWith(file + QStringLiteral("\r\n")));
}

void TestAddressPictures::largePicturesAreReadSmall()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("buyuk.jpg"));
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    QVERIFY(big.save(file, "JPG"));
    QCOMPARE(AddressPictures::check(file), Check::Ok);
    const QImage read = AddressPictures::read(file);
    // A 4000 × 3000 picture passes the check but is read scaled down to 2048 × 1536, keeping its
    // 4:3 ratio.
    QCOMPARE(read.size(), QSize(2048, 1536));
}

void TestAddressPictures::listReportsCarryTheirColumns_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("second");
    using AddressReports::Kind;
    QTest::newRow("phones") << int(Kind::Phones)
                            << QStringList{"ADI-SOYADI", "İŞ TELEFONU", "EV TELEFONU", "CEP TELEFONU", "FAKS"}
                            << "0212 2";
    QTest::newRow("mail and web") << int(Kind::MailWeb) << QStringList{"ADI-SOYADI", "@ Posta", "www."} << "a@b.com";
    QTest::newRow("tax") << int(Kind::Tax) << QStringList{"ADI-SOYADI", "Vergi Dairesi", "Vergi Numarası"} << "Fatih";
}

void TestAddressPictures::listReportsCarryTheirColumns()
{
    QFETCH(int, kind);
    QFETCH(QStringList, captions);
    QFETCH(QString, second);
    AddressRecord r;
    r.SN = 1;
    // Fields are set by column name. Besides the name, only the fields that one of the three kinds
    // shows as its second column are filled.
    r.setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("Çağrı O'Brien"));
    r.setValue(QStringLiteral("ISTELEFONU"), QStringLiteral("0212 2"));
    r.setValue(QStringLiteral("EMAIL"), QStringLiteral("a@b.com"));
    r.setValue(QStringLiteral("VD"), QStringLiteral("Fatih"));
    const auto k = AddressReports::Kind(kind);
    const Report::Layout l = AddressReports::layout(k);
    QCOMPARE(l.title, QStringLiteral("ADRES RAPORU"));
    QCOMPARE(l.orientation, Report::Orientation::Portrait);
    QStringList shown;
    for (const Report::Column &c : l.columns)
        shown << c.caption;
    QCOMPARE(shown, captions);
    // The same record twice gives two rows on one page. So cells(0) holds the name twice, and
    // cells(1).value(0) is the second column of the first row: work phone, e-mail or tax office,
    // depending on the kind.
    const Report::PageModel m = AddressReports::render(k, {r, r});
    QCOMPARE(m.pageCount(), 1);
    QCOMPARE(m.pages[0].cells(0), (QStringList{"Çağrı O'Brien", "Çağrı O'Brien"}));
    QCOMPARE(m.pages[0].cells(1).value(0), second);
}

void TestAddressPictures::detailedBlockPerAddress()
{
    QList<AddressRecord> records;
    for (int i = 1; i <= 5; ++i) {
        AddressRecord r;
        r.SN = i;
        r.setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("Kişi %1").arg(i));
        // Notes of 240 characters and two-line home addresses make each block tall enough that
        // five blocks need more than one page.
        r.setValue(QStringLiteral("ACIKLAMALAR"), QString(240, u'ş'));
        r.setValue(QStringLiteral("EVADRESI"), QStringLiteral("Satır 1\nSatır 2"));
        records << r;
    }
    const Report::PageModel m = AddressReports::render(AddressReports::Kind::DetailAll, records);
    int blocks = 0;
    for (const Report::Page &p : m.pages) {
        blocks += p.rowCount;
        // Each page carries one picture slot per block.
        QCOMPARE(p.pictures.size(), p.rowCount);
        for (const Report::PagePicture &pic : p.pictures)
            QVERIFY(pic.image.isNull()); // none wanted
    }
    QCOMPARE(blocks, 5);
    QVERIFY(m.pageCount() >= 2);
    // Texts are looked up on a page by name; the notes text must be word-wrapped and carry all 240
    // characters.
    const Report::PageText *notes = m.pages[0].text(QStringLiteral("ACIKLAMALAR"));
    QVERIFY(notes && notes->wordWrap);
    QCOMPARE(notes->text, QString(240, u'ş'));
    // cVNO is a caption text on the first page.
    QCOMPARE(m.pages[0].text(QStringLiteral("cVNO"))->text, QStringLiteral("Vergi Numarası"));
}

VR_TEST(TestAddressPictures)
#include "tst_AddressPictures.moc"
