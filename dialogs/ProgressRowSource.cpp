/*
 * Wraps an export source so that each row walk advances a progress notice. The row counts are
 * clamped to int's range for the bar, and fn's result is passed back to the inner walk unchanged.
 */
#include "dialogs/ProgressRowSource.h"

#include "dialogs/Tislem_yapiliyordurlan.h"

#include <algorithm>
#include <limits>

bool ProgressRowSource::forEachRow(const std::function<bool(const QVariantList &)> &fn, QString *error)
{
    const qint64 total = m_inner->rowCount();
    ProgressNotice notice(m_text, int(std::clamp<qint64>(total, 0, std::numeric_limits<int>::max())));
    qint64 done = 0;
    return m_inner->forEachRow(
        [&](const QVariantList &row) {
            notice.advanceTo(int(qMin<qint64>(++done, std::numeric_limits<int>::max())));
            return fn(row);
        },
        error);
}
