/*
 * Reads the first worksheet of an .xls file through FreeXL as a Reader. openXls opens the file,
 * rejects password-protected workbooks, selects sheet 0 and reads its dimensions. It then loads
 * the stored formula results with xlsFormulaResults. next() walks the rows in order and converts
 * each FreeXL value to a Cell. Cells FreeXL reports as null are filled from the formula table, and
 * rows with nothing in them are skipped.
 */
#include "platform/spreadsheet/SpreadsheetReader.h"

#include "platform/spreadsheet/XlsFormulas.h"

#include <QDate>
#include <QFile>

#include <freexl.h>

namespace Spreadsheet {

namespace {

// A workbook encrypted with a password is a compound file holding an
// "EncryptedPackage" stream (.xlsx) or a BIFF FILEPASS record (.xls).
bool looksEncrypted(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Only the first 4 MiB is searched for the stream name in UTF-16LE: 16 characters, 32 bytes.
    const QByteArray head = f.read(4 * 1024 * 1024);
    static const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return head.contains(name);
}

// Maps a FreeXL error code to a short reason that openXls appends to its message; unknown codes
// get the generic reason.
QString reasonOf(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("bellek yetmedi");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("içinde Excel çalışma kitabı yok");
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
    case FREEXL_ILLEGAL_RK_VALUE: return QStringLiteral("çalışma kitabı verisi bozuk");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER: return QStringLiteral("metinlerin karakter kümesi okunamadı");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("dosya ağır biçimde bozuk");
    default: return QStringLiteral("dosya bozuk ya da yarım");
    }
}

class XlsReader : public Reader
{
public:
    // The FreeXL handle, owned here and closed in the destructor; it stays null until freexl_open
    // succeeds.
    const void *handle = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The next worksheet row to read, which is also the progress count measured against rows.
    unsigned int nextRow = 0;
    QHash<quint64, Cell> formulas;

    ~XlsReader() override
    {
        if (handle)
            freexl_close(handle);
    }

    qint64 progressTotal() const override { return rows; }
    qint64 progressDone() const override { return nextRow; }

    bool next(Row &row) override
    {
        // Columns past kMaxColumns are never read, and rows stop at kMaxRows even if the sheet is
        // taller.
        const int width = std::min<int>(columns, kMaxColumns);
        while (nextRow < rows && nextRow < unsigned(kMaxRows)) {
            const unsigned int r = nextRow++;
            // The index is the sheet row, so empty rows skipped by the loop leave gaps in the
            // numbering.
            row.index = int(r);
            row.cells.clear();
            bool any = false;
            for (int c = 0; c < width; ++c) {
                FreeXL_CellValue v{};
                // A cell FreeXL cannot read is left out, not reported as an error.
                if (freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &v) != FREEXL_OK)
                    continue;
                Cell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.kind = Cell::Kind::Number;
                    cell.number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = Cell::Kind::Number;
                    cell.number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    if (v.value.text_value) {
                        cell.kind = Cell::Kind::Text;
                        cell.text = QString::fromUtf8(v.value.text_value);
                    }
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                    if (v.value.text_value) {
                        const QString iso = QString::fromUtf8(v.value.text_value);
                        // The first ten characters are taken as an ISO date and rewritten as
                        // dd.MM.yyyy, with any time part kept after it. Text that does not parse
                        // is kept as it is.
                        const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
                        cell.kind = Cell::Kind::Text;
                        cell.text = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) + iso.mid(10) : iso;
                    }
                    break;
                case FREEXL_CELL_TIME:
                    if (v.value.text_value) {
                        cell.kind = Cell::Kind::Text;
                        cell.text = QString::fromUtf8(v.value.text_value);
                    }
                    break;
                default: break;
                }
                // FreeXL gives formula cells as null, so a null cell takes the stored result under
                // the key row << 16 | column, or stays empty if there is none.
                if (v.type == FREEXL_CELL_NULL)
                    cell = formulas.value((quint64(r) << 16) | quint64(c));
                if (cell.isEmpty())
                    continue;
                // The row holds cells only up to its last non-empty column; gaps before it are
                // default cells.
                if (row.cells.size() <= c)
                    row.cells.resize(c + 1);
                row.cells[c] = cell;
                any = true;
            }
            if (any)
                return true;
        }
        return false;
    }
};

} // namespace

std::unique_ptr<Reader> openXls(const QString &path, QString *error)
{
    auto reader = std::make_unique<XlsReader>();
    // Sets *error when the caller passed one and returns null. The reader is then destroyed, which
    // closes any open handle.
    auto failWith = [&](const QString &why) -> std::unique_ptr<Reader> {
        if (error)
            *error = why;
        return nullptr;
    };
    const int opened = freexl_open(QFile::encodeName(path).constData(), &reader->handle);
    if (opened != FREEXL_OK) {
        // An encrypted .xlsx does not open as BIFF at all, so the encryption check runs only after
        // open fails.
        if (looksEncrypted(path))
            return failWith(QStringLiteral("Çalışma kitabı parola ile korunuyor; parolasız kaydedip yeniden deneyin."));
        return failWith(QStringLiteral("Dosya okunamadı: ") + reasonOf(opened) + u'.');
    }
    unsigned int info = 0;
    // A BIFF workbook with a password opens but reports it here, and gets the same message.
    if (freexl_get_info(reader->handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return failWith(QStringLiteral("Çalışma kitabı parola ile korunuyor; parolasız kaydedip yeniden deneyin."));
    unsigned int sheets = 0;
    if (freexl_get_info(reader->handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return failWith(QStringLiteral("Çalışma kitabında sayfa bulunamadı."));
    if (freexl_select_active_worksheet(reader->handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(reader->handle, &reader->rows, &reader->columns) != FREEXL_OK)
        return failWith(QStringLiteral("Dosya okunamadı: ilk sayfa bozuk."));
    // Read separately from the file path; a failure here only leaves the table empty and does not
    // fail the open.
    reader->formulas = xlsFormulaResults(path);
    return reader;
}

} // namespace Spreadsheet
