/*
 * Collects tabular data as field names, captions and rows of QVariant, either from an item model
 * (through any chain of proxies) or straight from an SQL query, and answers lookups by row and
 * case-insensitive field name. The free functions convert stored values to numbers and dates by
 * fixed rules for cell formatting and computed columns. A cell that a row does not have reads as
 * an invalid QVariant.
 */
#include "platform/report/RowSet.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace Report {

namespace {

// The SQL model under a chain of proxies, when the columns line up with it.
const QSqlQueryModel *sqlModelBehind(const QAbstractItemModel *model)
{
    const QAbstractItemModel *m = model;
    while (m) {
        // Stops at the first model whose column count differs from the outer model, since the SQL
        // record's field positions would then no longer match the outer columns.
        if (m->columnCount() != model->columnCount())
            return nullptr;
        if (auto sql = qobject_cast<const QSqlQueryModel *>(m))
            return sql;
        auto proxy = qobject_cast<const QAbstractProxyModel *>(m);
        m = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

} // namespace

RowSet::RowSet(QStringList fields, QStringList captions) : m_fields(std::move(fields)), m_captions(std::move(captions))
{
    // Missing captions are filled from the fields: fields a, b, c with caption X give X, b, c;
    // extra captions are kept.
    while (m_captions.size() < m_fields.size())
        m_captions.append(m_fields.at(m_captions.size()));
}

RowSet RowSet::headerOf(const QAbstractItemModel *model)
{
    if (!model)
        return {};
    const int columns = model->columnCount();
    const QSqlQueryModel *sql = sqlModelBehind(model);
    const QSqlRecord record = sql ? sql->record() : QSqlRecord();
    QStringList fields, captions;
    for (int c = 0; c < columns; ++c) {
        const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The field name comes from FieldNameRole header data, else the SQL record's name at that
        // position, else the caption itself.
        QString field = model->headerData(c, Qt::Horizontal, FieldNameRole).toString();
        if (field.isEmpty() && c < record.count())
            field = record.fieldName(c);
        if (field.isEmpty())
            field = caption;
        fields.append(field);
        captions.append(caption);
    }
    return RowSet(fields, captions);
}

QVariantList RowSet::modelRow(const QAbstractItemModel *model, int row)
{
    const int columns = model->columnCount();
    QVariantList values;
    values.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        const QModelIndex index = model->index(row, c);
        // EditRole first for the stored value rather than its display text; DisplayRole only when
        // the model gives nothing for editing.
        QVariant v = model->data(index, Qt::EditRole);
        if (!v.isValid())
            v = model->data(index, Qt::DisplayRole);
        values.append(v);
    }
    return values;
}

RowSet RowSet::fromModel(QAbstractItemModel *model)
{
    if (!model)
        return {};
    // A lazily fetching model would otherwise give only its first screenful.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());

    RowSet set = headerOf(model);
    const int rows = model->rowCount();
    set.m_rows.reserve(rows);
    for (int r = 0; r < rows; ++r)
        set.m_rows.append(modelRow(model, r));
    return set;
}

RowSet RowSet::fromQuery(QSqlQuery &query)
{
    // Field names come from the query's record; rows are read forward from the query's current
    // position, so rows already stepped past are not included.
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int c = 0; c < record.count(); ++c)
        fields.append(record.fieldName(c));
    RowSet set(fields);
    while (query.next()) {
        QVariantList values;
        values.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            values.append(query.value(c));
        set.m_rows.append(std::move(values));
    }
    return set;
}

int RowSet::fieldIndex(const QString &field) const
{
    // Returns the first case-insensitive match, or -1, which value() turns into an invalid
    // QVariant.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void RowSet::appendRow(QVariantList values)
{
    // Short rows are padded with invalid values up to the field count; longer rows are kept as
    // given.
    while (values.size() < m_fields.size())
        values.append(QVariant());
    m_rows.append(std::move(values));
}

QVariant RowSet::value(int r, int column) const
{
    // An out-of-range row or a negative column gives an invalid QVariant; a column past the row's
    // end does too, through QList::value.
    if (r < 0 || r >= m_rows.size() || column < 0)
        return {};
    return m_rows.at(r).value(column);
}

QVariant RowSet::value(int r, const QString &field) const
{
    return value(r, fieldIndex(field));
}

Currency RowView::number(const QString &field) const
{
    return toCurrency(value(field));
}

bool isNumberValue(const QVariant &value)
{
    // Only built-in numeric types count; a numeric string is not a number value here, although
    // toCurrency still parses it.
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return true;
    default: return false;
    }
}

Currency toCurrency(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumberValue(value))
        return Currency::fromDouble(value.toDouble());
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? Currency::fromDouble(d) : Currency();
}

QDate toDate(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QDateTime: return value.toDateTime().date();
    case QMetaType::QString: {
        const QString s = value.toString();
        // Only the stored form: a code such as "2018-1" must not become a date.
        if (s.size() < 10 || s.at(4) != u'-' || s.at(7) != u'-')
            return {};
        // A longer string must continue with a space or a T after the date, as in date-time forms;
        // the time part is dropped.
        if (s.size() > 10 && s.at(10) != u' ' && s.at(10) != u'T')
            return {};
        // A well-shaped but impossible date such as "2018-13-40" gives an invalid QDate.
        return QDate::fromString(s.left(10), Qt::ISODate);
    }
    default: return {};
    }
}

} // namespace Report
