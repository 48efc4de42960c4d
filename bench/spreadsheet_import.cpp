// The stock list import on a generated company (by default 20,000 cards and
// 1,000,000 movements, files without ANALYZE statistics): a workbook of 10,000
// rows in each format (.xls, .xlsx, .ods, .csv) is read into the work table and
// transferred, half of its rows updating the prices of stored cards and half
// becoming new cards; then a 100,000-row workbook of each format (65,000 for
// .xls, the format's own limit being 65,536) is read, with the peak memory.
// Beside each figure its floor: the reader alone over the same file (no
// table), and for the transfer one prepared insert per row in one transaction.
//
//   bench_spreadsheet_import [--cards N] [--movements N] [folder]
//
// The cards added and the prices changed are put back afterwards.

#include "bench/support/BenchCompany.h"
#include "data/Session.h"
#include "data/WorkTables.h"
#include "dialogs/Messages.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/sqlite/Database.h"
#include "stock/core/SpreadsheetImport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <minizip/zip.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

using namespace BenchCompany;

namespace {

struct Line
{
    QString code, barcode, name, unit, cls, group;
    double prices[4];
    double vat;
};

// Builds row i from its index alone. For i = 4 the code is cardCode(1 + 2 % kCards), which is
// cardCode(3) with the default card count; for i = 5 it is YENİ000005.
Line line(int i)
{
    Line l;
    // Even rows name stored cards, odd rows new codes.
    l.code = i % 2 == 0 ? cardCode(1 + (i / 2) % kCards) : QStringLiteral("YENİ%1").arg(i, 6, 10, QLatin1Char('0'));
    l.barcode = QStringLiteral("869%1").arg(i, 10, 10, QLatin1Char('0'));
    l.name = QStringLiteral("Ürün adı %1 çeşit").arg(i);
    l.unit = QStringLiteral("ADET");
    l.cls = QStringLiteral("SINIF%1").arg(i % 7);
    l.group = QStringLiteral("Grup %1").arg(i % 23);
    for (int k = 0; k < 4; ++k)
        l.prices[k] = (i % 1000) * 1.25 + k + 0.5;
    // VAT is 20 on rows whose index divides by 3, and 10 on all others.
    l.vat = i % 3 == 0 ? 20 : 10;
    return l;
}

// Eleven column headings, written as the first row of every format; the writers index them 0 to
// 10.
const char *const kHeading[] = {"Stok Kodu", "Barkod",  "Stok Adı", "Birimi",  "Sınıfı", "Grubu",
                                "Fiyat 1",   "Fiyat 2", "Fiyat 3",  "Fiyat 4", "KDV"};

bool writeCsv(const QString &path, int rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray b;
    for (int c = 0; c < 11; ++c)
        b += QByteArray(kHeading[c]) + (c < 10 ? ";" : "\r\n");
    for (int i = 0; i < rows; ++i) {
        const Line l = line(i);
        QStringList f2{l.code, l.barcode, l.name, l.unit, l.cls, l.group};
        for (double p : l.prices)
            f2 << QString::number(p, 'f', 2).replace(u'.', u',');
        f2 << QString::number(l.vat);
        b += f2.join(u';').toUtf8() + "\r\n";
        // The buffer goes to disk each time it passes 1 MiB, so a 100,000-row file never sits
        // whole in memory.
        if (b.size() > (1 << 20)) {
            f.write(b);
            b.clear();
        }
    }
    f.write(b);
    return true;
}

bool writeXlsx(const QString &path, int rows)
{
    // libxlsxwriter keeps the workbook in memory and writes the file only when it is closed.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < 11; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), kHeading[c], nullptr);
    for (int i = 0; i < rows; ++i) {
        const Line l = line(i);
        const lxw_row_t r = lxw_row_t(i + 1);
        int c = 0;
        for (const QString &t : {l.code, l.barcode, l.name, l.unit, l.cls, l.group})
            worksheet_write_string(sheet, r, lxw_col_t(c++), t.toUtf8().constData(), nullptr);
        for (double p : l.prices)
            worksheet_write_number(sheet, r, lxw_col_t(c++), p, nullptr);
        worksheet_write_number(sheet, r, lxw_col_t(c), l.vat, nullptr);
    }
    // Closing writes and frees the workbook, and a write error shows up only in its result.
    return workbook_close(book) == LXW_NO_ERROR;
}

// Escapes the XML special characters of a text cell before it goes into content.xml.
QByteArray xmlText(const QString &s)
{
    return s.toHtmlEscaped().toUtf8();
}

bool writeOds(const QString &path, int rows)
{
    // The second argument, 0, creates a new archive instead of appending to an existing file.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), 0);
    if (!zip)
        return false;
    // Adds one entry. Level 0 stores it uncompressed (method 0), any other level deflates it, and
    // the last argument turns on zip64.
    auto add = [&](const char *name, const QByteArray &data, int level) {
        zip_fileinfo info{};
        return zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, level ? Z_DEFLATED : 0, level,
                                     1)
            == ZIP_OK
            && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    };
    QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                         "<office:document-content "
                         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
                         "<office:body><office:spreadsheet><table:table table:name=\"Sayfa1\"><table:table-row>";
    // The headings hold no XML special characters, so they go in without xmlText.
    for (const char *h : kHeading)
        content += "<table:table-cell office:value-type=\"string\"><text:p>" + QByteArray(h)
            + "</text:p></table:table-cell>";
    content += "</table:table-row>";
    for (int i = 0; i < rows; ++i) {
        const Line l = line(i);
        content += "<table:table-row>";
        for (const QString &t : {l.code, l.barcode, l.name, l.unit, l.cls, l.group})
            content += "<table:table-cell office:value-type=\"string\"><text:p>" + xmlText(t)
                + "</text:p></table:table-cell>";
        for (double p : l.prices)
            content += "<table:table-cell office:value-type=\"float\" office:value=\"" + QByteArray::number(p)
                + "\"><text:p>" + QByteArray::number(p) + "</text:p></table:table-cell>";
        content += "<table:table-cell office:value-type=\"float\" office:value=\"" + QByteArray::number(l.vat)
            + "\"><text:p>" + QByteArray::number(l.vat) + "</text:p></table:table-cell></table:table-row>";
    }
    // After the data comes one blank row, declared repeated 1,048,000 times with 1,024 blank
    // cells. The reader therefore meets a huge repeat count over empty cells.
    content += "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
               "table:number-columns-repeated=\"1024\"/></table:table-row>";
    content += "</table:table></office:spreadsheet></office:body></office:document-content>";
    // The mimetype entry goes first and is stored uncompressed, as OpenDocument packaging
    // requires; content.xml is deflated at level 6.
    const bool ok = add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", 0)
        && add("content.xml", content, 6);
    // The archive is closed even when an entry failed, and success needs both the entries and the
    // close.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Through python3-xlwt, the .xls writer the tests' tools use.
bool writeXls(const QString &path, int rows)
{
    // The script rebuilds line() in Python. Even rows get S and five digits from the same cycle
    // over the card count, odd rows get YENİ and six digits, and the barcodes, names, prices and
    // VAT follow the same formulas.
    const QString script = QStringLiteral(R"(
import sys, xlwt
path, rows, cards = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
wb = xlwt.Workbook(encoding='utf-8'); ws = wb.add_sheet('Sayfa1')
head = ['Stok Kodu','Barkod','Stok Adı','Birimi','Sınıfı','Grubu','Fiyat 1','Fiyat 2','Fiyat 3','Fiyat 4','KDV']
for c, h in enumerate(head): ws.write(0, c, h)
for i in range(rows):
    code = 'S%05d' % (1 + (i // 2) % cards) if i % 2 == 0 else 'YENİ%06d' % i
    vals = [code, '869%010d' % i, 'Ürün adı %d çeşit' % i, 'ADET', 'SINIF%d' % (i % 7), 'Grup %d' % (i % 23)]
    vals += [(i % 1000) * 1.25 + k + 0.5 for k in range(4)] + [20 if i % 3 == 0 else 10]
    for c, v in enumerate(vals): ws.write(i + 1, c, v)
wb.save(path)
)");
    QProcess p;
    // The path, the row count and kCards reach the script as sys.argv[1] to sys.argv[3].
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), script, path, QString::number(rows), QString::number(kCards)});
    // Fails on a non-zero exit, or when the script has not finished within 600,000 ms (ten
    // minutes).
    return p.waitForFinished(600000) && p.exitCode() == 0;
}

// Gives the process's peak resident size. On Linux ru_maxrss is in kilobytes and never falls, so a
// later call shows a rise only once the earlier peak is passed.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Times, in milliseconds, opening the file and stepping through every row with the reader alone. A
// file that fails to open gives zero rows and only the time spent failing.
double readerOnly(const QString &path, int *rows)
{
    QElapsedTimer t;
    t.start();
    QString error;
    auto reader = Spreadsheet::open(path, &error);
    Spreadsheet::Row row;
    *rows = 0;
    // The count includes whatever rows the reader returns, the heading among them if it returns
    // one.
    while (reader && reader->next(row))
        ++*rows;
    return double(t.nsecsElapsed()) / 1e6;
}

// The transfer floor: rows three-column inserts through one prepared statement in a single
// transaction. Creating and dropping the table fall outside the timed span.
double insertFloor(int rows)
{
    QSqlQuery q(Database::connection());
    q.exec(QStringLiteral("CREATE TEMP TABLE floor_rows (a TEXT, b TEXT, c REAL)"));
    QElapsedTimer t;
    // Timing starts before the transaction begins, so the commit is counted too.
    t.start();
    Database::connection().transaction();
    q.prepare(QStringLiteral("INSERT INTO floor_rows VALUES (?, ?, ?)"));
    for (int i = 0; i < rows; ++i) {
        q.bindValue(0, QString::number(i));
        q.bindValue(1, QStringLiteral("Ürün"));
        q.bindValue(2, 1.5);
        q.exec();
    }
    Database::connection().commit();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The table is dropped so that the next format's call can create it again.
    q.exec(QStringLiteral("DROP TABLE floor_rows"));
    return ms;
}

// Undoes one transfer. It deletes the cards whose code begins with YEN, copies all four prices
// back from the saved_prices snapshot by OTOSN, and deletes the classes and groups named like the
// generated ones.
void restore()
{
    QSqlQuery q(Database::connection());
    q.exec(QStringLiteral("DELETE FROM anastokgirisi_%1 WHERE STOK_KODU GLOB 'YEN*'").arg(kCode));
    // Each price is set by a correlated subquery on saved_prices, matched on OTOSN.
    q.exec(QStringLiteral("UPDATE anastokgirisi_%1 SET FIYAT1 = (SELECT FIYAT1 FROM saved_prices s WHERE s.OTOSN = "
                          "anastokgirisi_%1.OTOSN), FIYAT2 = (SELECT FIYAT2 FROM saved_prices s WHERE s.OTOSN = "
                          "anastokgirisi_%1.OTOSN), FIYAT3 = (SELECT FIYAT3 FROM saved_prices s WHERE s.OTOSN = "
                          "anastokgirisi_%1.OTOSN), FIYAT4 = (SELECT FIYAT4 FROM saved_prices s WHERE s.OTOSN = "
                          "anastokgirisi_%1.OTOSN)")
               .arg(kCode));
    q.exec(QStringLiteral("DELETE FROM gruplar_%1 WHERE GRUP_ADI GLOB 'Grup *'").arg(kCode));
    q.exec(QStringLiteral("DELETE FROM siniflar_%1 WHERE SINIF GLOB 'SINIF*'").arg(kCode));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Every message is printed and answered Ok, so the run never waits for a user.
    Msg::setResponder([](const Msg::Message &m) {
        out() << "message: " << m.text << Qt::endl;
        return Msg::Answer{Msg::Ok, {}};
    });
    // A non-zero result from start ends the run with that code.
    if (const int rc = start(app.arguments(), QStringLiteral("bench_spreadsheet_import")))
        return rc;
    if (!ensureSqlScript())
        return fail(QStringLiteral("sql.sql"));
    QSqlQuery q(Database::connection());
    // Snapshots every card's prices before any import; restore() copies them back after each
    // transfer.
    q.exec(QStringLiteral("CREATE TEMP TABLE saved_prices AS SELECT OTOSN, FIYAT1, FIYAT2, FIYAT3, FIYAT4 FROM "
                          "anastokgirisi_%1")
               .arg(kCode));
    QTemporaryDir dir;
    struct Format
    {
        const char *name;
        bool (*write)(const QString &, int);
        int bigRows;
    };
    // bigRows is the row count of the large workbook; for .xls it stays below the format's
    // 65,536-row limit.
    const Format formats[] = {
        {"xls", writeXls, 65000}, {"xlsx", writeXlsx, 100000}, {"ods", writeOds, 100000}, {"csv", writeCsv, 100000}};
    out() << "cards " << kCards << ", movements " << kMovements << Qt::endl;
    out() << "format  rows    read ms (reader alone)  progress steps   transfer ms (floor)  progress steps   added/"
             "updated"
          << Qt::endl;
    for (const Format &f : formats) {
        const QString path = dir.filePath(QStringLiteral("liste10k.") + QLatin1String(f.name));
        // Every format gets the same 10,000 rows, half updating stored cards and half adding new
        // ones.
        if (!f.write(path, 10000))
            return fail(QStringLiteral("writing ") + path);
        CreateTempTable(12);
        int readerRows = 0;
        // The reader-alone figure is taken first, on the same file and outside the timed import.
        const double floorRead = readerOnly(path, &readerRows);
        int readSteps = 0, transferSteps = 0;
        QElapsedTimer t;
        t.start();
        // Each progress callback adds one to a counter, and the step counts are printed beside the
        // times.
        const auto read = SpreadsheetImport::readIntoWorkTable(path, 2, [&](qint64, qint64) { ++readSteps; });
        const double readMs = double(t.nsecsElapsed()) / 1e6;
        if (!read.ok)
            return fail(read.message);
        t.restart();
        const auto moved = SpreadsheetImport::transfer([&](qint64, qint64) { ++transferSteps; });
        const double transferMs = double(t.nsecsElapsed()) / 1e6;
        if (!moved.ok)
            return fail(moved.message);
        // The floor inserts as many rows as the import read, so the two figures cover the same row
        // count.
        const double floorWrite = insertFloor(read.rows);
        out() << QString::asprintf("%-6s  %6d  %7.0f (%6.0f)         %6d           %7.0f (%5.0f)      %6d           "
                                   "%d/%d",
                                   f.name, read.rows, readMs, floorRead, readSteps, transferMs, floorWrite,
                                   transferSteps, moved.added, moved.updated)
              << Qt::endl;
        // Restoring before the next format makes each transfer start from the same cards and
        // prices.
        restore();
    }
    out() << "large workbooks: format  rows    read ms  peak memory before -> after (MB)" << Qt::endl;
    for (const Format &f : formats) {
        const QString path = dir.filePath(QStringLiteral("liste100k.") + QLatin1String(f.name));
        if (!f.write(path, f.bigRows))
            return fail(QStringLiteral("writing ") + path);
        CreateTempTable(12);
        // Peak before the read; the after figure calls peakKb() again once the read has finished.
        const long before = peakKb();
        QElapsedTimer t;
        t.start();
        const auto read = SpreadsheetImport::readIntoWorkTable(path, 2);
        const double readMs = double(t.nsecsElapsed()) / 1e6;
        if (!read.ok)
            return fail(read.message);
        // The file size is given in MiB (1,048,576 bytes), next to the peak memory before and
        // after.
        out() << QString::asprintf("                 %-6s  %6d  %7.0f  %6.1f -> %6.1f  (file %.1f MB)", f.name,
                                   read.rows, readMs, double(before) / 1024, double(peakKb()) / 1024,
                                   double(QFileInfo(path).size()) / 1048576)
              << Qt::endl;
        // Each large file is removed once it has been measured.
        QFile::remove(path);
    }
    CreateTempTable(12);
    return 0;
}
