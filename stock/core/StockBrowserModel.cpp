#include "stock/core/StockBrowserModel.h"

#include "data/DataReport.h"
#include "platform/sqlite/Database.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/report/RowSet.h"

namespace {

struct Column
{
    const char *name;
    const char16_t *title; // also for the columns not shown: the export dialog lists them
    int width;
    bool text;
};

const Column kColumns[] = {
    {"STOK_KODU", u"Stok No", 13, true},
    {"BARKODNO", u"Barkod No", 17, true},
    {"CINSI", u"Cinsi", 30, true},
    {"BIRIMI", u"Birimi", 7, true},
    {"SINIFI", u"Sınıfı", 10, true},
    {"GRUBU", u"Grubu", 15, true},
    {"ACIKLAMA1", u"Açıklama - 1", 12, true},
    {"ACIKLAMA2", u"Açıklama - 2", 12, true},
    {"ACIKLAMA3", u"Açıklama - 3", 10, true},
    {"OZELKOD1", u"Özel Kod 1", 22, true},
    {"OZELKOD2", u"Özel Kod 2", 22, true},
    {"RAFNO", u"Raf No", 20, true},
    {"GOZNO", u"Göz No", 20, true},
    {"KYTR", u"Kayıt Tarihi", 10, false},
    {"FIYAT1", u"Fiyat 1", 0, false},
    {"FIYAT2", u"Fiyat 2", 0, false},
    {"FIYAT3", u"Fiyat 3", 0, false},
    {"FIYAT4", u"Fiyat 4", 0, false},
    {"KRITIK", u"Kritik Stok Seviyesi", 0, false},
    {"KDV", u"KDV Oranı", 0, false},
    {"ISKONTO", u"İskonto Oranı", 0, false},
    {"YILB_MIK", u"Yılbaşı Devir Miktarı", 0, false},
    {"YILB_TUT", u"Yılbaşı Devir Tutarı", 0, false},
    {"OTOSN", u"Kayıt No", 0, false},
    {"RESADI", u"Resim Adı", 0, true},
};
constexpr int kShown = 14;
constexpr int kColumnCount = int(std::size(kColumns));
constexpr int kDateColumn = 13;

bool isTextColumn(const QString &name)
{
    for (const Column &c : kColumns) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.text;
    }
    return false;
}

} // namespace

StockBrowserModel::StockBrowserModel(QObject *parent) : QAbstractTableModel(parent) { }

const QStringList &StockBrowserModel::fieldNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const Column &c : kColumns)
            n.append(QString::fromLatin1(c.name));
        return n;
    }();
    return names;
}

int StockBrowserModel::shownColumnCount()
{
    return kShown;
}

QString StockBrowserModel::title(int column)
{
    if (column < 0 || column >= kColumnCount)
        return {};
    return QString::fromUtf16(kColumns[column].title);
}

QStringList StockBrowserModel::columnValues(const QString &listSql, const QString &table)
{
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    QStringList values;
    if (q.exec(listSql + u' ' + table)) {
        while (q.next())
            values.append(q.value(0).toString());
    }
    q.finish();
    return values;
}

int StockBrowserModel::widthInCharacters(int column)
{
    return column >= 0 && column < kColumnCount ? kColumns[column].width : 0;
}

void StockBrowserModel::setTable(const QString &table)
{
    m_table = table;
}

void StockBrowserModel::setCondition(const QString &condition, const QVariantList &values)
{
    m_condition = condition;
    m_values = values;
}

void StockBrowserModel::setOrder(const QString &column, bool descending)
{
    // Only the model's own columns reach the statement.
    if (fieldNames().contains(column, Qt::CaseInsensitive))
        m_orderColumn = column.toUpper();
    m_descending = descending;
}

QString StockBrowserModel::selectText() const
{
    QString sql = QStringLiteral("SELECT ") + fieldNames().join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + m_table;
    if (!m_condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + m_condition;
    const QString dir = m_descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    sql += QStringLiteral(" ORDER BY ") + m_orderColumn
        + (isTextColumn(m_orderColumn) ? Database::collateTurkish() : QString()) + dir + QStringLiteral(", OTOSN") + dir
        + QStringLiteral(" LIMIT ? OFFSET ?");
    return sql;
}

void StockBrowserModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_atEnd = true;
    endResetModel();
}

bool StockBrowserModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_open = true;
    m_atEnd = false;
    QList<QVariantList> page;
    const bool ok = readPage(page, kPageSize);
    m_rows = std::move(page);
    endResetModel();
    return ok;
}

bool StockBrowserModel::readPage(QList<QVariantList> &out, int limit)
{
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    const QString sql = selectText();
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant &v : m_values)
            q.addBindValue(v);
        q.addBindValue(limit);
        q.addBindValue(int(m_rows.size()));
        ok = q.exec();
    }
    if (!ok) {
        const QString message = q.lastError().text();
        q.finish();
        m_atEnd = true;
        DataReport::showErrorDialog(message + QStringLiteral("\r\r\n") + sql, QStringLiteral("KAYIT_SORGULA"));
        return false;
    }
    int read = 0;
    while (q.next()) {
        QVariantList row;
        row.reserve(kColumnCount);
        for (int c = 0; c < kColumnCount; ++c)
            row.append(q.value(c));
        out.append(std::move(row));
        ++read;
    }
    q.finish();
    m_atEnd = limit < 0 || read < limit;
    return true;
}

int StockBrowserModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StockBrowserModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant StockBrowserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= kColumnCount)
        return {};
    const QVariant &v = m_rows.at(index.row()).at(index.column());
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == kDateColumn) {
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v.toString();
    }
    return v.isNull() ? QString() : v.toString();
}

QVariant StockBrowserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return title(section);
    // The layout store keys columns by Qt::UserRole, the reports by FieldNameRole.
    if (role == Report::FieldNameRole || role == Qt::UserRole)
        return fieldNames().at(section);
    return {};
}

bool StockBrowserModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_open && !m_atEnd;
}

void StockBrowserModel::fetchMore(const QModelIndex &parent)
{
    // Each read sorts the rows it skips again, so the pages grow with what has
    // been read: scrolling to the end costs a few sorts, not one per screenful.
    if (canFetchMore(parent))
        readMore(qMax(kPageSize, int(m_rows.size())));
}

void StockBrowserModel::readMore(int limit)
{
    // The rows are read first, then announced, so the view sees them at once.
    QList<QVariantList> page;
    if (!readPage(page, limit) || page.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(page.size()) - 1);
    m_rows.append(std::move(page));
    endInsertRows();
}

void StockBrowserModel::fetchAll()
{
    // One read of the rest: page by page, each page would sort again.
    if (canFetchMore())
        readMore(-1);
}

bool StockBrowserModel::refreshRecord(int otosn)
{
    const int key = int(fieldNames().indexOf(QStringLiteral("OTOSN")));
    QList<int> carrying;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows.at(r).at(key);
        if (!v.isNull() && v.toLongLong() == otosn)
            carrying.append(r);
    }
    if (carrying.isEmpty())
        return false;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT ") + fieldNames().join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + m_table + QStringLiteral(" WHERE OTOSN = ?");
    q.prepare(sql);
    q.addBindValue(otosn);
    if (!q.exec()) {
        const QString message = q.lastError().text();
        q.finish();
        DataReport::showErrorDialog(message + QStringLiteral("\r\r\n") + sql, QStringLiteral("KAYIT_SORGULA"));
        return false;
    }
    QList<QVariantList> found;
    while (q.next() && found.size() < 2) {
        QVariantList row;
        row.reserve(kColumnCount);
        for (int c = 0; c < kColumnCount; ++c)
            row.append(q.value(c));
        found.append(std::move(row));
    }
    q.finish();
    // Two cards with one number cannot be told apart; none has gone since.
    if (found.size() != 1)
        return false;
    for (const int r : std::as_const(carrying)) {
        m_rows[r] = found.front();
        Q_EMIT dataChanged(index(r, 0), index(r, kColumnCount - 1));
    }
    return true;
}

QVariant StockBrowserModel::value(int row, const QString &field) const
{
    const int c = int(fieldNames().indexOf(field.toUpper()));
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows.at(row).at(c);
}
