/*
 * Table model over a list of BatchLine for the batch grid, with 15 columns in the order of the
 * Column enum. kNames and kCaptions are indexed by column. numberField and textField map a column
 * to the line's Currency or QString member, and which one answers decides how data, setData and
 * valueError treat the cell. A number edit is parsed and range-checked, then the line is
 * recomputed and the whole row and the totals are refreshed through retotal, which emits
 * totalsChanged. A text edit is cut to its HizliHarket width and refreshes only its own cell.
 */
#include "quick/batch/BatchModel.h"

#include "data/TableCatalogue.h"
#include "platform/number/Formats.h"
#include "platform/number/ValueRange.h"

#include <QBrush>
#include <QColor>

namespace {

// Must stay in Column enum order, because columnName indexes it directly. These names are what
// BatchLines::valueError and TableCatalogue::fitColumn match on.
const char *const kNames[] = {"BARKODNO", "STOK_KODU", "CINSI",        "MIKTAR",  "BIRIMI",
                              "FIYAT",    "ISKONTO",   "ISK_TUT",      "KDV",     "KDV_TUT",
                              "TUTAR",    "ACIKLAMA1", "ISLEMYAPILAN", "EVRAKNO", "OZELNO"};
// Header captions, in the same column order as kNames.
const char16_t *const kCaptions[] = {
    u"Barkod Numarası",  u"Stok Kodu",      u"Cinsi",  u"Miktarı",    u"Birimi", u"Fiyatı",
    u"İskonto %",        u"İskonto Tutarı", u"Kdv %",  u"KDV Tutarı", u"Tutarı", u"Açıklama",
    u"Satıcı - Müşteri", u"Evrak No",       u"Özel No"};

// The line's field shown in a column; const for a const line.
template <typename Line>
auto numberField(Line &l, int column) -> decltype(&l.MIKTAR)
{
    // Text columns and out-of-range values fall to nullptr. One template serves both const and
    // mutable lines.
    switch (column) {
    case BatchModel::MIKTAR: return &l.MIKTAR;
    case BatchModel::FIYAT: return &l.FIYAT;
    case BatchModel::ISKONTO: return &l.ISKONTO;
    case BatchModel::ISK_TUT: return &l.ISK_TUT;
    case BatchModel::KDV: return &l.KDV;
    case BatchModel::KDV_TUT: return &l.KDV_TUT;
    case BatchModel::TUTAR: return &l.TUTAR;
    default: return nullptr;
    }
}

// Number columns and out-of-range values fall to nullptr.
template <typename Line>
auto textField(Line &l, int column) -> decltype(&l.CINSI)
{
    switch (column) {
    case BatchModel::BARKODNO: return &l.BARKODNO;
    case BatchModel::STOK_KODU: return &l.STOK_KODU;
    case BatchModel::CINSI: return &l.CINSI;
    case BatchModel::BIRIMI: return &l.BIRIMI;
    case BatchModel::ACIKLAMA1: return &l.ACIKLAMA1;
    case BatchModel::ISLEMYAPILAN: return &l.ISLEMYAPILAN;
    case BatchModel::EVRAKNO: return &l.EVRAKNO;
    case BatchModel::OZELNO: return &l.OZELNO;
    default: return nullptr;
    }
}

} // namespace

// A throwaway default line lets numberField answer; the result depends only on the column.
bool BatchModel::isNumber(int column)
{
    const BatchLine l{};
    return numberField(l, column) != nullptr;
}

QString BatchModel::columnName(int column)
{
    // Out-of-range columns give an empty name, which valueError and fitColumn then match to
    // nothing.
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kNames[column]) : QString();
}

BatchModel::BatchModel(QObject *parent) : QAbstractTableModel(parent) { }

int BatchModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invalid root has rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int BatchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BatchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const BatchLine &l = m_lines.at(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Quantity and the two rates show as plain numbers. Prices and amounts show with thousands
        // groups and at most three decimals.
        if (const Currency *n = numberField(l, c))
            return c == MIKTAR || c == ISKONTO || c == KDV ? FloatToStr(*n)
                                                           : FormatFloat(QStringLiteral("#,###0.###"), *n);
        if (const QString *t = textField(l, c))
            return *t;
        return {};
    // The editor gets the ungrouped form, so editing never starts from separators.
    case Qt::EditRole:
        if (const Currency *n = numberField(l, c))
            return FormatFloat(QStringLiteral("###0.###"), *n);
        if (const QString *t = textField(l, c))
            return *t;
        return {};
    case Qt::TextAlignmentRole: return isNumber(c) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    // DRM wins over KRITIK, and the colour fills every cell of the row: red on white text for no
    // card, yellow with blue text for a critical level.
    case Qt::BackgroundRole:
        if (l.DRM)
            return QBrush(Qt::red);
        if (l.KRITIK)
            return QBrush(Qt::yellow);
        return {};
    case Qt::ForegroundRole:
        if (l.DRM)
            return QBrush(Qt::white);
        if (l.KRITIK)
            return QBrush(Qt::blue);
        return {};
    default: return {};
    }
}

QVariant BatchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and unknown sections keep the base class's behaviour.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(kCaptions[section]);
    // UserRole gives the column name, not the caption.
    if (role == Qt::UserRole)
        return columnName(section);
    return {};
}

Qt::ItemFlags BatchModel::flags(const QModelIndex &index) const
{
    // Cells are editable; the root is not a cell.
    return index.isValid() ? QAbstractTableModel::flags(index) | Qt::ItemIsEditable : QAbstractTableModel::flags(index);
}

// Empty text counts as zero. Invalid indexes and non-number columns always return an empty string.
QString BatchModel::valueError(const QModelIndex &index, const QString &text) const
{
    const QString t = text.trimmed();
    if (!index.isValid() || index.row() >= m_lines.size() || !isNumber(index.column()))
        return {};
    Currency value;
    if (!t.isEmpty()) {
        NumberError error = NumberError::None;
        const std::optional<Currency> parsed = parseCurrency(t, &error);
        if (!parsed)
            return numberErrorText(error);
        value = *parsed;
    }
    if (QString e = BatchLines::valueError(columnName(index.column()), value); !e.isEmpty())
        return e;
    if (index.column() != MIKTAR && index.column() != FIYAT)
        return {};
    // With the line's other figure, the amount must stay in range too.
    const BatchLine &l = m_lines.at(index.row());
    // The typed figure is multiplied by the line's stored other factor. For example, typing FIYAT
    // 10 on a line with MIKTAR 3 checks 30 against the Amount range.
    const std::optional<Currency> gross = value.checkedMul(index.column() == MIKTAR ? l.FIYAT : l.MIKTAR);
    if (!gross || !inRange(ValueKind::Amount, *gross))
        return rangeText(ValueKind::Amount, QStringLiteral("Miktar x Fiyat"));
    return {};
}

bool BatchModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only EditRole writes; any other role leaves the line as it is.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_lines.size())
        return false;
    BatchLine &l = m_lines[index.row()];
    const int c = index.column();
    if (Currency *n = numberField(l, c)) {
        const QString text = value.toString().trimmed();
        // Refused text leaves the line untouched and returns false; the delegate asks valueError
        // again for the message it shows.
        if (!valueError(index, text).isEmpty())
            return false;
        // valueError has just parsed this same trimmed text, so the optional is known to hold a
        // value.
        const Currency v = text.isEmpty() ? Currency() : *parseCurrency(text);
        // An unchanged value succeeds without signals, recomputation or retotalling.
        if (v == *n)
            return true;
        *n = v;
        // The derived amounts change with any figure, so the whole row is announced, not just the
        // edited cell.
        BatchLines::compute(l);
        Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
        retotal();
        return true;
    }
    if (QString *t = textField(l, c)) {
        // The text is cut to the HizliHarket column's width; text never changes amounts, so no
        // retotal follows.
        const QString v = TableCatalogue::fitColumn(QStringLiteral("HizliHarket"), columnName(c), value.toString());
        if (v == *t)
            return true;
        *t = v;
        Q_EMIT dataChanged(index, index);
        return true;
    }
    return false;
}

// Rows out of range are ignored. Otherwise the line is replaced whole, as given, without compute.
void BatchModel::setLine(int row, const BatchLine &line)
{
    if (row < 0 || row >= m_lines.size())
        return;
    m_lines[row] = line;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    retotal();
}

// A model reset, used when the dialog loads or replaces the whole batch.
void BatchModel::setLines(const QList<BatchLine> &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
    retotal();
}

// Returns the new row's index. A new line adds no amounts, so the totals are not redone here.
int BatchModel::appendLine()
{
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines.append(BatchLine());
    endInsertRows();
    return row;
}

// Out-of-range rows are ignored; the totals are redone after the removal.
void BatchModel::removeLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    retotal();
}

// The one place totals are recomputed; the dialog's updateTotals listens to totalsChanged.
void BatchModel::retotal()
{
    m_totals = BatchLines::totals(m_lines);
    Q_EMIT totalsChanged();
}
