/*
 * Tests the spreadsheet reader against workbook fixtures in three formats, CSV byte strings
 * written on the spot, damaged files and randomly mutated copies. Every test opens a file through
 * Spreadsheet::open, which gives either a reader or null with a reason in the error string. It
 * then pulls rows with next() until that returns false, and checks reader->error() at the end.
 * readAll flattens each row into "kind:value" strings, so expectations are plain string lists
 * indexed by sheet row. Fixture paths are built from the VR_SPREADSHEET_FIXTURES directory macro.
 */
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "support/TestFiles.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using Spreadsheet::Cell;

namespace {

QString fixture(const QString &name)
{
    // The macro must expand to a string literal: the preprocessor joins it with "/", and the name
    // is appended after that one separator.
    return QStringLiteral(VR_SPREADSHEET_FIXTURES "/") + name;
}

// The sheet as "kind:value" per cell ("n:12.346", "t:abc", "" for empty), rows by sheet index.
QList<QStringList> readAll(const QString &path, QString *error)
{
    QList<QStringList> out;
    auto reader = Spreadsheet::open(path, error);
    if (!reader)
        return out;
    Spreadsheet::Row row;
    while (reader->next(row)) {
        // Row indices can skip rows, so empty lists pad the gap to keep out[i] equal to sheet row
        // i. For example, if rows 0 and 2 are read, out has size 3 and out[1] is empty.
        while (out.size() < row.index)
            out << QStringList();
        QStringList cells;
        // With 15 significant digits, 12.346 prints as "12.346" and 1250.5 as "1250.5". An empty
        // cell becomes an empty string, so value(n) gives QString() both for an empty cell and for
        // a column past the row's end.
        for (const Cell &c : row.cells)
            cells << (c.kind == Cell::Kind::Number     ? QStringLiteral("n:") + QString::number(c.number, 'g', 15)
                          : c.kind == Cell::Kind::Text ? QStringLiteral("t:") + c.text
                                                       : QString());
        out << cells;
    }
    *error = reader->error();
    return out;
}

} // namespace

class TestSpreadsheetReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workbooksOfEveryFormat_data();
    void workbooksOfEveryFormat();
    void csvSeparatorsAndCodePages_data();
    void csvSeparatorsAndCodePages();
    void badFilesGiveAReason_data();
    void badFilesGiveAReason();
    void repeatedOdsRowsAndColumnsCostNothing();
    void numbersShownInTextColumns_data();
    void numbersShownInTextColumns();
    void mutatedWorkbooksNeverCrash_data();
    void mutatedWorkbooksNeverCrash();
};

void TestSpreadsheetReader::workbooksOfEveryFormat_data()
{
    QTest::addColumn<QString>("file");
    // Number cells must come out as numbers (never through their shown text),
    // formulas as their value, dates as dd.mm.yyyy; text-formatted codes keep their zeros.
    for (const char *f : {"urunler.xls", "urunler.xlsx", "urunler.ods"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestSpreadsheetReader::workbooksOfEveryFormat()
{
    QFETCH(QString, file);
    QString error;
    const QList<QStringList> rows = readAll(fixture(file), &error);
    QCOMPARE(error, QString());
    // The header row plus four data rows.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0].value(0), u"t:Stok Kodu"_qs);
    QCOMPARE(rows[0].value(10), u"t:KDV"_qs);
    // The barcode is a text cell, so it must come through as text and not be turned into a number.
    QCOMPARE(rows[1].mid(0, 3), (QStringList{u"t:çay-1"_qs, u"t:8690000000017"_qs, u"t:Çay Filiz 500 g"_qs}));
    QCOMPARE(rows[1].mid(5),
             (QStringList{u"t:İçecek"_qs, u"n:12.346"_qs, u"n:1250.5"_qs, u"n:13.75"_qs, u"n:0"_qs, u"n:18"_qs}));
    QCOMPARE(rows[2].value(0), QString()); // an empty first cell
    QCOMPARE(rows[2].value(2), u"t:Boş kodlu satır"_qs);
    QCOMPARE(rows[3].value(6), u"t:abc"_qs);
    // The formula's value comes out as a number: G2 is rows[1][6] = 12.346, and doubling it gives
    // 24.692.
    QCOMPARE(rows[3].value(8), u"n:24.692"_qs); // =G2*2
    QCOMPARE(rows[3].value(9), QString());
    // The leading zeros survive only because the cell is text-formatted and read as text.
    QCOMPARE(rows[4].value(0), u"t:00123"_qs);
    QCOMPARE(rows[4].value(1), QString());
    QCOMPARE(rows[4].value(9), u"t:15.03.2024"_qs);
}

void TestSpreadsheetReader::csvSeparatorsAndCodePages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("secondRow");

    // In CSV every field stays text, so "12,5" and "1.250,50" keep their Turkish decimal and
    // thousands marks.
    const QStringList row{u"t:şeker"_qs, u"t:12,5"_qs, u"t:1.250,50"_qs};
    QTest::newRow("utf-8, semicolons") << QByteArray("Kod;F1;F2\r\n\xC5\x9F"
                                                     "eker;12,5;1.250,50\r\n")
                                       << row;
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBFKod;F1;F2\n\xC5\x9F"
                                                  "eker;12,5;1.250,50\n")
                                    << row;
    // The lone byte before "eker" is not valid UTF-8, so the expected ş can only come from
    // decoding the file as cp1254. Here the separator is a comma, and quoted fields keep their
    // inner commas.
    QTest::newRow("cp1254, commas, quoted") << QByteArray("Kod,F1,F2\r\n\xFE"
                                                          "eker,\"12,5\",\"1.250,50\"\r\n")
                                            << row;
    // Inside quotes a semicolon is data, and a doubled quote becomes one quote.
    QTest::newRow("quoted separator and quote")
        << QByteArray("Kod;F1;F2\n\"a;\"\"b\"\"\";1;2\n") << QStringList{u"t:a;\"b\""_qs, u"t:1"_qs, u"t:2"_qs};
    QTest::newRow("line break inside quotes")
        << QByteArray("Kod;Ad\n\"x\";\"iki\nsatır\"\n") << QStringList{u"t:x"_qs, u"t:iki\nsatır"_qs};
    // The last row counts even without a line break after it.
    QTest::newRow("no final newline") << QByteArray("Kod;F1\nA;1") << QStringList{u"t:A"_qs, u"t:1"_qs};
}

void TestSpreadsheetReader::csvSeparatorsAndCodePages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, secondRow);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.csv"));
    QVERIFY(writeFile(path, bytes));
    QString error;
    const QList<QStringList> rows = readAll(path, &error);
    QCOMPARE(error, QString());
    // The header plus exactly one data row.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1], secondRow);
}

void TestSpreadsheetReader::badFilesGiveAReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray xls = bytesOf(fixture(QStringLiteral("urunler.xls")));
    const QByteArray xlsx = bytesOf(fixture(QStringLiteral("urunler.xlsx")));
    const QByteArray ods = bytesOf(fixture(QStringLiteral("urunler.ods")));
    // An empty name writes no file; the test then reads yok.xls, which does not exist.
    QTest::newRow("missing") << QString() << QByteArray() << u"bulunamadı"_qs;
    QTest::newRow("empty file") << u"a.xls"_qs << QByteArray() << u"Dosya boş"_qs;
    QTest::newRow("xlsx that is not a zip") << u"a.xlsx"_qs << QByteArray("just text, no zip") << u".xlsx"_qs;
    // Only the first half of each fixture is kept.
    QTest::newRow("truncated xls") << u"a.xls"_qs << xls.left(xls.size() / 2) << u"Dosya okunamadı"_qs;
    QTest::newRow("truncated xlsx") << u"a.xlsx"_qs << xlsx.left(xlsx.size() / 2) << u".xlsx"_qs;
    QTest::newRow("truncated ods") << u"a.ods"_qs << ods.left(ods.size() / 2) << u".ods"_qs;
    QByteArray encrypted = xls;
    // A compound file whose stream is an encrypted package: a protected .xlsx.
    const QByteArray marker("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    // The UTF-16 name "Workbook" is 16 bytes, so only the first 16 bytes of the 32-byte marker fit
    // in its place. The whole marker is then appended. The marker is built with an explicit length
    // because it holds NUL bytes.
    encrypted.replace(encrypted.indexOf(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16)), 16, marker.left(16));
    encrypted.append(marker);
    QTest::newRow("password-protected") << u"a.xlsx"_qs << encrypted << u"parola"_qs;
    QTest::newRow("unknown format") << u"a.doc"_qs << QByteArray("hello") << u"tanınmadı"_qs;
    // The NUL bytes should make a file named .csv be refused as not text.
    QTest::newRow("binary named csv") << u"a.csv"_qs << QByteArray("a\0b\0c", 5) << u"metin"_qs;
}

void TestSpreadsheetReader::badFilesGiveAReason()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The "missing" row gets a path that is never written.
    const QString path = dir.filePath(name.isEmpty() ? u"yok.xls"_qs : name);
    if (!name.isEmpty())
        QVERIFY(writeFile(path, bytes));
    QString error;
    readAll(path, &error);
    // Reasons are matched as parts of the Turkish messages; on failure the actual message is
    // printed.
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestSpreadsheetReader::repeatedOdsRowsAndColumnsCostNothing()
{
    // A sheet program writes the empty rest of a sheet as one row repeated a
    // million times and a cell repeated to the last column: neither may cost a
    // pass per row or memory per cell.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.ods"));
    // The fixture is read from a temporary copy with an .ods name.
    QFile::copy(fixture(QStringLiteral("urunler.ods")), path);
    QString error;
    auto reader = Spreadsheet::open(path, &error);
    QVERIFY(reader);
    Spreadsheet::Row row;
    int n = 0;
    QElapsedTimer t;
    t.start();
    while (reader->next(row)) {
        // A cell repeated up to the last column must not push a row past kMaxColumns cells.
        QVERIFY(row.cells.size() <= Spreadsheet::kMaxColumns);
        ++n;
    }
    // Five rows, the same as readAll finds in this fixture, so the repeated empty rows at the end
    // produce no rows.
    QCOMPARE(n, 5);
    // Two seconds is far below what a pass over a million repeated rows would need.
    QVERIFY(t.elapsed() < 2000);
}

void TestSpreadsheetReader::numbersShownInTextColumns_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("shown");
    QTest::newRow("barcode") << 8690000000017.0 << u"8690000000017"_qs;
    QTest::newRow("code") << 123.0 << u"123"_qs;
    // A fraction is shown with a decimal comma. Whole numbers, including the 13-digit barcode,
    // show no decimals and no exponent.
    QTest::newRow("decimal") << 12.5 << u"12,5"_qs;
    QTest::newRow("negative") << -3.0 << u"-3"_qs;
}

void TestSpreadsheetReader::numbersShownInTextColumns()
{
    QFETCH(double, number);
    QFETCH(QString, shown);
    Cell c;
    c.kind = Cell::Kind::Number;
    c.number = number;
    QCOMPARE(c.displayText(), shown);
}

void TestSpreadsheetReader::mutatedWorkbooksNeverCrash_data()
{
    QTest::addColumn<QString>("file");
    for (const char *f : {"urunler.xls", "urunler.xlsx", "urunler.ods", "urunler-1254.csv"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestSpreadsheetReader::mutatedWorkbooksNeverCrash()
{
    // Random byte changes, cuts and repeats of real workbooks: every reader
    // must end with rows or a reason, never a crash or a hang. A longer run:
    // VR_FUZZ_ROUNDS=20000.
    QFETCH(QString, file);
    const QByteArray original = bytesOf(fixture(file));
    QVERIFY(!original.isEmpty());
    // Without VR_FUZZ_ROUNDS each fixture gets 300 rounds.
    const int rounds = qEnvironmentVariableIsSet("VR_FUZZ_ROUNDS") ? qEnvironmentVariableIntValue("VR_FUZZ_ROUNDS")
                                                                   : 300;
    // The seed depends only on the file name, so the same edits repeat on the next run and a
    // failing round can be reproduced.
    QRandomGenerator rng(0x29u + quint32(qHash(file)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.") + QFileInfo(file).suffix());
    for (int round = 0; round < rounds; ++round) {
        QByteArray bytes = original;
        // Each round makes 1 to 8 edits.
        const int edits = 1 + int(rng.bounded(8));
        // The loop stops once a truncation has emptied the bytes, since no position can then be
        // drawn.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const qsizetype at = qsizetype(rng.bounded(quint32(bytes.size())));
            // There are five edit kinds: a random byte, one flipped bit, a cut at the position, a
            // repeat of up to 63 bytes inserted in place, and a 0xFF byte.
            switch (rng.bounded(5)) {
            case 0: bytes[at] = char(rng.bounded(256)); break;
            case 1: bytes[at] = char(bytes[at] ^ (1 << rng.bounded(8))); break;
            case 2: bytes.truncate(at); break;
            case 3: bytes.insert(at, bytes.mid(at, qsizetype(rng.bounded(64)))); break;
            case 4: bytes[at] = char(0xFF); break;
            }
        }
        QVERIFY(writeFile(path, bytes));
        QString error;
        auto reader = Spreadsheet::open(path, &error);
        if (!reader) {
            // A refused file must still carry a reason.
            QVERIFY2(!error.isEmpty(), "a file refused without a reason");
            continue;
        }
        Spreadsheet::Row row;
        int n = 0;
        // The kMaxRows cap turns a reader that never ends into a bounded loop. The round passes as
        // long as nothing crashes.
        while (reader->next(row) && n < Spreadsheet::kMaxRows)
            ++n;
    }
}

VR_TEST(TestSpreadsheetReader)
#include "tst_SpreadsheetReader.moc"
