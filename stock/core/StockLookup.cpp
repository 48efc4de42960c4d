#include "stock/core/StockLookup.h"

#include "data/Dataset.h"
#include "data/RecordFilter.h"
#include "data/SqlSupport.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishText.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QRegularExpression &orderPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\s*order\\s+by\\s+(\\w+)\\s*(asc|desc)?\\s*;?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The same filter machinery as the stock browser's; an empty text is no filter.
RecordFilter::CompiledFilter compiledFilter(const QString &filter)
{
    return RecordFilter::compile(filter, QStringLiteral("anastokgirisi"));
}

// The query's text with the filter's condition, its order line in the Turkish
// alphabet, as every other list of the program sorts.
QString statement(const QString &querySql, const RecordFilter::CompiledFilter &filter)
{
    QStringList select;
    QString order;
    for (const QString &line : querySql.split(u'\n')) {
        const QRegularExpressionMatch m = orderPattern().match(line);
        if (m.hasMatch()) {
            const QString dir = m.captured(2).compare(u"desc", Qt::CaseInsensitive) == 0 ? u" DESC"_qs : u" ASC"_qs;
            order = QStringLiteral("ORDER BY ") + m.captured(1) + Database::collateTurkish() + dir;
        } else if (!line.trimmed().isEmpty()) {
            select << line.trimmed();
        }
    }
    // Only what the list shows and hands back is read: a sort then carries
    // half the bytes per card.
    QString from = select.join(u' ');
    static const QRegularExpression star(QStringLiteral("^select\\s+\\*\\s+from\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    from.replace(star,
                 QStringLiteral("SELECT OTOSN, STOK_KODU, CINSI, BIRIMI, FIYAT1, FIYAT2, FIYAT3, FIYAT4, KDV, "
                                "ISKONTO, BARKODNO FROM "));
    return RecordFilter::selectSql(from, filter, {}, order);
}

} // namespace

const QStringList &StockLookupModel::searchColumns()
{
    static const QStringList c{u"STOK_KODU"_qs, u"CINSI"_qs,     u"BIRIMI"_qs,    u"SINIFI"_qs,
                               u"GRUBU"_qs,     u"ACIKLAMA1"_qs, u"ACIKLAMA2"_qs, u"ACIKLAMA3"_qs,
                               u"OZELKOD1"_qs,  u"OZELKOD2"_qs,  u"BARKODNO"_qs};
    return c;
}

const QStringList &StockLookupModel::searchCaptions()
{
    static const QStringList c{u"STOK KODU"_qs,  u"CİNSİ"_qs,      u"BİRİMİ"_qs,     u"SINIFI"_qs,
                               u"GRUBU"_qs,      u"AÇIKLAMA 1"_qs, u"AÇIKLAMA 2"_qs, u"AÇIKLAMA 3"_qs,
                               u"ÖZEL KOD-1"_qs, u"ÖZEL KOD-2"_qs, u"BARKOD NO"_qs};
    return c;
}

const QStringList &StockLookupModel::priceCaptions()
{
    static const QStringList c{u"1.Fiyatı Kullan"_qs, u"2.Fiyatı Kullan"_qs, u"3.Fiyatı Kullan"_qs,
                               u"4.Fiyatı Kullan"_qs, u"Fiyat Belirleme"_qs};
    return c;
}

StockLookupModel::StockLookupModel(Dataset *query, QObject *parent) : QSqlQueryModel(parent), m_query(query)
{
    // The order line outlives a list made anew: the direction follows it, so
    // the next click still flips what is shown.
    if (orderLine().contains(QStringLiteral("DESC"), Qt::CaseInsensitive))
        SIRALAMANO = QLatin1Char('Z');
}

QString StockLookupModel::filterText(const QString &column, const QString &typed)
{
    if (typed.isEmpty())
        return {};
    return column + QStringLiteral(" = ") + quoteSql(typed + u'*');
}

QString StockLookupModel::orderLine() const
{
    const QStringList lines = m_query->sql().split(u'\n');
    for (const QString &line : lines)
        if (orderPattern().match(line).hasMatch())
            return line.trimmed();
    return {};
}

QString StockLookupModel::selectSql(QVariantList *values, QString *error) const
{
    const RecordFilter::CompiledFilter filter = compiledFilter(m_filter);
    if (!filter.ok) {
        if (error)
            *error = filter.error;
        return {};
    }
    if (values)
        *values = filter.values;
    return statement(m_query->sql(), filter);
}

bool StockLookupModel::reopen(QString *error)
{
    const RecordFilter::CompiledFilter filter = compiledFilter(m_filter);
    QSqlQuery q(Database::connection());
    q.setForwardOnly(false);
    QString problem;
    if (!RecordFilter::exec(q, statement(m_query->sql(), filter), filter, &problem)) {
        if (error)
            *error = problem;
        clear();
        m_open = false;
        m_query->setActive(false);
        return false;
    }
    setQuery(std::move(q));
    m_open = true;
    m_query->setActive(true);
    return true;
}

void StockLookupModel::close()
{
    clear();
    m_open = false;
    m_query->setActive(false);
}

bool StockLookupModel::setFilter(const QString &filter, QString *error)
{
    m_filter = filter;
    return reopen(error);
}

QChar StockLookupModel::sortBy(const QString &column, QString *error)
{
    const bool descending = SIRALAMANO == u'A';
    const QString order = QStringLiteral("Order By ") + column + (descending ? u" DESC;"_qs : u" ASC;"_qs);
    QStringList lines;
    bool replaced = false;
    for (const QString &line : m_query->sql().split(u'\n')) {
        if (orderPattern().match(line).hasMatch()) {
            if (!replaced)
                lines << order;
            replaced = true;
        } else {
            lines << line;
        }
    }
    if (!replaced)
        lines << order;
    const bool wasOpen = m_open;
    close();
    m_query->setSql(lines.join(u'\n'));
    SIRALAMANO = descending ? QLatin1Char('Z') : QLatin1Char('A');
    if (wasOpen)
        reopen(error);
    return SIRALAMANO;
}

TStokValue StockLookupModel::valuesAt(int row, int priceChoice) const
{
    TStokValue v;
    if (row < 0 || row >= rowCount())
        return v;
    const QSqlRecord r = record(row);
    v.STOK_KODU = r.value(QStringLiteral("STOK_KODU")).toString();
    v.CINSI = r.value(QStringLiteral("CINSI")).toString();
    if (priceChoice >= 0 && priceChoice < 4)
        v.FIYAT1 = SqlSupport::storedCurrency(r.value(QStringLiteral("FIYAT%1").arg(priceChoice + 1)));
    v.BIRIMI = r.value(QStringLiteral("BIRIMI")).toString();
    v.KDV = SqlSupport::storedCurrency(r.value(QStringLiteral("KDV")));
    v.ISKONTO = SqlSupport::storedCurrency(r.value(QStringLiteral("ISKONTO")));
    v.OTOSN = r.value(QStringLiteral("OTOSN")).toInt();
    v.BARKODNO = r.value(QStringLiteral("BARKODNO")).toString();
    return v;
}

QString StockLookupModel::codeAt(int row) const
{
    return row >= 0 && row < rowCount() ? record(row).value(QStringLiteral("STOK_KODU")).toString() : QString();
}

QVariant StockLookupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const QString name = record().fieldName(section);
        if (name.compare(u"STOK_KODU", Qt::CaseInsensitive) == 0)
            return QStringLiteral("Stok Kodu");
        if (name.compare(u"CINSI", Qt::CaseInsensitive) == 0)
            return QStringLiteral("Cinsi");
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}
