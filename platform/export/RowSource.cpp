#include "platform/export/RowSource.h"

#include "platform/export/TableExport.h"

namespace Export {

RowSource::~RowSource() = default;

QList<Report::ValueKind> RowSetSource::kinds()
{
    QList<Report::ValueKind> out;
    for (int c = 0; c < m_rows.columnCount(); ++c)
        out.append(columnKind(m_rows, c));
    return out;
}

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
            if (m_progress && !m_progress(done, total)) {
                stopped = true;
                return false;
            }
            ++done;
            return fn(row);
        },
        error);
    if (read && m_progress && !stopped && !m_progress(done, total))
        stopped = true;
    if (stopped && error)
        *error = QStringLiteral("Dışa aktarma durduruldu.");
    return read && !stopped;
}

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
