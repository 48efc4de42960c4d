#include "movements/core/StockMovementsModel.h"

#include "data/DataReport.h"
#include "platform/number/Formats.h"

namespace {

// Rows read at a time: a screenful and more, small enough for the busiest stock to open at once.
constexpr int kBlock = 128;

const QString kDisplayFormat = QStringLiteral("#,###0.###");

// Positions of the columns in StockMovementList::fields().
int storedPosition(int column)
{
    switch (column) {
    case StockMovementsModel::STOK_KODU: return 0;
    case StockMovementsModel::CINSI: return 1;
    case StockMovementsModel::TARIHI: return 2;
    case StockMovementsModel::GIREN: return 3;
    case StockMovementsModel::CIKAN: return 4;
    case StockMovementsModel::FIYAT: return 5;
    case StockMovementsModel::TUTAR: return 6;
    case StockMovementsModel::ISLEMYAPILAN: return 7;
    case StockMovementsModel::ACIKLAMA1: return 8;
    default: return -1;
    }
}

} // namespace

StockMovementsModel::StockMovementsModel(QObject *parent) : QAbstractTableModel(parent) { }

bool StockMovementsModel::setStock(const QString &stockCode, QString *error)
{
    beginResetModel();
    m_code = stockCode;
    m_blocks.clear();
    m_rowsRead = 0;
    m_reported = false;
    const bool ok = StockMovementList::keys(stockCode, m_all, error);
    if (!ok)
        m_all.clear();
    applyKind();
    endResetModel();
    return ok;
}

void StockMovementsModel::clear()
{
    beginResetModel();
    m_code.clear();
    m_all.clear();
    m_shown.clear();
    m_blocks.clear();
    m_rowsRead = 0;
    endResetModel();
}

void StockMovementsModel::setKind(Kind kind)
{
    beginResetModel();
    m_kind = kind;
    applyKind();
    endResetModel();
}

QString StockMovementsModel::kindCaption(Kind kind)
{
    switch (kind) {
    case Kind::All: return QStringLiteral("Tümü");
    case Kind::Entries: return QStringLiteral("Girişler");
    case Kind::Exits: return QStringLiteral("Çıkışlar");
    }
    return {};
}

void StockMovementsModel::applyKind()
{
    m_shown.clear();
    m_shown.reserve(m_all.size());
    for (int i = 0; i < m_all.size(); ++i) {
        const StockMovementList::Key &k = m_all.at(i);
        // A movement with both quantities 0 is neither an entry nor an exit.
        if ((m_kind == Kind::Entries && k.in.isZero()) || (m_kind == Kind::Exits && k.out.isZero()))
            continue;
        m_shown.append(i);
    }
}

const StockMovementList::Key &StockMovementsModel::movement(int row) const
{
    return m_all.at(m_shown.at(row));
}

const QVariantList *StockMovementsModel::storedRow(int movement) const
{
    const int key = movement / kBlock;
    auto it = m_blocks.constFind(key);
    if (it == m_blocks.constEnd()) {
        const int first = key * kBlock;
        const int last = qMin(int(m_all.size()), first + kBlock);
        QList<qint64> ids;
        ids.reserve(last - first);
        for (int i = first; i < last; ++i)
            ids.append(m_all.at(i).rowId);
        QList<QVariantList> rows;
        QString error;
        if (!StockMovementList::rows(ids, rows, &error)) {
            if (!m_reported)
                DataReport::showErrorDialog(error, QStringLiteral("SQL_STOKHAR"));
            m_reported = true;
            return nullptr;
        }
        m_rowsRead += int(rows.size());
        it = m_blocks.insert(key, rows);
    }
    return &it->at(movement - key * kBlock);
}

bool StockMovementsModel::rowSet(Report::RowSet &out, QString *error) const
{
    QStringList captions;
    for (const QString &f : StockMovementList::fields()) {
        int column = 0;
        while (column < ColumnCount && field(column) != f)
            ++column;
        captions.append(title(column));
    }
    out = Report::RowSet(StockMovementList::fields(), captions);
    // Every row not read yet, in one pass.
    QList<qint64> missing;
    QList<int> missingAt;
    for (int i : m_shown)
        if (!m_blocks.contains(i / kBlock)) {
            missing.append(m_all.at(i).rowId);
            missingAt.append(i);
        }
    QList<QVariantList> read;
    if (!StockMovementList::rows(missing, read, error))
        return false;
    QHash<int, int> readAt;
    readAt.reserve(missingAt.size());
    for (int j = 0; j < missingAt.size(); ++j)
        readAt.insert(missingAt.at(j), j);
    for (int i : m_shown) {
        const auto block = m_blocks.constFind(i / kBlock);
        out.appendRow(block != m_blocks.constEnd() ? block->at(i % kBlock) : read.at(readAt.value(i)));
    }
    return true;
}

QString StockMovementsModel::field(int column)
{
    const int p = storedPosition(column);
    return p < 0 ? QString() : StockMovementList::fields().at(p);
}

QString StockMovementsModel::title(int column)
{
    switch (column) {
    case TARIHI: return QStringLiteral("İŞ.TARİHİ");
    case GIREN: return QStringLiteral("GİREN");
    case CIKAN: return QStringLiteral("ÇIKAN");
    case FIYAT: return QStringLiteral("FİYAT");
    case TUTAR: return QStringLiteral("TUTAR");
    case ISLEMYAPILAN: return QStringLiteral("Satıcı / Müşteri Kodu");
    case ACIKLAMA1: return QStringLiteral("AÇIKLAMA");
    case STOK_KODU: return QStringLiteral("Stok Kodu");
    case CINSI: return QStringLiteral("Cinsi");
    default: return {};
    }
}

int StockMovementsModel::widthInCharacters(int column)
{
    static const int widths[ColumnCount] = {10, 10, 10, 13, 15, 22, 26, 22, 30};
    return column >= 0 && column < ColumnCount ? widths[column] : 10;
}

bool StockMovementsModel::isNumberColumn(int column)
{
    return column == GIREN || column == CIKAN || column == FIYAT || column == TUTAR;
}

int StockMovementsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int StockMovementsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StockMovementsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment((isNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int i = m_shown.at(index.row());
    const StockMovementList::Key &k = m_all.at(i);
    // The index's fields need no row read.
    QVariant value;
    switch (column) {
    case TARIHI: value = k.date.isValid() ? QVariant(k.date) : QVariant(); break;
    case GIREN: value = k.in.toDouble(); break;
    case CIKAN: value = k.out.toDouble(); break;
    default: {
        const QVariantList *row = storedRow(i);
        if (!row)
            return {};
        value = row->value(storedPosition(column));
        break;
    }
    }
    if (role == Qt::EditRole)
        return value;
    if (value.isNull())
        return QString();
    if (column == TARIHI)
        return formatDate(value.toDate());
    if (isNumberColumn(column))
        return FormatFloat(kDisplayFormat, Currency::fromDouble(value.toDouble()));
    return value;
}

QVariant StockMovementsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return title(section);
    if (role == Report::FieldNameRole)
        return field(section);
    return {};
}
