/*
 * Tests the table export writers, which write a Report::RowSet to XLSX, CSV, HTML, ODT or PDF,
 * limited and reordered by Options::columns and titled by Options::title. The written files are
 * read back by hand: ZIP entries through minizip, the workbook and document XML through
 * QXmlStreamReader, CSV through a small parser and PDF through the pdftotext program. The checks
 * therefore look at what a spreadsheet or viewer would get. sampleRows supplies the awkward
 * values: leading zeros, separators, quotes, markup characters, line breaks, empty values, a leap
 * day and negative integers. Also checked are building a RowSet from a sorted, filtered model or a
 * query, the guard against texts read as formulas, failure without leftovers and default file
 * names.
 */
#include "platform/export/TableExport.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <unzip.h>

using Export::Format;
using Report::RowSet;

namespace {

// Returns the bytes of one entry of a ZIP file, or an empty array if the archive cannot be opened
// or the entry is not found; the name is matched case-sensitively.
QByteArray zipEntry(const QString &zipPath, const char *entry)
{
    QByteArray out;
    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!zip)
        return out;
    if (unzLocateFile(zip, entry, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[8192];
        int n = 0;
        // Reads in 8 KB pieces until the call returns 0 at the end of the entry or a negative
        // error code.
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            out.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return out;
}

struct XlsxCell
{
    QString type; // the t attribute: "s" shared string, "b" boolean, empty for numbers
    // Index into the cellXfs styles; 0 when the cell has no s attribute, since an empty attribute
    // converts to 0.
    int style = 0;
    QString value; // the number, or the shared string's text
};

// The first sheet's cells by reference ("A1"), shared strings resolved,
// plus the number format of each cell style.
struct Workbook
{
    QMap<QString, XlsxCell> cells;
    QMap<int, QString> styleFormats; // cell style index -> format code ("" = General)
    // True only when the sheet entry was found and parsed without XML errors.
    bool ok = false;
};

Workbook readXlsx(const QString &path)
{
    Workbook book;
    QStringList shared;
    {
        // A rich-text string splits into several t elements inside one si, so each t is appended
        // to the last entry; a t before any si is ignored.
        QXmlStreamReader xml(zipEntry(path, "xl/sharedStrings.xml"));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                shared.append(QString());
            else if (xml.isStartElement() && xml.name() == QLatin1String("t") && !shared.isEmpty())
                shared.last() += xml.readElementText();
        }
    }
    {
        // Format codes declared in the file; built-in formats have no numFmt element, so their ids
        // map to an empty string.
        QMap<int, QString> formatCodes;
        QXmlStreamReader xml(zipEntry(path, "xl/styles.xml"));
        // xf elements also appear under cellStyleXfs; only those inside cellXfs, counted in order,
        // are the indexes a cell's s attribute uses.
        bool inCellXfs = false;
        int xf = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
                formatCodes[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    xml.attributes().value(QLatin1String("formatCode")).toString();
            else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf"))
                book.styleFormats[xf++] = formatCodes.value(xml.attributes().value(QLatin1String("numFmtId")).toInt());
        }
    }
    const QByteArray sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
    QXmlStreamReader xml(sheet);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
            continue;
        XlsxCell cell;
        const QString ref = xml.attributes().value(QLatin1String("r")).toString();
        cell.type = xml.attributes().value(QLatin1String("t")).toString();
        cell.style = xml.attributes().value(QLatin1String("s")).toInt();
        // Reads the cell's children: v gives the value, and anything else, such as a formula, is
        // skipped so the reader stays on this cell.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("v"))
                cell.value = xml.readElementText();
            else
                xml.skipCurrentElement();
        }
        // For shared-string cells v holds an index: "3" selects the fourth string, and an index
        // out of range gives an empty string.
        if (cell.type == QLatin1String("s"))
            cell.value = shared.value(cell.value.toInt());
        book.cells.insert(ref, cell);
    }
    // An empty sheet entry means a missing or unreadable file.
    book.ok = !sheet.isEmpty() && !xml.hasError();
    return book;
}

// Every text an exported file shows, in reading order, as one string.
QString exportedText(Format format, const QString &path)
{
    switch (format) {
    case Format::Xlsx: {
        QStringList texts;
        // QMap walks the cells in order of their reference text, so A1 and A2 come before B1, and
        // column A's header precedes column B's.
        for (const XlsxCell &c : readXlsx(path).cells)
            texts.append(c.value);
        return texts.join(u'|');
    }
    case Format::Csv:
    case Format::Html: {
        QFile f(path);
        // CSV text keeps its byte order mark as its first character.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    case Format::Odt: {
        QXmlStreamReader xml(zipEntry(path, "content.xml"));
        QString text;
        while (!xml.atEnd()) {
            xml.readNext();
            // Every run of characters, whitespace between elements included, is followed by a bar.
            if (xml.isCharacters())
                text += xml.text() + u'|';
        }
        return text;
    }
    case Format::Pdf: {
        QProcess p;
        // "-" sends the text to standard output; if the program cannot start, the result is empty.
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    }
    return {};
}

// The records of a CSV text as a spreadsheet reads them: ";" between fields,
// CR LF between records, a field in quotes may hold both, "" is one quote.
QList<QStringList> csvRecords(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // Looks one character ahead without reading past the end; at the end it gives a null QChar,
    // which matches neither a quote nor LF.
    const auto next = [&text](qsizetype i) { return i + 1 < text.size() ? text.at(i + 1) : QChar(); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote: "12"" boru" yields 12" boru.
            if (c == u'"' && next(i) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            record.append(field);
            field.clear();
        } else if (c == u'\r' && next(i) == u'\n') {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A last record without a closing CR LF is kept; after a closing CR LF nothing is left, so no
    // empty record is added.
    if (!field.isEmpty() || !record.isEmpty()) {
        record.append(field);
        records.append(record);
    }
    return records;
}

RowSet sampleRows()
{
    RowSet rows({QStringLiteral("STOK_KODU"), QStringLiteral("CINSI"), QStringLiteral("FIYAT1"), QStringLiteral("KYTR"),
                 QStringLiteral("ADET")},
                {QStringLiteral("Stok Kodu"), QStringLiteral("Cinsi"), QStringLiteral("1.Fiyat"),
                 QStringLiteral("Kayıt Tarihi"), QStringLiteral("Adet")});
    // 0012 must stay text and the semicolon forces CSV quoting; 1234.5 and 3 are numbers.
    rows.appendRow({QStringLiteral("0012"), QStringLiteral("Vida; 5 mm"), 1234.5, QStringLiteral("2018-03-05"), 3});
    // A quote, angle brackets and an ampersand test escaping; the leap day and a negative 64-bit
    // integer test dates and signs.
    rows.appendRow({QStringLiteral("Ş-2"), QStringLiteral("12\" boru <çelik> & ağır"), 0.125,
                    QStringLiteral("2024-02-29"), qlonglong(-7)});
    // A line break inside a cell, and empty price and date values, which must leave empty cells.
    rows.appendRow({QStringLiteral("İ-3"), QStringLiteral("İki\nsatır"), QVariant(), QVariant(), 0});
    return rows;
}

} // namespace

class TestExportWriters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsComeAsTheScreenShowsThem();
    void xlsxCellsReadBackWithTheirTypes();
    void csvQuotesWhatItMust();
    void htmlEscapesEveryCell();
    void userTextNeverBecomesAFormula_data();
    void userTextNeverBecomesAFormula();
    void odtHeaderRowRepeats();
    void everyFormatWritesTheChosenColumnsInOrder_data();
    void everyFormatWritesTheChosenColumnsInOrder();
    void failureIsReportedAndLeavesNothing_data();
    void failureIsReportedAndLeavesNothing();
    void fileNameNamesTheReportAndTheDay_data();
    void fileNameNamesTheReportAndTheDay();

private:
    // One temporary folder for all tests, removed with the test object; tests that reuse a file
    // name overwrite the file.
    QTemporaryDir m_dir;
};

void TestExportWriters::rowsComeAsTheScreenShowsThem()
{
    {
        // The block destroys every object using the connection before removeDatabase, which Qt
        // needs to remove a connection cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exporttest"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE kart (STOK_KODU CHAR(22), FIYAT1 REAL)")));
        QVERIFY(db.transaction());
        // More rows than the model fetches at first, so a lazy read would lose some.
        for (int i = 0; i < 700; ++i)
            QVERIFY(
                q.exec(QStringLiteral("INSERT INTO kart VALUES ('K%1', %2)").arg(i, 3, 10, QLatin1Char('0')).arg(i)));
        QVERIFY(db.commit());

        QSqlQueryModel model;
        model.setQuery(QStringLiteral("SELECT STOK_KODU, FIYAT1 FROM kart"), db);
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Stok Kodu"));
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("1.Fiyat"));
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setFilterKeyColumn(0);
        // Keeps codes ending in 5, K005, K015 up to K695: 70 of the 700 rows.
        proxy.setFilterRegularExpression(QStringLiteral("5$"));
        // Sorting by price descending puts K695 first and K005, priced 5, last.
        proxy.sort(1, Qt::DescendingOrder);

        const RowSet rows = RowSet::fromModel(&proxy);
        // Field names come from the query's column names and captions from the header data.
        QCOMPARE(rows.fields(), (QStringList{QStringLiteral("STOK_KODU"), QStringLiteral("FIYAT1")}));
        QCOMPARE(rows.captions(), (QStringList{QStringLiteral("Stok Kodu"), QStringLiteral("1.Fiyat")}));
        QCOMPARE(rows.rowCount(), 70);
        // The field name is looked up without regard to case.
        QCOMPARE(rows.value(0, QStringLiteral("stok_kodu")).toString(), QStringLiteral("K695"));
        QCOMPARE(rows.value(69, 1).toDouble(), 5.0);

        QSqlQuery query(QStringLiteral("SELECT STOK_KODU, FIYAT1 FROM kart WHERE FIYAT1 >= 698 ORDER BY FIYAT1"), db);
        const RowSet fromQuery = RowSet::fromQuery(query);
        QCOMPARE(fromQuery.fields(), rows.fields());
        QCOMPARE(fromQuery.rowCount(), 2);
        // Prices 698 and 699 match; in ascending order row 1 is K699.
        QCOMPARE(fromQuery.value(1, 0).toString(), QStringLiteral("K699"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("exporttest"));
}

void TestExportWriters::xlsxCellsReadBackWithTheirTypes()
{
    const QString path = m_dir.filePath(QStringLiteral("tipler.xlsx"));
    QString error;
    // Empty Options writes every column in model order.
    QVERIFY2(Export::writeXlsx(sampleRows(), {}, path, &error), qPrintable(error));
    const Workbook book = readXlsx(path);
    QVERIFY(book.ok);
    QCOMPARE(book.cells.value(QStringLiteral("A1")).value, QStringLiteral("Stok Kodu"));
    QCOMPARE(book.cells.value(QStringLiteral("D1")).value, QStringLiteral("Kayıt Tarihi"));
    // Codes stay text even when they look like numbers.
    QCOMPARE(book.cells.value(QStringLiteral("A2")).type, QStringLiteral("s"));
    QCOMPARE(book.cells.value(QStringLiteral("A2")).value, QStringLiteral("0012"));
    QCOMPARE(book.cells.value(QStringLiteral("B3")).value, QStringLiteral("12\" boru <çelik> & ağır"));
    // The line break stays inside the string.
    QCOMPARE(book.cells.value(QStringLiteral("B4")).value, QStringLiteral("İki\nsatır"));
    // Numbers are numbers.
    QVERIFY(book.cells.value(QStringLiteral("C2")).type.isEmpty());
    QCOMPARE(book.cells.value(QStringLiteral("C2")).value.toDouble(), 1234.5);
    QCOMPARE(book.cells.value(QStringLiteral("C3")).value.toDouble(), 0.125);
    QCOMPARE(book.cells.value(QStringLiteral("E3")).value.toDouble(), -7.0);
    // Dates are day serials shown through a date format.
    const XlsxCell date = book.cells.value(QStringLiteral("D2"));
    QVERIFY(date.type.isEmpty());
    QCOMPARE(date.value.toDouble(), 43164.0); // 5 March 2018
    // The cell's style resolves through cellXfs to a custom date format code.
    QCOMPARE(book.styleFormats.value(date.style), QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(book.cells.value(QStringLiteral("D3")).value.toDouble(), 45351.0); // 29 February 2024
    // Empty values leave no cell.
    QVERIFY(!book.cells.contains(QStringLiteral("C4")));
}

void TestExportWriters::csvQuotesWhatItMust()
{
    const QString path = m_dir.filePath(QStringLiteral("liste.csv"));
    QVERIFY(Export::writeCsv(sampleRows(), {}, path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts with the UTF-8 byte order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Fields holding a semicolon, a quote or a line break are quoted, with inner quotes doubled;
    // numbers use a decimal comma without grouping, dates are day.month.year and empty values are
    // nothing.
    const QString expected = QStringLiteral("Stok Kodu;Cinsi;1.Fiyat;Kayıt Tarihi;Adet\r\n"
                                            "0012;\"Vida; 5 mm\";1234,5;05.03.2018;3\r\n"
                                            "Ş-2;\"12\"\" boru <çelik> & ağır\";0,125;29.02.2024;-7\r\n"
                                            "İ-3;\"İki\nsatır\";;;0\r\n");
    QCOMPARE(QString::fromUtf8(bytes.mid(3)), expected);
}

void TestExportWriters::htmlEscapesEveryCell()
{
    Export::Options options;
    options.title = QStringLiteral("Fiyat <Listesi>");
    const QString path = m_dir.filePath(QStringLiteral("liste.html"));
    QVERIFY(Export::writeHtml(sampleRows(), options, path));
    const QString html = exportedText(Format::Html, path);
    QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // The title is escaped like cell text.
    QVERIFY(html.contains(QStringLiteral("<title>Fiyat &lt;Listesi&gt;</title>")));
    QVERIFY(html.contains(QStringLiteral("<td>12&quot; boru &lt;çelik&gt; &amp; ağır</td>")));
    QVERIFY(html.contains(QStringLiteral("<td>İki<br>satır</td>")));
    // Numeric cells get the n class and are grouped with dots: 1234.5 shows as 1.234,5.
    QVERIFY(html.contains(QStringLiteral("<td class=\"n\">1.234,5</td>")));
    QVERIFY(html.contains(QStringLiteral("<td>05.03.2018</td>")));
    // Each row keeps one cell per column, whatever its text held.
    const QStringList rows = html.split(QStringLiteral("<tr>")).mid(2);
    QCOMPARE(rows.size(), 3);
    for (const QString &row : rows)
        QCOMPARE(row.count(QStringLiteral("<td")), 5);
}

void TestExportWriters::userTextNeverBecomesAFormula_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("csv");  // the cell as a CSV reader gets it
    QTest::addColumn<QString>("html"); // inside <td>
    // Texts starting with =, +, - or @ get a leading apostrophe in both CSV and HTML.
    QTest::newRow("equals") << "=1+1"
                            << "'=1+1"
                            << "'=1+1";
    QTest::newRow("plus") << "+1+1"
                          << "'+1+1"
                          << "'+1+1";
    QTest::newRow("minus") << "-1+1"
                           << "'-1+1"
                           << "'-1+1";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)"
                        << "'@SUM(A1)";
    // A leading tab also gets the apostrophe in front of it.
    QTest::newRow("tab") << "\t=1"
                         << "'\t=1"
                         << "'\t=1";
    // In HTML the CR becomes a line break, leaving an empty first line and a guarded second line.
    QTest::newRow("carriage return") << "\r=1"
                                     << "'\r=1"
                                     << "<br>'=1";
    // Leading blanks do not hide the sign; the apostrophe goes before them.
    QTest::newRow("after blanks") << "  =1+1"
                                  << "'  =1+1"
                                  << "'  =1+1";
    // The full-width equals sign is guarded like =.
    QTest::newRow("full-width equals") << QStringLiteral("＝1+1") << QStringLiteral("'＝1+1")
                                       << QStringLiteral("'＝1+1");
    QTest::newRow("plain text") << "Vida 5 mm"
                                << "Vida 5 mm"
                                << "Vida 5 mm";
    // A sign after the first character leaves the text as it is.
    QTest::newRow("sign inside") << "A-1=2"
                                 << "A-1=2"
                                 << "A-1=2";
    // A spreadsheet puts each line of a web page's cell into a cell of its
    // own, so every line is guarded there. A quoted CSV field is one cell whose
    // text starts with its first line: only that line can make it a formula,
    // and an apostrophe further in would show as typed.
    QTest::newRow("second line") << "abc\n=1+1"
                                 << "abc\n=1+1"
                                 << "abc<br>'=1+1";
    // In HTML, LF, CR LF and a lone CR each start a new guarded line, while CSV guards only the
    // first line.
    QTest::newRow("every line") << "=1\n+2\r\n-3\r@4"
                                << "'=1\n+2\r\n-3\r@4"
                                << "'=1<br>'+2<br>'-3<br>'@4";
    QTest::newRow("line after blanks") << "abc\n  =1"
                                       << "abc\n  =1"
                                       << "abc<br>'  =1";
    // An empty line needs no guard, and the line after it still gets one.
    QTest::newRow("after an empty line") << "abc\n\n=1"
                                         << "abc\n\n=1"
                                         << "abc<br><br>'=1";
    QTest::newRow("harmless lines") << QStringLiteral("İki\nsatır") << QStringLiteral("İki\nsatır")
                                    << QStringLiteral("İki<br>satır");
}

// A spreadsheet opening the export takes a cell starting with =, +, -, @ as a
// formula; such texts get the apostrophe that keeps them text. The numbers of
// the same rows keep their sign.
void TestExportWriters::userTextNeverBecomesAFormula()
{
    QFETCH(QString, text);
    QFETCH(QString, csv);
    QFETCH(QString, html);
    // Three columns: text, numbers, and a column mixing an integer with a text that looks like a
    // negative number.
    RowSet rows({QStringLiteral("CINSI"), QStringLiteral("MIKTAR"), QStringLiteral("KARISIK")},
                {QStringLiteral("Cinsi"), QStringLiteral("Miktar"), QStringLiteral("Karışık")});
    rows.appendRow({text, -5.0, qlonglong(-3)});
    rows.appendRow({QStringLiteral("x"), 2.5, QStringLiteral("-2")});

    const QString csvPath = m_dir.filePath(QStringLiteral("formul.csv"));
    QVERIFY(Export::writeCsv(rows, {}, csvPath));
    // mid(1) drops the byte order mark, which decodes to one character.
    const QList<QStringList> records = csvRecords(exportedText(Format::Csv, csvPath).mid(1));
    // The header record plus two data rows.
    QCOMPARE(records.size(), 3);
    // -5.0 is written as -5; numbers keep their minus sign without an apostrophe.
    QCOMPARE(records.value(1), (QStringList{csv, QStringLiteral("-5"), QStringLiteral("-3")}));
    // A text in a mixed column is guarded, the number not.
    QCOMPARE(records.value(2), (QStringList{QStringLiteral("x"), QStringLiteral("2,5"), QStringLiteral("'-2")}));

    const QString htmlPath = m_dir.filePath(QStringLiteral("formul.html"));
    QVERIFY(Export::writeHtml(rows, {}, htmlPath));
    const QString page = exportedText(Format::Html, htmlPath);
    QVERIFY2(page.contains(QStringLiteral("<td>") + html + QStringLiteral("</td>")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("<td class=\"n\">-5</td>")));
    // The integer in the mixed column has no n class but keeps its sign.
    QVERIFY(page.contains(QStringLiteral("<td>-3</td>")));

    // A workbook cell written as a string is text already: no formula, no apostrophe.
    const QString xlsxPath = m_dir.filePath(QStringLiteral("formul.xlsx"));
    QVERIFY(Export::writeXlsx(rows, {}, xlsxPath));
    const Workbook book = readXlsx(xlsxPath);
    QCOMPARE(book.cells.value(QStringLiteral("A2")).type, QStringLiteral("s"));
    // The writer stores a carriage return in the XML string as _x000D_; turning it back lets the
    // cell be compared with the typed text.
    QCOMPARE(book.cells.value(QStringLiteral("A2")).value.replace(QStringLiteral("_x000D_"), QStringLiteral("\r")),
             text);
    QVERIFY(book.cells.value(QStringLiteral("B2")).type.isEmpty());
    QCOMPARE(book.cells.value(QStringLiteral("B2")).value.toDouble(), -5.0);
    // No formula element anywhere in the sheet.
    QVERIFY(!zipEntry(xlsxPath, "xl/worksheets/sheet1.xml").contains("<f>"));

    // A word-processor table keeps text as text; the cell holds what was typed.
    const QString odtPath = m_dir.filePath(QStringLiteral("formul.odt"));
    QVERIFY(Export::writeOdt(rows, {}, odtPath));
    const QByteArray content = zipEntry(odtPath, "content.xml");
    QVERIFY(!content.contains("table:formula"));
    // Without office:value-type the cells are plain text, never numbers or formulas.
    QVERIFY(!content.contains("office:value-type"));
}

void TestExportWriters::odtHeaderRowRepeats()
{
    const QString path = m_dir.filePath(QStringLiteral("baslik.odt"));
    QVERIFY(Export::writeOdt(sampleRows(), {}, path));
    QXmlStreamReader xml(zipEntry(path, "content.xml"));
    // depth counts open elements; headerDepth is the depth of the open table-header-rows element,
    // or -1 outside it.
    int depth = 0, headerDepth = -1, headerRows = 0, headerCells = 0;
    QString headerText;
    int bodyRows = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.qualifiedName() == QLatin1String("table:table-header-rows"))
                headerDepth = depth;
            else if (xml.qualifiedName() == QLatin1String("table:table-row"))
                ++(headerDepth >= 0 ? headerRows : bodyRows);
            else if (headerDepth >= 0 && xml.qualifiedName() == QLatin1String("table:table-cell"))
                ++headerCells;
        } else if (xml.isEndElement()) {
            // Checked before depth drops, so it matches the end tag of the header block itself.
            if (depth == headerDepth)
                headerDepth = -1;
            --depth;
        } else if (xml.isCharacters() && headerDepth >= 0) {
            headerText += xml.text();
        }
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(headerRows, 1);
    QCOMPARE(headerCells, 5);
    // simplified() folds the whitespace between cell texts into single spaces.
    QCOMPARE(headerText.simplified(), QStringLiteral("Stok Kodu Cinsi 1.Fiyat Kayıt Tarihi Adet"));
    QCOMPARE(bodyRows, 3);
}

void TestExportWriters::everyFormatWritesTheChosenColumnsInOrder_data()
{
    QTest::addColumn<int>("formatId");
    for (Format f : Export::formats())
        QTest::newRow(qPrintable(Export::fileSuffix(f))) << int(f);
}

void TestExportWriters::everyFormatWritesTheChosenColumnsInOrder()
{
    QFETCH(int, formatId);
    const Format format = Format(formatId);
    if (format == Format::Pdf && QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Export::Options options;
    // The third column first, then the first; the second column, Cinsi, which holds "Vida; 5 mm",
    // is left out.
    options.columns = {2, 0};
    const QString path = m_dir.filePath(QStringLiteral("secim.") + Export::fileSuffix(format));
    QString error;
    QVERIFY2(Export::write(format, sampleRows(), options, path, &error), qPrintable(error));
    const QString text = exportedText(format, path);
    const qsizetype price = text.indexOf(QStringLiteral("1.Fiyat"));
    const qsizetype code = text.indexOf(QStringLiteral("Stok Kodu"));
    // The price header must appear and come before the code header.
    QVERIFY2(price >= 0 && code > price, qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Cinsi")));
    QVERIFY(!text.contains(QStringLiteral("Vida")));
    // Non-ASCII codes must survive each format, PDF text extraction included.
    QVERIFY(text.contains(QStringLiteral("Ş-2")));
    QVERIFY(text.contains(QStringLiteral("İ-3")));
}

void TestExportWriters::failureIsReportedAndLeavesNothing_data()
{
    // Same rows as the column test, one per format.
    everyFormatWritesTheChosenColumnsInOrder_data();
}

void TestExportWriters::failureIsReportedAndLeavesNothing()
{
    QFETCH(int, formatId);
    const Format format = Format(formatId);
    const QString folder = m_dir.filePath(QStringLiteral("olmayan"));
    const QString path = folder + QStringLiteral("/liste.") + Export::fileSuffix(format);
    QString error;
    // The folder does not exist, so the write fails, and it must not create the folder.
    QVERIFY(!Export::write(format, sampleRows(), {}, path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QDir(folder).exists());
}

void TestExportWriters::fileNameNamesTheReportAndTheDay_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("name");
    const QDate day(2026, 12, 13);
    // The report name and the day, joined by a space, with the day as day.month.year.
    QTest::newRow("report and day") << "Stok Bakiye Listesi (Standart)" << day
                                    << "Stok Bakiye Listesi (Standart) 13.12.2026";
    QTest::newRow("a slash is no folder") << "Stok Kar / Zarar Durum" << day << "Stok Kar - Zarar Durum 13.12.2026";
    // A colon and a backslash each become a dash.
    QTest::newRow("no colon or backslash") << "Saat 10:30 \\ yedek" << day << "Saat 10-30 - yedek 13.12.2026";
    // Each of * ? " < > | becomes a dash.
    QTest::newRow("every refused character") << "a*b?c\"d<e>f|g" << day << "a-b-c-d-e-f-g 13.12.2026";
    // Tabs, line breaks and control characters become spaces; runs collapse into one and the ends
    // are trimmed.
    QTest::newRow("line breaks and tabs") << " Çok\tsatırlı\r\nrapor\u0001 " << day << "Çok satırlı rapor 13.12.2026";
    // Leading and trailing dots are removed, so the file is not hidden and the name does not end
    // in a dot.
    QTest::newRow("a leading dot would hide it") << "..gizli." << day << "gizli 13.12.2026";
    // An empty name falls back to Liste.
    QTest::newRow("empty") << "" << day << "Liste 13.12.2026";
    // Nothing is left after trimming blanks and dots, so the fallback is used.
    QTest::newRow("only refused characters") << " . " << day << "Liste 13.12.2026";
    // A name already ending in a date gets no second date.
    QTest::newRow("dated already") << "Hızlı Stok Girişi 10.12.2026" << day << "Hızlı Stok Girişi 10.12.2026";
    // An invalid date adds nothing.
    QTest::newRow("no day") << "Stok Listesi" << QDate() << "Stok Listesi";
    // The name is cut to 100 characters before the day is added.
    QTest::newRow("long name cut") << QString(150, u'Ş') << day << QString(100, u'Ş') + " 13.12.2026";
    // The emoji takes two UTF-16 units, so a cut at 100 would split it; the whole emoji is
    // dropped, and the b after it with it.
    QTest::newRow("no half a character") << QString(99, u'a') + QStringLiteral("😀b") << day
                                         << QString(99, u'a') + " 13.12.2026";
}

// Default names of exports and saved reports: Turkish, named after the
// report and the day, and valid on every file system.
void TestExportWriters::fileNameNamesTheReportAndTheDay()
{
    QFETCH(QString, report);
    QFETCH(QDate, day);
    QFETCH(QString, name);
    const QString made = Export::defaultFileName(report, day);
    QCOMPARE(made, name);
    QVERIFY(!made.contains(u'/') && !made.contains(u':'));
    const QString path = m_dir.filePath(made + QStringLiteral(".csv"));
    // Writing a file under the made name shows that the file system accepts it.
    QVERIFY2(Export::writeCsv(sampleRows(), {}, path), qPrintable(path));
    QVERIFY(QFile::exists(path));
}

VR_TEST(TestExportWriters)
#include "tst_ExportWriters.moc"
