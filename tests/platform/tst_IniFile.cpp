/*
 * Exercises IniFile against a fixture rewritten before every test: a code page 1254 file with CRLF
 * line ends, a comment, two sections and values that stress trimming, quoting, numbers and dates.
 * Reads are checked for case-insensitive lookup of sections and keys and for falling back to the
 * caller's default. Writes are compared byte for byte with the fixture after only the expected
 * change is applied. Further cases cover missing, unreadable and binary files, UTF-8 files with a
 * byte order mark, and names or values holding line breaks or characters that could not be read
 * back, which must neither split a line nor alter the file.
 */
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1254.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array when the file cannot be opened, so a comparison against expected bytes
// fails instead of stopping the run.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates and replaces the file. A failed open is recorded as a test failure through QVERIFY,
// which returns only from this helper.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The fixture holds a comment line, a padded value, a non-number, a hex number, a quoted path, a
// valid and an invalid date, a blank line between sections, and a key and value with Turkish
// letters. The "interface" value holds a backslash followed by r, not a carriage return, so it
// stays on one line.
const QByteArray kSample = Cp1254::encode(QStringLiteral("; açıklama satırı\r\n"
                                                         "[AYARLAR]\r\n"
                                                         "OTOYEDEK=0\r\n"
                                                         "yedek_gun = 12 \r\n"
                                                         "Bozuk=abc\r\n"
                                                         "Onaltilik=$1F\r\n"
                                                         "Tirnakli=\"C:\\DE5 Yedek\\\"\r\n"
                                                         "SONYEDEKLEME=05.03.2018\r\n"
                                                         "YanlisTarih=32.13.2018\r\n"
                                                         "\r\n"
                                                         "[KLST_C]\r\n"
                                                         "interface=interface\\r2.jpg\r\n"
                                                         "Şirket=Öz Çağ\r\n"));

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void reads_data();
    void reads();
    void readsBooleans_data();
    void readsBooleans();
    void readsDates();
    void missingOrUnreadableFileGivesDefaults_data();
    void missingOrUnreadableFileGivesDefaults();
    void writeReplacesKeyAndKeepsEverythingElse();
    void writeAddsKeyToExistingSectionIgnoringCase();
    void writeAddsNewSection();
    void writeKeepsUnixLineEndsAndUtf8Bom();
    void writeCreatesMissingFile();
    void neverOverwritesAFileItCannotRead();
    void writtenTextsStayOnTheirLine_data();
    void writtenTextsStayOnTheirLine();
    void namesThatCannotReadBackAreRefused_data();
    void namesThatCannotReadBackAreRefused();
    void sectionListing();

private:
    // One temporary directory serves every test and row, and it lives as long as the test object.
    QTemporaryDir m_dir;
    QString m_path;
};

// Qt calls init before each test function and before each data row, so every case starts from the
// unmodified fixture and writes cannot leak between rows.
void TestIniFile::init()
{
    m_path = m_dir.filePath(QStringLiteral("Ayarlar.ini"));
    writeBytes(m_path, kSample);
}

// "varsayılan" is the default passed to readString, so a row that expects it is one where the
// entry must not be found. The comment row shows that a ';' line is never taken as a key, even
// when it is asked for by its full text.
void TestIniFile::reads_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "AYARLAR"
                           << "OTOYEDEK"
                           << "0";
    QTest::newRow("section case") << "ayarlar"
                                  << "OTOYEDEK"
                                  << "0";
    QTest::newRow("key case") << "AYARLAR"
                              << "otoyedek"
                              << "0";
    QTest::newRow("blanks trimmed") << "AYARLAR"
                                    << "yedek_gun"
                                    << "12";
    // In the fixture the value is wrapped in double quotes and ends in a backslash. Only the outer
    // quotes are removed, and the trailing backslash stays.
    QTest::newRow("quotes removed") << "AYARLAR"
                                    << "Tirnakli"
                                    << "C:\\DE5 Yedek\\";
    // Both the key and the value contain Turkish letters, so a match shows that the file was
    // decoded with Cp1254.
    QTest::newRow("code page 1254") << "KLST_C"
                                    << "Şirket"
                                    << "Öz Çağ";
    QTest::newRow("missing key") << "AYARLAR"
                                 << "YOK"
                                 << "varsayılan";
    QTest::newRow("missing section") << "YOK"
                                     << "OTOYEDEK"
                                     << "varsayılan";
    QTest::newRow("comment is no key") << "AYARLAR"
                                       << "; açıklama satırı"
                                       << "varsayılan";
}

void TestIniFile::reads()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(IniFile(m_path).readString(section, key, QStringLiteral("varsayılan")), expected);
}

// readBool and readInteger read the same entries. A 0 is false and any other number is true, "$1F"
// reads as hex 31, and text that is not a number gives back the default for both, which is -7 for
// the integer.
void TestIniFile::readsBooleans_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("expectedInt");
    QTest::newRow("zero") << "OTOYEDEK" << true << false << 0;
    QTest::newRow("twelve is true") << "yedek_gun" << false << true << 12;
    QTest::newRow("hex") << "Onaltilik" << false << true << 31;
    QTest::newRow("not a number, default true") << "Bozuk" << true << true << -7;
    QTest::newRow("not a number, default false") << "Bozuk" << false << false << -7;
    QTest::newRow("missing") << "YOK" << true << true << -7;
}

void TestIniFile::readsBooleans()
{
    QFETCH(QString, key);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    QFETCH(int, expectedInt);
    const IniFile ini(m_path);
    QCOMPARE(ini.readBool(QStringLiteral("AYARLAR"), key, def), expected);
    QCOMPARE(ini.readInteger(QStringLiteral("AYARLAR"), key, -7), expectedInt);
}

// Dates are day.month.year. 32.13.2018 names no such day or month and reads as an invalid date,
// and a value that is not a date returns the default given.
void TestIniFile::readsDates()
{
    const IniFile ini(m_path);
    QCOMPARE(ini.readDate(QStringLiteral("AYARLAR"), QStringLiteral("SONYEDEKLEME")), QDate(2018, 3, 5));
    QVERIFY(!ini.readDate(QStringLiteral("AYARLAR"), QStringLiteral("YanlisTarih")).isValid());
    QCOMPARE(ini.readDate(QStringLiteral("AYARLAR"), QStringLiteral("Bozuk"), QDate(2020, 1, 1)), QDate(2020, 1, 1));
}

void TestIniFile::missingOrUnreadableFileGivesDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a directory") << "directory";
    QTest::newRow("binary garbage") << "garbage";
    QTest::newRow("empty") << "empty";
}

// Each kind gets its own path, and "missing" creates nothing there. A directory, binary bytes and
// an empty file must all act as a file with no sections, so every read returns its default.
void TestIniFile::missingOrUnreadableFileGivesDefaults()
{
    QFETCH(QString, kind);
    const QString path = m_dir.filePath(kind + QStringLiteral(".ini"));
    if (kind == u"directory")
        QVERIFY(QDir().mkpath(path));
    else if (kind == u"garbage")
        writeBytes(path, QByteArray("\x00\xff[\x01=\x02\r\n\x00", 9) + QByteArray(4096, '\xfe'));
    else if (kind == u"empty")
        writeBytes(path, {});
    const IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral("AYARLAR"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(ini.readInteger(QStringLiteral("AYARLAR"), QStringLiteral("x"), 7), 7);
    QCOMPARE(ini.readBool(QStringLiteral("AYARLAR"), QStringLiteral("x"), true), true);
    QVERIFY(!ini.sectionExists(QStringLiteral("AYARLAR")));
}

// writeBool stores true as 1. The names are passed in lowercase, yet the expected bytes keep the
// key's original case on the rewritten line, along with the comment, the blank line and the CRLF
// endings.
void TestIniFile::writeReplacesKeyAndKeepsEverythingElse()
{
    IniFile ini(m_path);
    QVERIFY(ini.writeBool(QStringLiteral("ayarlar"), QStringLiteral("otoyedek"), true));
    QByteArray expected = kSample;
    expected.replace("OTOYEDEK=0", "OTOYEDEK=1");
    QCOMPARE(readAll(m_path), expected);
}

// The new key goes right after the section's last entry, before the blank line that precedes
// [KLST_C], and its value is encoded in code page 1254. It then reads back through the same object
// under a different name case.
void TestIniFile::writeAddsKeyToExistingSectionIgnoringCase()
{
    IniFile ini(m_path);
    QVERIFY(ini.writeString(QStringLiteral("ayarlar"), QStringLiteral("YeniAnahtar"), QStringLiteral("ğüşıöç")));
    QByteArray expected = kSample;
    expected.replace("YanlisTarih=32.13.2018\r\n",
                     QByteArray(QByteArray("YanlisTarih=32.13.2018\r\n")
                                + Cp1254::encode(QStringLiteral("YeniAnahtar=ğüşıöç\r\n"))));
    QCOMPARE(readAll(m_path), expected);
    QCOMPARE(ini.readString(QStringLiteral("AYARLAR"), QStringLiteral("yenianahtar")), QStringLiteral("ğüşıöç"));
}

// A section not in the file is appended at the end. The fixture already ends in CRLF, so the added
// CRLF leaves one blank line before [Coolbar], and 9 is written as plain digits.
void TestIniFile::writeAddsNewSection()
{
    IniFile ini(m_path);
    QVERIFY(ini.writeInteger(QStringLiteral("Coolbar"), QStringLiteral("size"), 9));
    QCOMPARE(readAll(m_path), QByteArray(kSample + "\r\n[Coolbar]\r\nsize=9\r\n"));
}

// The byte order mark makes the file read as UTF-8, so the two bytes after "k=" read as ç. The
// rewrite keeps the mark, the UTF-8 encoding and the bare LF endings rather than switching to code
// page 1254 and CRLF.
void TestIniFile::writeKeepsUnixLineEndsAndUtf8Bom()
{
    writeBytes(m_path, "\xEF\xBB\xBF[A]\nk=\xC3\xA7\n");
    IniFile ini(m_path);
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("ç"));
    QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("ş")));
    QCOMPARE(readAll(m_path), QByteArray("\xEF\xBB\xBF[A]\nk=\xC5\x9F\n"));
}

// With no file present, a write creates one with CRLF endings and code page 1254 text, where Ğ is
// the single byte 0xD0.
void TestIniFile::writeCreatesMissingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("yeni.ini"));
    IniFile ini(path);
    QVERIFY(ini.writeString(QStringLiteral("KLST_C"), QStringLiteral("pzemin"), QStringLiteral("Ğ")));
    QCOMPARE(readAll(path), QByteArray("[KLST_C]\r\npzemin=\xD0\r\n"));
}

// The path is a directory and cannot be read. The write must report failure and leave the
// directory in place rather than replace it with a file.
void TestIniFile::neverOverwritesAFileItCannotRead()
{
    const QString path = m_dir.filePath(QStringLiteral("klasor.ini"));
    QVERIFY(QDir().mkpath(path));
    IniFile ini(path);
    QVERIFY(!ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    QVERIFY(QFileInfo(path).isDir());
}

// readSection lists key names in file order and in their written case, even though the section is
// asked for in lowercase, and valueExists also ignores case. Erasing one section leaves the other
// readable.
void TestIniFile::sectionListing()
{
    const IniFile ini(m_path);
    QCOMPARE(ini.readSection(QStringLiteral("klst_c")),
             QStringList({QStringLiteral("interface"), QStringLiteral("Şirket")}));
    QVERIFY(ini.valueExists(QStringLiteral("KLST_C"), QStringLiteral("INTERFACE")));
    IniFile writable(m_path);
    QVERIFY(writable.eraseSection(QStringLiteral("KLST_C")));
    QVERIFY(!writable.sectionExists(QStringLiteral("KLST_C")));
    QCOMPARE(writable.readString(QStringLiteral("AYARLAR"), QStringLiteral("OTOYEDEK")), QStringLiteral("0"));
}

// Each row sends a section, key or value holding CR, LF or NUL. readBack and the read names show
// that each such character becomes one space, so the text lands on one line and no [Evil] section
// appears.
void TestIniFile::writtenTextsStayOnTheirLine_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    // Where the value reads back from: the names as written, on one line.
    QTest::addColumn<QString>("readSection");
    QTest::addColumn<QString>("readKey");
    QTest::newRow("value with CR LF") << "A"
                                      << "k"
                                      << "x\r\n[Evil]\r\nk=v"
                                      << "x [Evil] k=v"
                                      << "A"
                                      << "k";
    QTest::newRow("value with LF only") << "A"
                                        << "k"
                                        << "x\n[Evil]\nk=v"
                                        << "x [Evil] k=v"
                                        << "A"
                                        << "k";
    QTest::newRow("value with CR only") << "A"
                                        << "k"
                                        << "x\r[Evil]\rk=v"
                                        << "x [Evil] k=v"
                                        << "A"
                                        << "k";
    QTest::newRow("value with NUL") << "A"
                                    << "k" << (QStringLiteral("x") + QChar(0) + QStringLiteral("y")) << "x y"
                                    << "A"
                                    << "k";
    QTest::newRow("key with CR LF") << "A"
                                    << "k\r\n[Evil]\r\nz"
                                    << "v"
                                    << "v"
                                    << "A"
                                    << "k [Evil] z";
    QTest::newRow("section with CR LF") << "A\r\n[Evil"
                                        << "k"
                                        << "v"
                                        << "v"
                                        << "A [Evil"
                                        << "k";
}

void TestIniFile::writtenTextsStayOnTheirLine()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    QFETCH(QString, readSection);
    QFETCH(QString, readKey);
    for (int pass = 0; pass < 2; ++pass) { // a new section, then the key replaced in place
        // The fixture is restored only between rows. The second pass therefore finds the section
        // written by the first and must replace the key in place rather than append another line.
        IniFile ini(m_path);
        QVERIFY(ini.writeString(section, key, value));
        QVERIFY(!ini.sectionExists(QStringLiteral("Evil")));
        // Splitting on CRLF and taking the last line with '=' gives the entry just written. A bare
        // CR or LF left inside it would show up in that line.
        const QString line =
            Cp1254::decode(readAll(m_path)).split(QStringLiteral("\r\n")).filter(QStringLiteral("=")).last();
        QVERIFY2(!line.contains(u'\r') && !line.contains(u'\n'), qPrintable(line));
        QCOMPARE(ini.readString(readSection, readKey), readBack);
        QCOMPARE(ini.readSection(QStringLiteral("AYARLAR")).size(), 7); // the sample is untouched
    }
}

// Written as they are, these names would read back differently or not at all. An '=' would split
// the key, a leading '[' or ';' would turn the line into a section header or a comment, a blank
// key trims to nothing, and a ']' would end the section header early.
void TestIniFile::namesThatCannotReadBackAreRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("key holding =") << "A"
                                   << "a=b";
    QTest::newRow("key like a section") << "A"
                                        << "[Evil]";
    QTest::newRow("key like a comment") << "A"
                                        << ";k";
    QTest::newRow("empty key") << "A"
                               << " ";
    QTest::newRow("section holding ]") << "A]x"
                                       << "k";
    QTest::newRow("section breaking its line") << "A]\r\n[Evil]"
                                               << "k";
}

// The write must be refused, and the file must stay byte for byte equal to the fixture.
void TestIniFile::namesThatCannotReadBackAreRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    IniFile ini(m_path);
    QVERIFY(!ini.writeString(section, key, QStringLiteral("v")));
    QCOMPARE(readAll(m_path), kSample);
}

VR_TEST(TestIniFile)
#include "tst_IniFile.moc"
