/*
 * Reads the first sheet of a workbook into the work table, then moves that table's rows onto the
 * stock cards and writes each row's outcome back as a status text. readIntoWorkTable keeps only
 * the cells each row needs and appends every data row inside one write transaction. Number cells
 * go through readNumber, and the first unreadable number gives the row a "! " status, which
 * isHeldBack recognises later. transfer loads the work rows and keeps a copy of their statuses.
 * Inside one transaction it adds missing groups and classes, then either updates the prices of the
 * first card with the row's code or adds a new card. On a failure it rewrites the statuses to say
 * nothing was kept, and in every case it writes statuses and codes back through writeStatuses in a
 * second transaction.
 */
#include "stock/core/SpreadsheetImport.h"

#include "data/RecordHelpers.h"
#include "data/RowWriters.h"
#include "data/SqlSupport.h"
#include "data/TableCatalogue.h"
#include "data/WriteTransaction.h"
#include "platform/number/Formats.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/XlsWriter.h"
#include "platform/sqlite/Database.h"
#include "stock/core/CardStore.h"

#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace SpreadsheetImport {

namespace {

// The work table's name as a QString, used both for column fitting and in the SQL.
const QString kTable = QString::fromLatin1(kWorkTable);

// The six text columns take sheet columns A-F in this order and the five number columns take G-K;
// kNumberCaptions matches kNumberColumns index by index and names the column in a read-problem
// status.
const char *const kTextColumns[] = {"STOK_KODU", "BARKODNO", "CINSI", "BIRIMI", "SINIFI", "GRUBU"};
const char *const kNumberColumns[] = {"FIYAT1", "FIYAT2", "FIYAT3", "FIYAT4", "KDVOR"};
const char16_t *const kNumberCaptions[] = {u"Fiyat 1", u"Fiyat 2", u"Fiyat 3", u"Fiyat 4", u"Kdv Or."};

// Passes a cell's text through TableCatalogue::fitColumn for the named work-table column before it
// is written.
QString fit(const char *column, const QString &text)
{
    return TableCatalogue::fitColumn(kTable, QString::fromLatin1(column), text);
}

// The message every failed read returns: a line break, the file name without its folder, a blank
// line, then the reason.
QString fileMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("\r\nDosya okunamadı:\r\n") + QFileInfo(path).fileName() + QStringLiteral("\r\n\r\n")
        + reason;
}

// Keeps only the cells an import uses, so a long sheet costs little per row.
struct KeptRow
{
    // Index in the sheet row of the row's first non-empty cell; it stays 0 for a row with no
    // non-empty cell.
    int firstColumn = 0;
    QList<Spreadsheet::Cell> cells; // from firstColumn on
};

} // namespace

// Number cells are taken as they are and text cells go through parseCurrency; either way the value
// is rounded to decimals clamped into 0-3, so 5 acts as 3 and -1 as 0.
Currency readNumber(const Spreadsheet::Cell &cell, int decimals, QString *problem)
{
    // Cleared first, so a string reused across cells never carries an earlier cell's reason.
    problem->clear();
    decimals = std::clamp(decimals, 0, 3);
    switch (cell.kind) {
    case Spreadsheet::Cell::Kind::Empty: return {};
    case Spreadsheet::Cell::Kind::Number: {
        // fromDoubleChecked gives no value when the double does not fit a Currency; the cell then
        // reads as 0 with the out-of-range text.
        const std::optional<Currency> v = Currency::fromDoubleChecked(cell.number);
        if (!v) {
            *problem = numberErrorText(NumberError::OutOfRange);
            return {};
        }
        return v->rounded(decimals);
    }
    // A text cell leaves the switch for the parser below; a text that is empty once trimmed reads
    // as 0 with no problem.
    case Spreadsheet::Cell::Kind::Text: break;
    }
    const QString text = cell.text.trimmed();
    if (text.isEmpty())
        return {};
    NumberError error = NumberError::None;
    const std::optional<Currency> v = parseCurrency(text, &error);
    if (!v) {
        *problem = numberErrorText(error);
        return {};
    }
    return v->rounded(decimals);
}

QString readProblemStatus(const QString &caption, const QString &text, const QString &)
{
    // The status column is 40 characters: the column's caption and as much of the text as fits.
    QString shown = text.simplified();
    // The room left for the text once the "! " prefix, the caption and the fixed 14 characters of
    // the frame are counted. For "Fiyat 1" it is 40-2-7-14 = 17, so a longer text becomes its
    // first 16 characters plus the ellipsis and the status is exactly 40 long.
    const qsizetype room = 40 - 2 - caption.size() - QStringLiteral(" okunamadı: \"\"").size();
    if (shown.size() > room)
        shown = shown.left(std::max<qsizetype>(room - 1, 1)) + u'…';
    return QStringLiteral("! ") + caption + QStringLiteral(" okunamadı: \"") + shown + u'"';
}

bool isHeldBack(const QString &status)
{
    // The failure statuses begin with "!!!", so their second character is not a space and they do
    // not hold a row back.
    return status.startsWith(QStringLiteral("! "));
}

QString addedStatus()
{
    return QStringLiteral("Eklendi...");
}
QString updatedStatus()
{
    return QStringLiteral("Fiyat Güncellendi...");
}
QString addFailedStatus()
{
    return QStringLiteral("!!! EKLENEMEDİ");
}
QString updateFailedStatus()
{
    return QStringLiteral("!!! FİYAT GÜNCELLENEMEDİ");
}
QString rolledBackStatus()
{
    return QStringLiteral("Aktarılmadı (işlem geri alındı)");
}

ReadOutcome readIntoWorkTable(const QString &path, int decimals, const Progress &progress)
{
    ReadOutcome out;
    QString why;
    // A reader that cannot open the file gives no object and puts the reason in why.
    std::unique_ptr<Spreadsheet::Reader> reader = Spreadsheet::open(path, &why);
    if (!reader) {
        out.message = fileMessage(path, why);
        // noSheet is set only when the reader's reason contains the text "sayfa bulunamadı".
        out.noSheet = why.contains(QStringLiteral("sayfa bulunamadı"));
        return out;
    }

    // The used range starts at the leftmost column any row uses; its first row is the heading.
    QList<KeptRow> rows;
    // Starts above any real index, so the first row's first used column becomes the first value of
    // the minimum.
    int firstColumn = Spreadsheet::kMaxColumns;
    Spreadsheet::Row row;
    qint64 step = 0;
    while (reader->next(row)) {
        KeptRow kept;
        for (qsizetype c = 0; c < row.cells.size(); ++c) {
            if (!row.cells.at(c).isEmpty()) {
                kept.firstColumn = int(c);
                break;
            }
        }
        // Cells left of a row's first used one are empty; on the right, the
        // eleven columns from the leftmost used column so far are all a row can need.
        firstColumn = std::min(firstColumn, kept.firstColumn);
        // With firstColumn 2, a row starting at column 2 keeps columns 2-12 and one starting at
        // column 4 keeps columns 4-12. A row starting at column 15 would get 2+11-15 = -2 cells,
        // so the max turns that into none.
        kept.cells = row.cells.mid(kept.firstColumn, std::max(0, firstColumn + 11 - kept.firstColumn));
        rows << std::move(kept);
        // Progress is reported once every 256 rows read, when the low eight bits of the counter
        // come back to 0.
        if (progress && (++step & 255) == 0)
            progress(reader->progressDone(), reader->progressTotal());
    }
    if (!reader->error().isEmpty()) {
        out.message = fileMessage(path, reader->error());
        return out;
    }
    // Nothing to import: the sheet is empty, or it holds only the heading row.
    if (rows.size() < 2) {
        out.message = fileMessage(path,
                                  rows.isEmpty() ? QStringLiteral("İlk sayfa boş; alınacak satır yok.")
                                                 : QStringLiteral("İlk sayfada başlık satırından başka satır yok."));
        return out;
    }

    // Every append below happens inside this transaction, and only the commit at the end keeps
    // them.
    WriteTransaction tx(QStringLiteral("Verileri Al"));
    if (!tx.isActive())
        return out.message = fileMessage(path, tx.error()), out;
    WorkRowWriter writer(kTable);
    if (!writer.isValid())
        return out.message = fileMessage(path, writer.error()), out;

    // Progress counts data rows only, so the heading row is left out of the total.
    const qint64 total = rows.size() - 1;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const KeptRow &r = rows.at(i);
        auto cell = [&](int c) -> Spreadsheet::Cell {
            // Maps column c of the used range onto this row's kept cells. With firstColumn 2 and
            // the row starting at 4, c=0 gives at=-2, which is an empty cell, and c=3 gives at=1.
            const qsizetype at = qsizetype(firstColumn) + c - r.firstColumn;
            return at >= 0 && at < r.cells.size() ? r.cells.at(at) : Spreadsheet::Cell{};
        };
        if (progress)
            progress(i, total);
        // A row with no code is skipped and not counted in out.rows.
        if (cell(0).displayText().trimmed().isEmpty())
            continue;
        for (int c = 0; c < 6; ++c)
            writer.set(kTextColumns[c], fit(kTextColumns[c], cell(c).displayText().trimmed()));
        QString status;
        for (int c = 0; c < 5; ++c) {
            const Spreadsheet::Cell numberCell = cell(6 + c);
            QString problem;
            writer.set(kNumberColumns[c], readNumber(numberCell, decimals, &problem));
            // Only the first unreadable column is named; the later ones are still written, as 0.
            if (!problem.isEmpty() && status.isEmpty())
                status = readProblemStatus(QString::fromUtf16(kNumberCaptions[c]), numberCell.displayText());
        }
        writer.set("DRM", status);
        if (!writer.append())
            return out.message = fileMessage(path, writer.error()), out;
        ++out.rows;
        if (!status.isEmpty())
            ++out.heldBack;
    }
    if (!tx.commit())
        return out.message = fileMessage(path, tx.error()), out;
    out.ok = true;
    return out;
}

namespace {

// One work-table row as transfer sees it; code is replaced by its stored form and status by the
// row's outcome.
struct WorkRow
{
    qint64 recId = 0;
    QString code, barcode, name, unit, className, group, status;
    Currency prices[4];
    Currency vat;
};

bool loadWorkRows(QList<WorkRow> &rows, QString *error)
{
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    // Ordered by REC_ID so the row indices in transfer, the saved copy of the statuses and the
    // write-back all refer to the same rows.
    if (!q.exec(QStringLiteral("SELECT REC_ID, STOK_KODU, BARKODNO, CINSI, BIRIMI, SINIFI, GRUBU, FIYAT1, FIYAT2, "
                               "FIYAT3, FIYAT4, KDVOR, DRM FROM %1 ORDER BY REC_ID")
                    .arg(SqlSupport::workTable(kTable)))) {
        *error = SqlSupport::engineMessage(q.lastError());
        return false;
    }
    while (q.next()) {
        WorkRow r;
        r.recId = q.value(0).toLongLong();
        r.code = q.value(1).toString();
        r.barcode = q.value(2).toString();
        r.name = q.value(3).toString();
        r.unit = q.value(4).toString();
        r.className = q.value(5).toString();
        r.group = q.value(6).toString();
        for (int i = 0; i < 4; ++i)
            r.prices[i] = SqlSupport::storedCurrency(q.value(7 + i));
        r.vat = SqlSupport::storedCurrency(q.value(11));
        r.status = q.value(12).toString();
        rows << r;
    }
    q.finish();
    return true;
}

// The names a definition table holds, as stored.
QSet<QString> definitionNames(const QString &table, const QString &column, bool *ok)
{
    QSet<QString> names;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    *ok = q.exec(QStringLiteral("SELECT %1 FROM %2").arg(column, SqlSupport::companyTable(table)));
    while (*ok && q.next())
        names.insert(q.value(0).toString());
    q.finish();
    return names;
}

// Adds the name to the definition table unless it is there (compared as it
// would be stored: cleaned and cut to its column), once per name.
bool addDefinition(const QString &typed, const QString &table, const QString &column, QSet<QString> &known)
{
    // An empty name, after cleaning and fitting, returns true with nothing inserted.
    const QString name = TableCatalogue::fitColumn(table, column, ClearSQLText(typed.trimmed(), false).trimmed());
    if (name.isEmpty() || known.contains(name))
        return true;
    if (!InsertSQL({name}, table, {column}))
        return false;
    // Recording the name here keeps a later row with the same group or class from inserting it a
    // second time.
    known.insert(name);
    return true;
}

// Writes each row's stored code and its status, fitted to DRM, in its own transaction; the first
// failing update returns its engine message.
bool writeStatuses(const QList<WorkRow> &rows, QString *error)
{
    WriteTransaction tx;
    if (!tx.isActive())
        return *error = tx.error(), false;
    QSqlQuery q(Database::connection());
    q.prepare(
        QStringLiteral("UPDATE %1 SET STOK_KODU = ?, DRM = ? WHERE REC_ID = ?").arg(SqlSupport::workTable(kTable)));
    for (const WorkRow &r : rows) {
        q.bindValue(0, r.code);
        q.bindValue(1, fit("DRM", r.status));
        q.bindValue(2, r.recId);
        if (!q.exec())
            return *error = SqlSupport::engineMessage(q.lastError()), false;
    }
    q.finish();
    if (!tx.commit())
        return *error = tx.error(), false;
    return true;
}

} // namespace

TransferOutcome transfer(const Progress &progress)
{
    TransferOutcome out;
    QList<WorkRow> rows;
    QString error;
    if (!loadWorkRows(rows, &error)) {
        out.message = QStringLiteral("\r\nListe okunamadı.\r\n\r\n") + error;
        return out;
    }
    // An empty work table is a success with every count at 0 and nothing written back.
    if (rows.isEmpty())
        return out.ok = true, out;

    // Statuses as they stand before this run, for the rows a rollback leaves untouched.
    const QList<WorkRow> before = rows;
    // -1 means no failure so far. A row index marks the row that failed, and rows.size() marks a
    // failure after the loop.
    qsizetype failedAt = -1;
    {
        WriteTransaction tx(QStringLiteral("Aktar"));
        if (!tx.isActive()) {
            out.message = QStringLiteral("\r\nAktarım başlatılamadı.\r\n\r\n") + tx.error();
            return out;
        }
        bool groupsOk = false, classesOk = false;
        // Both definition lists are read once, before any row, and then kept current by
        // addDefinition.
        QSet<QString> groups = definitionNames(QStringLiteral("gruplar"), QStringLiteral("GRUP_ADI"), &groupsOk);
        QSet<QString> classes = definitionNames(QStringLiteral("siniflar"), QStringLiteral("SINIF"), &classesOk);
        if (!groupsOk || !classesOk) {
            out.message = QStringLiteral("\r\nGrup ve sınıf tanımları okunamadı; hiçbir satır aktarılmadı.");
            return out;
        }
        CardStore::PreparedCardWrites cards;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            WorkRow &r = rows[i];
            if (progress)
                progress(i, rows.size());
            // An empty code after conversion skips the row without counting it or changing its
            // status.
            r.code = CardStore::storedCode(r.code);
            if (r.code.isEmpty())
                continue;
            // Rows whose number could not be read are counted and left untouched.
            if (isHeldBack(r.status)) {
                ++out.heldBack;
                continue;
            }
            TStokValueAllOf card;
            card.STOK_KODU = r.code;
            card.CINSI = r.name.trimmed();
            card.BIRIMI = r.unit.trimmed();
            card.SINIFI = r.className.trimmed();
            card.GRUBU = r.group.trimmed();
            card.BARKODNO = r.barcode.trimmed();
            card.FIYAT1 = r.prices[0];
            card.FIYAT2 = r.prices[1];
            card.FIYAT3 = r.prices[2];
            card.FIYAT4 = r.prices[3];
            card.KDV = r.vat;
            QString column;
            const QString range = CardStore::rangeMessage(card, &column);
            // A value out of range holds the row back with a "! " status, so isHeldBack skips it
            // in later runs for as long as that status stands.
            if (!range.isEmpty()) {
                r.status = QStringLiteral("! ") + range.trimmed();
                ++out.heldBack;
                continue;
            }
            if (!addDefinition(card.GRUBU, QStringLiteral("gruplar"), QStringLiteral("GRUP_ADI"), groups)
                || !addDefinition(card.SINIFI, QStringLiteral("siniflar"), QStringLiteral("SINIF"), classes)) {
                r.status = addFailedStatus();
                failedAt = i;
                break;
            }
            bool found = false;
            // found reports whether the lookup ran, not whether a card exists; otosn above 0 means
            // an existing card.
            const int otosn = cards.firstCardWithCode(r.code, &found, &error);
            if (!found) {
                SqlSupport::reportError(QSqlError(error, {}, QSqlError::StatementError),
                                        QStringLiteral("SELECT MIN(OTOSN) ... WHERE STOK_KODU = ") + quoteSql(r.code),
                                        QStringLiteral("SQLFILTER"));
                r.status = addFailedStatus();
                failedAt = i;
                break;
            }
            if (otosn > 0) {
                if (!cards.updatePrices(otosn, card.FIYAT1, card.FIYAT2, card.FIYAT3, card.FIYAT4)) {
                    r.status = updateFailedStatus();
                    failedAt = i;
                    break;
                }
                r.status = updatedStatus();
                ++out.updated;
            } else {
                if (!CardStore::addCard(card)) {
                    r.status = addFailedStatus();
                    failedAt = i;
                    break;
                }
                r.status = addedStatus();
                ++out.added;
            }
        }
        if (progress)
            progress(rows.size(), rows.size());
        // The new and changed cards' sort keys go in with them.
        if (failedAt < 0 && !CardStore::updateSortKeys()) {
            error = QStringLiteral("Stok kartlarının sıralama anahtarları yazılamadı.");
            // rows.size() puts every row before the failure point, so all of them are marked as
            // rolled back below.
            failedAt = rows.size();
        }
        if (failedAt < 0 && !tx.commit()) {
            error = tx.error();
            failedAt = rows.size();
        }
    }
    if (failedAt >= 0) {
        // Nothing was kept: the rows done before the failure say so, the failed
        // row says what failed, the rest keep what they said before.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // With failedAt 3, rows 0-2 that are not held back become rolled back, row 3 keeps the
            // failure status it was given, and rows 4 onward get back the statuses they had before
            // this run.
            if (i < failedAt && !isHeldBack(rows.at(i).status))
                rows[i].status = rolledBackStatus();
            else if (i > failedAt)
                rows[i].status = before.at(i).status;
        }
        // Nothing was kept, so the added and updated counts are cleared; heldBack keeps its count.
        out.added = out.updated = 0;
        out.message = QStringLiteral("\r\nAktarım tamamlanamadı; hiçbir kayıt değiştirilmedi.");
        if (!error.isEmpty())
            out.message += QStringLiteral("\r\n\r\n") + error;
    } else {
        out.ok = true;
    }
    QString statusError;
    // Statuses are written back after a failure too. Their own error replaces the message only
    // when the transfer succeeded, so a transfer failure message is never overwritten.
    if (!writeStatuses(rows, &statusError) && out.ok)
        out.message = QStringLiteral("\r\nSatır durumları yazılamadı.\r\n\r\n") + statusError;
    return out;
}

bool writeSampleWorkbook(const QString &path, QString *error)
{
    // The heading and three sample rows follow the column order readIntoWorkTable expects: text in
    // A-F, numbers in G-K.
    const QList<QVariantList> rows{
        {u"Stok Kodu"_qs, u"Barkod Numarası"_qs, u"Stok Adı"_qs, u"Birimi"_qs, u"Sınıfı"_qs, u"Grubu"_qs, u"Fiyat 1"_qs,
         u"Fiyat 2"_qs, u"Fiyat 3"_qs, u"Fiyat 4"_qs, u"Kdv Oranı"_qs},
        {u"ÇAY-500"_qs, u"8690000000017"_qs, u"Çay 500 g"_qs, u"PAKET"_qs, u"GIDA"_qs, u"İÇECEK"_qs, 42.5, 55.0, 52.25,
         50.0, 10.0},
        {u"ŞEKER-1"_qs, u"8690000000024"_qs, u"Toz Şeker 1 kg"_qs, u"KG"_qs, u"GIDA"_qs, u"TEMEL GIDA"_qs, 27.75, 34.9,
         33.0, 32.0, 1.0},
        {u"KALEM-M"_qs, u"8690000000031"_qs, u"Tükenmez Kalem Mavi"_qs, u"ADET"_qs, u"KIRTASİYE"_qs,
         u"YAZI GEREÇLERİ"_qs, 3.4, 7.5, 6.75, 6.0, 20.0},
    };
    return writeXlsSheet(path, u"Stoklar"_qs, rows, error);
}

} // namespace SpreadsheetImport
