/*
 * Implements the row sources declared beside it: a wrapper over rows already in memory, a progress
 * wrapper that counts another source's rows and can stop its walk, and a model reader that pulls
 * pages from a lazily fetching model as rows are asked for. KindTally decides a column's kind from
 * its filled values. Both columnKind() and ModelRowSource::kinds() feed it, so the two paths
 * agree.
 */
#include "platform/export/RowSource.h"

#include "platform/export/TableExport.h"

#include <QAbstractItemModel>

namespace Export {

RowSource::~RowSource() = default;

// Kinds are computed column by column, each over every row of the set, so this costs one full pass
// per column.
QList<Report::ValueKind> RowSetSource::kinds()
{
    QList<Report::ValueKind> out;
    for (int c = 0; c < m_rows.columnCount(); ++c)
        out.append(columnKind(m_rows, c));
    return out;
}

// Only a reference to the row set is kept, so its owner must outlive this source. There is no read
// failure here: the result is true even when fn stops early, and error is left untouched.
bool RowSetSource::forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *)
{
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (!fn(m_rows.row(r)))
            break;
    }
    return true;
}

bool ProgressSource::forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *error)
{
    const qint64 total = m_inner.rowCount();
    qint64 done = 0;
    bool stopped = false;
    const bool read = m_inner.forEachRow(
        [&](const QVariantList &row) {
            // Progress is asked before each row, so a stop takes effect before that row reaches
            // fn; done is the count already given, 0 for the first row.
            if (m_progress && !m_progress(done, total)) {
                stopped = true;
                return false;
            }
            ++done;
            return fn(row);
        },
        error);
    // One last call after a finished walk reports done equal to the rows given, e.g. (3, 3) after
    // three rows, and may still stop the export; it is skipped when the inner walk failed.
    if (read && m_progress && !stopped && !m_progress(done, total))
        stopped = true;
    // Only a stop writes the stop message; a failure of the inner walk keeps the inner source's
    // reason.
    if (stopped && error)
        *error = QStringLiteral("Dışa aktarma durduruldu.");
    return read && !stopped;
}

void KindTally::add(const QVariant &v)
{
    // Invalid, null and empty-string values are skipped, so a column of 3, an empty text and 4.5
    // still counts as all numbers.
    if (!v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
        return;
    m_any = true;
    if (m_numbers && !Report::isNumberValue(v))
        m_numbers = false;
    if (m_dates && !Report::toDate(v).isValid())
        m_dates = false;
}

// Number is tested before date, so a column whose values all pass both tests is a number column.
Report::ValueKind KindTally::kind() const
{
    if (!m_any)
        return Report::ValueKind::Text;
    if (m_numbers)
        return Report::ValueKind::Number;
    return m_dates ? Report::ValueKind::Date : Report::ValueKind::Text;
}

ModelRowSource::ModelRowSource(QAbstractItemModel *model)
    : m_model(model), m_header(Report::RowSet::headerOf(model)) { }

// Runs a full walk, fetching every page, before the writer's own walk; the tallies follow the
// header's column count and ignore extra cells.
QList<Report::ValueKind> ModelRowSource::kinds()
{
    QList<KindTally> tallies(m_header.columnCount());
    forEachRow(
        [&tallies](const QVariantList &row) {
            for (int c = 0; c < tallies.size() && c < row.size(); ++c)
                tallies[c].add(row.at(c));
            return true;
        },
        nullptr);
    QList<Report::ValueKind> out;
    for (const KindTally &t : std::as_const(tallies))
        out.append(t.kind());
    return out;
}

// Fetches every remaining page first, so the count is that of the whole list and not of the pages
// read so far; no model gives 0.
qint64 ModelRowSource::rowCount()
{
    if (!m_model)
        return 0;
    while (m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    return m_model->rowCount();
}

bool ModelRowSource::forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *)
{
    if (!m_model)
        return true;
    for (int r = 0;; ++r) {
        // A lazily fetching model gives its next page when the rows read so far are used up.
        while (r >= m_model->rowCount() && m_model->canFetchMore(QModelIndex()))
            m_model->fetchMore(QModelIndex());
        // The walk ends only when the model has no row at r and nothing left to fetch.
        if (r >= m_model->rowCount())
            break;
        if (!fn(Report::RowSet::modelRow(m_model, r)))
            break;
    }
    return true;
}

// rows must not be null: it is reset to the source's header, every row is appended, and the walk's
// own result and reason are returned.
bool collect(RowSource &source, Report::RowSet *rows, QString *error)
{
    *rows = Report::RowSet(source.fields(), source.captions());
    return source.forEachRow(
        [rows](const QVariantList &row) {
            rows->appendRow(row);
            return true;
        },
        error);
}

// Example: in a number column a text such as abc comes back as text; in a text column every value
// is text.
Report::ValueKind cellKind(const QVariant &value, Report::ValueKind columnKind)
{
    switch (columnKind) {
    case Report::ValueKind::Number: return Report::isNumberValue(value) ? columnKind : Report::ValueKind::Text;
    case Report::ValueKind::Date: return Report::toDate(value).isValid() ? columnKind : Report::ValueKind::Text;
    case Report::ValueKind::Text: break;
    }
    return Report::ValueKind::Text;
}

} // namespace Export
