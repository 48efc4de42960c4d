/*
 * Reads one date's stock movements and that day's entry and exit totals from the company's
 * stokhareketi table, and shows the movements in a read-only twelve-column grid model. Each free
 * function runs its own query on the shared connection and binds the date as ISO text. When a
 * statement fails, it is reported and the function returns an empty or zero result.
 * QuickEntryDayModel holds one loaded day, and refresh reads the rows before it resets the model.
 * The kColumns table gives each grid column its stored name, width and caption, and data() picks
 * each cell's value by the same column positions.
 */
#include "quick/core/QuickEntryDay.h"

#include "data/RecordHelpers.h"
#include "data/SqlSupport.h"
#include "platform/number/Formats.h"
#include "platform/report/RowSet.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>

using SqlSupport::companyTable;

namespace QuickEntryDay {

namespace {

const QString kMovements = QStringLiteral("stokhareketi");

// The date is always bound in this ISO form (yyyy-MM-dd) wherever TARIHI is compared in this file.
QString isoDay(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// One summed amount of the day; the statement keeps the designed shape, the date is bound.
Currency sumOf(const QString &quantityColumn, const QDate &day, bool *ok)
{
    // quantityColumn is spliced into the statement, not bound, so it must be a plain column name;
    // it is only ever GIREN or CIKAN here. A row whose GIREN and CIKAN are both above zero adds
    // its TUTAR to both sums.
    const QString sql = QStringLiteral("Select sum(TUTAR) as TUTAR FROM ") + companyTable(kMovements)
        + QStringLiteral(" WHERE ") + quantityColumn + QStringLiteral(" > 0 AND TARIHI = ?");
    QSqlQuery q(Database::connection());
    q.prepare(sql);
    q.addBindValue(isoDay(day));
    if (!q.exec()) {
        SqlSupport::reportError(q.lastError(), sql, QStringLiteral("SQL_FREE"));
        *ok = false;
        return {};
    }
    // If no row comes back, the sum is a default Currency; otherwise the stored value is read
    // through storedCurrency.
    const Currency sum = q.next() ? SqlSupport::storedCurrency(q.value(0)) : Currency();
    q.finish();
    return sum;
}

} // namespace

QList<Row> load(const QDate &day, bool *ok)
{
    const QString sql = QStringLiteral("SELECT GIZLI_NO, KAYNAK, GIREN, CIKAN, FIYAT, TUTAR, STOK_KODU, CINSI, "
                                       "ISLEMYAPILAN, ACIKLAMA1, EVRAKNO, KDV, ISKONTO, ISLEMCINSI FROM ")
        + companyTable(kMovements) + QStringLiteral(" Where TARIHI = ? ORDER BY GIZLI_NO");
    QSqlQuery q(Database::connection());
    // The rows are read once, in order, so the query does not need to scroll back.
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(isoDay(day));
    if (!q.exec()) {
        SqlSupport::reportError(q.lastError(), sql, QStringLiteral("THIZLISTHAR"));
        if (ok)
            *ok = false;
        return {};
    }
    using SqlSupport::storedCurrency;
    QList<Row> rows;
    while (q.next()) {
        Row r;
        // A null GIZLI_NO stays a null QVariant, which checkNumber later answers with Invalid.
        if (!q.value(0).isNull())
            r.GIZLI_NO = SqlSupport::storedInt(q.value(0));
        r.KAYNAK = q.value(1).toString();
        r.GIREN = storedCurrency(q.value(2));
        r.CIKAN = storedCurrency(q.value(3));
        r.FIYAT = storedCurrency(q.value(4));
        r.TUTAR = storedCurrency(q.value(5));
        r.STOK_KODU = q.value(6).toString();
        r.CINSI = q.value(7).toString();
        r.ISLEMYAPILAN = q.value(8).toString();
        r.ACIKLAMA1 = q.value(9).toString();
        r.EVRAKNO = q.value(10).toString();
        r.KDV = storedCurrency(q.value(11));
        r.ISKONTO = storedCurrency(q.value(12));
        r.ISLEMCINSI = q.value(13).toString();
        rows << r;
    }
    q.finish();
    // ok is optional here, unlike in sumOf, so every write to it is guarded.
    if (ok)
        *ok = true;
    return rows;
}

Totals totals(const QDate &day, bool *ok)
{
    // Both sums share one flag, so a failure in either leaves it false. The exit sum still runs
    // after a failed entry sum, and the failed one counts as zero.
    bool fine = true;
    Totals t;
    t.entry = sumOf(QStringLiteral("GIREN"), day, &fine);
    t.exit = sumOf(QStringLiteral("CIKAN"), day, &fine);
    // Both sums are already held at four decimals.
    t.difference = t.entry - t.exit;
    if (ok)
        *ok = fine;
    return t;
}

NumberCheck checkNumber(const QVariant &gizliNo)
{
    // Rows loaded without a record number reach here as a null QVariant, and no query is run for
    // them.
    if (gizliNo.isNull() || !gizliNo.isValid())
        return NumberCheck::Invalid;
    bool counted = false;
    // The number is counted as a 64-bit integer; counted tells whether the count itself ran.
    const int n = SQLFILTER(gizliNo.toLongLong(), QStringLiteral("GIZLI_NO"), kMovements, 0, &counted);
    // A failed count (reported) finds nothing.
    if (!counted || n == 0)
        return NumberCheck::NotFound;
    return n == 1 ? NumberCheck::One : NumberCheck::Several;
}

} // namespace QuickEntryDay

// --- the model ---------------------------------------------------------------------------

namespace {

// One grid column: its stored column name (for columnName), its width in characters (for
// columnWidth), and its header caption as UTF-16 text.
struct Column
{
    const char *name;
    int width;
    const char16_t *caption;
};

// A column's position in this table is its grid column index. data() switches on the same
// positions, from 0 GIREN to 11 ISLEMCINSI, so any reordering or insertion here must be matched
// there.
const Column kColumns[] = {
    {"GIREN", 7, u"Giriş"},
    {"CIKAN", 7, u"Çıkış"},
    {"FIYAT", 13, u"Fiyat"},
    {"TUTAR", 15, u"Tutar"},
    {"STOK_KODU", 22, u"Stok Kodu"},
    {"CINSI", 40, u"Cinsi"},
    {"ISLEMYAPILAN", 40, u"Sat./Müş.Kodu"},
    {"ACIKLAMA1", 40, u"Açıklama"},
    {"EVRAKNO", 15, u"Evrak No"},
    {"KDV", 10, u"KDV"},
    {"ISKONTO", 10, u"İskonto"},
    {"ISLEMCINSI", 10, u"İşlem Cinsi"},
};
constexpr int kColumnCount = int(std::size(kColumns));

const QString kAmountFormat = QStringLiteral("#,###0.###");

} // namespace

QuickEntryDayModel::QuickEntryDayModel(QObject *parent) : QAbstractTableModel(parent) { }

// The rows are loaded before beginResetModel, so the query runs while views still show the old
// list. On failure, load gives an empty list and m_day still moves to the new day.
bool QuickEntryDayModel::refresh(const QDate &day)
{
    bool ok = true;
    QList<QuickEntryDay::Row> rows = QuickEntryDay::load(day, &ok);
    beginResetModel();
    m_day = day;
    m_rows = std::move(rows);
    endResetModel();
    return ok;
}

// m_day is left as it was; only the rows go.
void QuickEntryDayModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int QuickEntryDayModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QuickEntryDayModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant QuickEntryDayModel::data(const QModelIndex &index, int role) const
{
    // Only valid indexes without a parent are accepted, since the model is a flat table.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QuickEntryDay::Row &r = m_rows.at(index.row());
    const int c = index.column();
    // The numeric columns align right: quantities, price and amount (0 to 3) and VAT and discount
    // (9 and 10).
    if (role == Qt::TextAlignmentRole)
        return (c <= 3 || c == 9 || c == 10) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // For a numeric column, EditRole returns a double. For a text column, it breaks out of this
    // switch and falls through to the display text below.
    if (role == Qt::EditRole) {
        // Exports write numbers as numbers.
        switch (c) {
        case 0: return r.GIREN.toDouble();
        case 1: return r.CIKAN.toDouble();
        case 2: return r.FIYAT.toDouble();
        case 3: return r.TUTAR.toDouble();
        case 9: return r.KDV.toDouble();
        case 10: return r.ISKONTO.toDouble();
        default: break;
        }
    } else if (role != Qt::DisplayRole) {
        return {};
    }
    // Quantities and rates go through FloatToStr, while price and amount use kAmountFormat.
    switch (c) {
    case 0: return FloatToStr(r.GIREN);
    case 1: return FloatToStr(r.CIKAN);
    case 2: return FormatFloat(kAmountFormat, r.FIYAT);
    case 3: return FormatFloat(kAmountFormat, r.TUTAR);
    case 4: return r.STOK_KODU;
    case 5: return r.CINSI;
    case 6: return r.ISLEMYAPILAN;
    case 7: return r.ACIKLAMA1;
    case 8: return r.EVRAKNO;
    case 9: return FloatToStr(r.KDV);
    case 10: return FloatToStr(r.ISKONTO);
    case 11: return r.ISLEMCINSI;
    default: return {};
    }
}

QVariant QuickEntryDayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the table get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(kColumns[section].caption);
    // UserRole and Report::FieldNameRole both give the stored column name, the same text that
    // columnName returns.
    if (role == Qt::UserRole || role == Report::FieldNameRole)
        return columnName(section);
    return {};
}

QString QuickEntryDayModel::columnName(int column)
{
    // Empty for any column outside 0 to 11; columnWidth likewise gives 0.
    return column >= 0 && column < kColumnCount ? QString::fromLatin1(kColumns[column].name) : QString();
}

int QuickEntryDayModel::columnWidth(int column)
{
    return column >= 0 && column < kColumnCount ? kColumns[column].width : 0;
}
