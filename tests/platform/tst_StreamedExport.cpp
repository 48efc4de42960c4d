#include "platform/export/TableExport.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Export::Format;
using Report::RowSet;
using Report::ValueKind;

namespace {

const QStringList kFields{QStringLiteral("STOK_KODU"), QStringLiteral("CINSI"), QStringLiteral("GIREN"),
                          QStringLiteral("TARIHI"),    QStringLiteral("TUTAR"), QStringLiteral("GIZLI_NO")};
const QStringList kCaptions{QStringLiteral("Stok Kodu"), QStringLiteral("Cinsi"), QStringLiteral("Giren Miktar"),
                            QStringLiteral("Tarihi"),    QStringLiteral("Tutar"), QStringLiteral("Kayıt No")};

// Row i of a list as a movement table gives it: Turkish names (some
// repeated, some once only), decimals, stored dates, empty values now and
// then, texts a spreadsheet would take for formulas, line breaks.
QVariantList rowAt(int i)
{
    static const QStringList names{QStringLiteral("Şişe İçeceği"), QStringLiteral("çilek reçeli ğ"),
                                   QStringLiteral("=TOPLA(A1)"),   QStringLiteral("İki\nsatır; \"tırnak\""),
                                   QStringLiteral(" boşlukla "),   QStringLiteral("Işık & <ölçü>")};
    return {QStringLiteral("K%1").arg(i % 97, 4, 10, QLatin1Char('0')),
            i % 7 == 0 ? names.at(i % names.size()) + QString::number(i) : names.at(i % names.size()),
            i % 11 == 0 ? QVariant() : QVariant(double(i % 13) * 1.25),
            i % 17 == 0 ? QVariant() : QVariant(QDate(2024, 1, 1).addDays(i % 400).toString(Qt::ISODate)),
            i % 5 == 0 ? QVariant(-double(i + 1) / 8.0) : QVariant(double(i) * 1234.5),
            QVariant(qlonglong(i + 1))};
}

RowSet rowsOf(int n)
{
    RowSet rows(kFields, kCaptions);
    for (int i = 0; i < n; ++i)
        rows.appendRow(rowAt(i));
    return rows;
}

// The same rows made one at a time, never held, with the kinds a table's
// column types give; it can fail after a number of rows.
class MadeRows final : public Export::RowSource
{
public:
    explicit MadeRows(int count, int failAfter = -1) : m_count(count), m_failAfter(failAfter) { }
    QStringList fields() const override { return kFields; }
    QStringList captions() const override { return kCaptions; }
    QList<ValueKind> kinds() override
    {
        return {ValueKind::Text, ValueKind::Text,   ValueKind::Number,
                ValueKind::Date, ValueKind::Number, ValueKind::Number};
    }
    qint64 rowCount() override { return m_count; }
    bool forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *error) override
    {
        for (int i = 0; i < m_count; ++i) {
            if (i == m_failAfter) {
                if (error)
                    *error = QStringLiteral("Hareketler okunamadı.");
                return false;
            }
            if (!fn(rowAt(i)))
                break;
        }
        return true;
    }

private:
    int m_count;
    int m_failAfter;
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every cell of the sheet as the program's spreadsheet reader gives it:
// "row:column=N<number>" or "row:column=T<text>".
QStringList sheetCells(const QString &path, QString *error)
{
    QStringList out;
    std::unique_ptr<Spreadsheet::Reader> reader = Spreadsheet::open(path, error);
    if (!reader)
        return out;
    Spreadsheet::Row row;
    while (reader->next(row)) {
        for (int c = 0; c < row.cells.size(); ++c) {
            const Spreadsheet::Cell &cell = row.cells.at(c);
            if (cell.kind == Spreadsheet::Cell::Kind::Empty)
                continue;
            const QString where = QString::number(row.index) + u':' + QString::number(c) + u'=';
            out.append(where
                       + (cell.kind == Spreadsheet::Cell::Kind::Number ? u'N' + QString::number(cell.number, 'g', 17)
                                                                       : u'T' + cell.text));
        }
    }
    if (!reader->error().isEmpty())
        *error = reader->error();
    return out;
}

} // namespace

class TestStreamedExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void streamedEqualsInMemory_data();
    void streamedEqualsInMemory();
    void turkishTextNumbersAndDates();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void unwritableTargetIsReported_data();
    void unwritableTargetIsReported();
    void progressMovesAndStops();

private:
    QTemporaryDir m_dir;
};

void TestStreamedExport::streamedEqualsInMemory_data()
{
    QTest::addColumn<int>("formatId");
    QTest::addColumn<int>("rows");
    // More rows than the workbook reads before fixing its column widths.
    for (Format f : {Format::Csv, Format::Xlsx, Format::Html})
        QTest::newRow(qPrintable(Export::fileSuffix(f) + QStringLiteral(", 3000 rows"))) << int(f) << 3000;
    // A document lays the table out whole: fewer rows keep the test quick.
    QTest::newRow("odt, 300 rows") << int(Format::Odt) << 300;
    QTest::newRow("xlsx, 10 rows") << int(Format::Xlsx) << 10;
    QTest::newRow("xlsx, no rows") << int(Format::Xlsx) << 0;
    QTest::newRow("csv, no rows") << int(Format::Csv) << 0;
}

// A list written from a source, row by row, is the file the same rows give
// when held in memory: CSV and HTML byte for byte, a workbook cell for cell
// as the program reads it back. The columns chosen and their order hold.
void TestStreamedExport::streamedEqualsInMemory()
{
    QFETCH(int, formatId);
    QFETCH(int, rows);
    const Format format = Format(formatId);
    Export::Options options;
    options.title = QStringLiteral("Stok Hareketleri");
    options.columns = {5, 0, 1, 2, 3, 4};
    const QString held = m_dir.filePath(QStringLiteral("bellek.") + Export::fileSuffix(format));
    const QString streamed = m_dir.filePath(QStringLiteral("akis.") + Export::fileSuffix(format));
    QString error;
    QVERIFY2(Export::write(format, rowsOf(rows), options, held, &error), qPrintable(error));
    MadeRows source(rows);
    QVERIFY2(Export::write(format, source, options, streamed, &error), qPrintable(error));

    if (format == Format::Xlsx) {
        const QStringList expected = sheetCells(held, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList actual = sheetCells(streamed, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(actual.size(), expected.size());
        QCOMPARE(actual, expected);
        // The caption row and every value of every row (empty ones leave no cell).
        qsizetype filled = 6;
        for (int i = 0; i < rows; ++i) {
            for (const QVariant &v : rowAt(i))
                filled += v.isNull() ? 0 : 1;
        }
        QCOMPARE(actual.size(), filled);
        QCOMPARE(actual.first(), QStringLiteral("0:0=TKayıt No"));
    } else {
        QCOMPARE(fileBytes(streamed), fileBytes(held));
    }
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")), QStringList());
}

// What a Turkish spreadsheet shows: numbers with a decimal comma and every
// digit, dates as dd.mm.yyyy, Turkish letters whole; in the workbook numbers
// and dates are numbers (a date through its date format).
void TestStreamedExport::turkishTextNumbersAndDates()
{
    MadeRows source(8);
    const QString csv = m_dir.filePath(QStringLiteral("tr.csv"));
    QString error;
    QVERIFY2(Export::writeCsv(source, {}, csv, &error), qPrintable(error));
    const QStringList lines = QString::fromUtf8(fileBytes(csv).mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), QStringLiteral("Stok Kodu;Cinsi;Giren Miktar;Tarihi;Tutar;Kayıt No"));
    QCOMPARE(lines.value(1), QStringLiteral("K0000;Şişe İçeceği0;;;-0,125;1"));
    QCOMPARE(lines.value(2), QStringLiteral("K0001;çilek reçeli ğ;1,25;02.01.2024;1234,5;2"));
    QCOMPARE(lines.value(3), QStringLiteral("K0002;'=TOPLA(A1);2,5;03.01.2024;2469;3"));
    QCOMPARE(lines.value(6), QStringLiteral("K0005;Işık & <ölçü>;6,25;06.01.2024;-0,75;6"));

    const QString xlsx = m_dir.filePath(QStringLiteral("tr.xlsx"));
    QVERIFY2(Export::writeXlsx(source, {}, xlsx, &error), qPrintable(error));
    const QStringList cells = sheetCells(xlsx, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const QString &cell :
         {QStringLiteral("1:1=TŞişe İçeceği0"), QStringLiteral("2:3=T02.01.2024"), QStringLiteral("2:2=N1.25"),
          QStringLiteral("2:4=N1234.5"), QStringLiteral("3:1=T=TOPLA(A1)"),
          QStringLiteral("4:1=Tİki\nsatır; \"tırnak\""), QStringLiteral("5:1=T boşlukla "),
          QStringLiteral("6:4=N-0.75"), QStringLiteral("6:5=N6")})
        QVERIFY2(cells.contains(cell), qPrintable(cell + QStringLiteral(" not in ") + cells.join(u'|')));
}

void TestStreamedExport::failureLeavesNoFile_data()
{
    QTest::addColumn<int>("formatId");
    for (Format f : Export::formats())
        QTest::newRow(qPrintable(Export::fileSuffix(f))) << int(f);
}

// The rows fail to come half way: the reader's reason is reported, nothing
// is left under the chosen name or beside it, and a file written there
// before stays as it was.
void TestStreamedExport::failureLeavesNoFile()
{
    QFETCH(int, formatId);
    const Format format = Format(formatId);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hareketler.") + Export::fileSuffix(format));
    MadeRows failing(3000, 1500);
    QString error;
    QVERIFY(!Export::write(format, failing, {}, path, &error));
    QCOMPARE(error, QStringLiteral("Hareketler okunamadı."));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski dosya");
    }
    QVERIFY(!Export::write(format, failing, {}, path, &error));
    QCOMPARE(fileBytes(path), QByteArray("eski dosya"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(path).fileName()});
}

void TestStreamedExport::unwritableTargetIsReported_data()
{
    failureLeavesNoFile_data();
}

// A target that cannot be written (here a folder of that name): a Turkish
// reason naming the file, and nothing made beside it.
void TestStreamedExport::unwritableTargetIsReported()
{
    QFETCH(int, formatId);
    const Format format = Format(formatId);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.") + Export::fileSuffix(format));
    QVERIFY(QDir().mkpath(path));
    MadeRows source(200);
    QString error;
    QVERIFY(!Export::write(format, source, {}, path, &error));
    QVERIFY2(!error.isEmpty(), qPrintable(error));
    if (format != Format::Pdf)
        QVERIFY2(error.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ")), qPrintable(error));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(path).fileName()});
}

// The progress goes up to the rows the source expects; stopping it ends the
// export with its own reason and no file.
void TestStreamedExport::progressMovesAndStops()
{
    MadeRows rows(2500);
    QList<qint64> seen;
    Export::ProgressSource watched(rows, [&seen](qint64 done, qint64 total) {
        if (done % 500 == 0)
            seen.append(done * 10000 + total);
        return true;
    });
    const QString path = m_dir.filePath(QStringLiteral("ilerleme.csv"));
    QString error;
    QVERIFY2(Export::writeCsv(watched, {}, path, &error), qPrintable(error));
    QCOMPARE(seen, (QList<qint64>{2500, 5002500, 10002500, 15002500, 20002500, 25002500}));

    QFile::remove(path);
    Export::ProgressSource stopped(rows, [](qint64 done, qint64) { return done < 700; });
    for (Format format : {Format::Csv, Format::Xlsx}) {
        const QString target = m_dir.filePath(QStringLiteral("durdurulan.") + Export::fileSuffix(format));
        QVERIFY(!Export::write(format, stopped, {}, target, &error));
        QCOMPARE(error, QStringLiteral("Dışa aktarma durduruldu."));
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    }
}

VR_TEST(TestStreamedExport)
#include "tst_StreamedExport.moc"
