#include "data/StockMovementList.h"

#include "data/SqlSupport.h"
#include "data/StockFigures.h"
#include "platform/sqlite/Statement.h"

#include <algorithm>

using namespace SqlSupport;

namespace StockMovementList {

namespace {

QString movementTable()
{
    return companyTable(QStringLiteral("stokhareketi"));
}

int digits(std::string_view s, size_t from, size_t count)
{
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "YYYY-MM-DD" (a time may follow) without a QString per row; anything else is no date.
QDate isoDate(std::string_view s)
{
    if (s.size() < 10 || s[4] != '-' || s[7] != '-')
        return {};
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d);
}

bool failWith(const Database::Statement &q, QString *error)
{
    if (error)
        *error = q.error();
    return false;
}

} // namespace

QString keysSql()
{
    return QStringLiteral("SELECT rowid, TARIHI, GIREN, CIKAN FROM ") + movementTable() + QStringLiteral(" INDEXED BY ")
        + StockFigureSql::coveringIndex() + QStringLiteral(" WHERE STOK_KODU = ?");
}

QString rowSql()
{
    return QStringLiteral("SELECT ") + fields().join(u',') + QStringLiteral(" FROM ") + movementTable()
        + QStringLiteral(" WHERE rowid = ?");
}

const QStringList &fields()
{
    static const QStringList list{
        QStringLiteral("STOK_KODU"), QStringLiteral("CINSI"),        QStringLiteral("TARIHI"),
        QStringLiteral("GIREN"),     QStringLiteral("CIKAN"),        QStringLiteral("FIYAT"),
        QStringLiteral("TUTAR"),     QStringLiteral("ISLEMYAPILAN"), QStringLiteral("ACIKLAMA1")};
    return list;
}

bool keys(const QString &stockCode, QList<Key> &out, QString *error)
{
    out.clear();
    Database::Statement q(keysSql());
    q.bind(0, stockCode);
    while (q.next()) {
        Key k;
        k.rowId = qint64(q.number(0));
        if (!q.isNull(1))
            k.date = isoDate(q.utf8(1));
        k.in = Currency::fromDouble(q.number(2));
        k.out = Currency::fromDouble(q.number(3));
        out.append(k);
    }
    if (q.failed())
        return failWith(q, error);
    // The index gives date order already, but within a date it orders by the
    // quantities; the stored order (row id) is what a reader expects there.
    std::sort(out.begin(), out.end(), [](const Key &a, const Key &b) {
        if (a.date != b.date)
            return a.date < b.date; // an invalid date sorts first
        return a.rowId < b.rowId;
    });
    return true;
}

bool rows(const QList<qint64> &rowIds, QList<QVariantList> &out, QString *error)
{
    out.clear();
    out.reserve(rowIds.size());
    Database::Statement q(rowSql());
    const int n = int(fields().size());
    for (qint64 id : rowIds) {
        q.bind(0, double(id));
        QVariantList values;
        if (q.next()) {
            values.reserve(n);
            for (int c = 0; c < n; ++c) {
                if (q.isNull(c)) {
                    values.append(QVariant());
                    continue;
                }
                switch (c) {
                case 2: values.append(isoDate(q.utf8(c))); break;
                case 3:
                case 4:
                case 5:
                case 6: values.append(Currency::fromDouble(q.number(c)).toDouble()); break;
                default: values.append(q.text(c)); break;
                }
            }
        } else {
            if (q.failed())
                return failWith(q, error);
            for (int c = 0; c < n; ++c)
                values.append(QVariant());
        }
        q.reset();
        out.append(values);
    }
    return true;
}

bool cardQuantities(const QString &stockCode, Currency &opening, Currency &critical, QString *error)
{
    opening = critical = {};
    Database::Statement q(StockFigureSql::cardQuantities());
    q.bind(0, stockCode);
    if (q.next()) {
        critical = Currency::fromDouble(q.number(0));
        opening = Currency::fromDouble(q.number(1));
    }
    if (q.failed())
        return failWith(q, error);
    return true;
}

} // namespace StockMovementList
