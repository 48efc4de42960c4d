/*
 * Checks that the movement browser's export writes exactly the file that the same filtered and
 * ordered rows give when written from memory, in CSV and in XLSX. The rows come from addMovements,
 * and the window filters them on STOK_KODU and orders them by TUTAR. Its listed rows are then
 * copied into a Report::RowSet through forEachRow. The EXPORT action is triggered while ModalScope
 * drives the ExportDialog, and Export::write produces a reference file from the held rows. The two
 * files are compared byte by byte for CSV, or as flattened cell lists from sheetCells for XLSX.
 */
#include "data/RecordFilter.h"
#include "movements/browser/Tstok_hareketleri.h"
#include "movements/core/MovementBrowserModel.h"
#include "platform/export/TableExport.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/widgets/ExportDialog.h"
#include "support/MessageScript.h"
#include "support/ModalScope.h"
#include "support/TestRegistry.h"
#include "support/TestWidgets.h"
#include "tst_MovementFixture.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 1,200 movements of 40 cards with Turkish names, every 9th an exit, every
// 50th without a date, every 31st marked NORMAL_DEGIL (never listed).
bool addMovements()
{
    // The recursive CTE yields i = 1..1200, and 'K' || (i % 40) spreads them over codes K0..K39,
    // 30 rows each. Every 13th row gets ACIKLAMA1 '=1+1', which the CSV check looks for later. For
    // i = 13 the row is STOK_KODU 'K13', GIREN 13 % 17 + 0.25 = 13.25, CIKAN 0. For i = 9 it is
    // GIREN 0 and CIKAN 9 % 5 + 1 = 5.
    return TestCompany::exec(QStringLiteral(
        "INSERT INTO stokhareketi_7 (GIZLI_NO, STOK_KODU, CINSI, TARIHI, ISLEMYAPILAN, ACIKLAMA1, GIREN, CIKAN, "
        "FIYAT, TUTAR, KDV, NORMAL_DEGIL) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
        "SELECT i, 'K' || (i % 40), CASE i % 3 WHEN 0 THEN 'Çay Şekeri' WHEN 1 THEN 'İğne ipliği' ELSE 'Ölçü' END, "
        "CASE WHEN i % 50 = 0 THEN NULL ELSE date('2024-01-01', '+' || (i % 300) || ' days') END, "
        "'Cari ' || (i % 7), CASE WHEN i % 13 = 0 THEN '=1+1' ELSE 'açıklama ' || i END, "
        "CASE WHEN i % 9 = 0 THEN 0 ELSE i % 17 + 0.25 END, CASE WHEN i % 9 = 0 THEN i % 5 + 1 ELSE 0 END, "
        "i * 1.5, i * 3.75, 18, CASE WHEN i % 31 = 0 THEN 1 ELSE 0 END FROM n"));
}

// Gives an empty array when the file cannot be opened, so the comparison then runs on empty
// contents.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Flattens each non-empty cell into "row:column=value", with rows and columns counted from 0. For
// example, the caption in row 0, column 1 becomes "0:1=Giren Miktar". Numbers are printed with 17
// significant digits so that equal strings mean equal doubles. If the file cannot be opened, the
// list holds only the error text, and that text then shows in the failed comparison.
QStringList sheetCells(const QString &path)
{
    QStringList out;
    QString error;
    std::unique_ptr<Spreadsheet::Reader> reader = Spreadsheet::open(path, &error);
    if (!reader)
        return {error};
    Spreadsheet::Row row;
    while (reader->next(row)) {
        for (int c = 0; c < row.cells.size(); ++c) {
            const Spreadsheet::Cell &cell = row.cells.at(c);
            // Empty cells are left out, so blank padding cells in either file do not affect the
            // comparison.
            if (cell.kind != Spreadsheet::Cell::Kind::Empty)
                out.append(QStringLiteral("%1:%2=").arg(row.index).arg(c)
                           + (cell.kind == Spreadsheet::Cell::Kind::Number ? QString::number(cell.number, 'g', 17)
                                                                           : cell.text));
        }
    }
    return out;
}

} // namespace

class TestMovementBrowserExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exportWritesTheListedRows_data();
    void exportWritesTheListedRows();
};

// The format is stored as an int so that the data column needs no metatype for the enum; the test
// casts it back with Export::Format.
void TestMovementBrowserExport::exportWritesTheListedRows_data()
{
    QTest::addColumn<int>("formatId");
    QTest::newRow("csv") << int(Export::Format::Csv);
    QTest::newRow("xlsx") << int(Export::Format::Xlsx);
}

// The browser's export reads the listed rows (filter and order) from the
// table as it writes; the file is the one the same rows give when held in
// memory, which is how the list was exported before.
void TestMovementBrowserExport::exportWritesTheListedRows()
{
    QFETCH(int, formatId);
    const auto format = Export::Format(formatId);
    // The company and its rows exist before the window is built and shown, so the window's first
    // load already sees the generated movements.
    MovementCompany company;
    QVERIFY(company.ready);
    QVERIFY(addMovements());
    Tstok_hareketleri window;
    QVERIFY(TestWidgets::showActive(&window));
    // If '*' matches any ending, K1 and K10–K19 qualify. That is 11 of the 40 codes at 30 rows
    // each, 330 before the NORMAL_DEGIL rows drop out, which is why more than 300 rows are
    // expected below.
    const auto filter = RecordFilter::compile(QStringLiteral("[STOK_KODU]='K1*'"), QStringLiteral("stokhareketi"));
    QVERIFY2(filter.ok, qPrintable(filter.error));
    window.model()->setFilter(filter);
    // Filter and order are both set before reload, so the rows the export walks are the filtered
    // and ordered list.
    window.model()->setOrder(QStringLiteral("TUTAR"), true);
    QVERIFY(window.model()->reload());

    // The captions come from MovementBrowserModel::title, so the held RowSet carries the same
    // heading row that the browser writes.
    QStringList captions;
    for (int c = 0; c < MovementBrowserModel::fieldNames().size(); ++c)
        captions.append(MovementBrowserModel::title(c));
    Report::RowSet held(MovementBrowserModel::fieldNames(), captions);
    QVERIFY(window.model()->forEachRow([&held](const QVariantList &row, int) {
        held.appendRow(row);
        return true;
    }));
    // Equal counts show that forEachRow visited every listed row and not only a fetched part of
    // the list.
    QCOMPARE(held.rowCount(), window.model()->listedCount());
    QVERIFY(held.rowCount() > 300);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hareketler.") + Export::fileSuffix(format));
    bool written = false;
    QString shownError;
    // The handler stands in for the user. It sets the format and the file name, calls exportNow
    // itself and keeps that call's result and error text for the checks below. Any dialog other
    // than an ExportDialog is rejected.
    ModalScope modal([&](QDialog *d) {
        auto *dialog = qobject_cast<ExportDialog *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->setFormat(format);
        dialog->setFileName(file);
        written = dialog->exportNow();
        shownError = dialog->errorText();
        return int(QDialog::Accepted);
    });
    // Nothing is expected on this script, so any message box shown during the export makes
    // VERIFY_MESSAGES fail.
    MessageScript script;
    window.findChild<QAction *>(QStringLiteral("EXPORT"))->trigger();
    VERIFY_MESSAGES(script);
    QVERIFY2(written, qPrintable(shownError));

    const QString expected = dir.filePath(QStringLiteral("bellek.") + Export::fileSuffix(format));
    Export::Options options;
    // The title has to match the one the browser's export uses, or the two files differ wherever
    // the title is written.
    options.title = QStringLiteral("Stok Hareketleri");
    QVERIFY(Export::write(format, held, options, expected));
    if (format == Export::Format::Csv) {
        QCOMPARE(bytesOf(file), bytesOf(expected));
        const QString text = QString::fromUtf8(bytesOf(file));
        // The '=1+1' description comes out between separators with a leading apostrophe, so the
        // CSV writer prefixes cells that start with '='.
        QVERIFY(text.contains(QStringLiteral(";'=1+1;")));
        QVERIFY(text.contains(QStringLiteral("İğne ipliği")));
    } else {
        const QStringList cells = sheetCells(file);
        QCOMPARE(cells, sheetCells(expected));
        QVERIFY(cells.contains(QStringLiteral("0:1=Giren Miktar")));
        // Dates come back through their date format, amounts as numbers.
        static const QRegularExpression date(QStringLiteral("^1:6=\\d\\d\\.\\d\\d\\.2024$"));
        // Row 1 is the first data row, and column 6 must read as dd.MM.2024. On failure the first
        // 40 cells are printed to show what was read.
        QVERIFY2(!cells.filter(date).isEmpty(), qPrintable(cells.mid(0, 40).join(u'|')));
        // The amount in row 1, column 11 must be a number equal to the first held row's value,
        // printed the same way sheetCells prints numbers.
        QVERIFY(cells.contains(QStringLiteral("1:11=") + QString::number(held.value(0, 11).toDouble(), 'g', 17)));
    }
}

VR_TEST(TestMovementBrowserExport)
#include "tst_MovementBrowserExport.moc"
