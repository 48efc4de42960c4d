#include "stock/core/StockLookup.h"

#include "data/CardSortKeys.h"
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

const QString kListedColumns = QStringLiteral("OTOSN, STOK_KODU, CINSI, BIRIMI, FIYAT1, FIYAT2, FIYAT3, FIYAT4, KDV, "
                                              "ISKONTO, BARKODNO");

// A typed prefix that finds at most this many cards is walked by its own key
// index and its rows sorted; a wider one is tested along the order's index.
constexpr int kNarrowRange = 4000;

bool narrowRange(const QString &cardTable, const CardSortKeys::Range &range)
{
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 >= ? AND %2 < ? LIMIT %3)")
                  .arg(CardSortKeys::keyTable(cardTable), CardSortKeys::keyColumn(range.column))
                  .arg(kNarrowRange + 1));
    q.addBindValue(range.from);
    q.addBindValue(range.to);
    const bool narrow = q.exec() && q.next() && q.value(0).toInt() <= kNarrowRange;
    q.finish();
    return narrow;
}

// The query's text with the filter's condition, its order line in the Turkish
// alphabet, as every other list of the program sorts. A query over the card
// table alone walks the stored sort keys (CardSortKeys): the order comes from
// an index and a typed prefix is a key range, so a key typed reads only the
// rows shown, however many cards there are. *filter gets the range's values.
QString statement(const QString &querySql, RecordFilter::CompiledFilter &filter, const QString &filterText,
                  bool withKeys)
{
    QStringList select;
    QString column;
    bool descending = false;
    for (const QString &line : querySql.split(u'\n')) {
        const QRegularExpressionMatch m = orderPattern().match(line);
        if (m.hasMatch()) {
            column = m.captured(1).toUpper();
            descending = m.captured(2).compare(u"desc", Qt::CaseInsensitive) == 0;
        } else if (!line.trimmed().isEmpty()) {
            select << line.trimmed();
        }
    }
    const QString dir = descending ? u" DESC"_qs : u" ASC"_qs;
    QString from = select.join(u' ');
    static const QRegularExpression star(QStringLiteral("^select\\s+\\*\\s+from\\s+(\\w+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch plain = star.match(from);
    if (withKeys && plain.hasMatch() && CardSortKeys::hasKey(column)) {
        const QString cards = plain.captured(1).toLower();
        const QString keys = CardSortKeys::keyTable(cards);
        const std::optional<CardSortKeys::Range> range = CardSortKeys::prefixRange(filterText);
        const bool byRange = range && range->column != column && narrowRange(cards, *range);
        if (range) {
            const QString k = QStringLiteral("k.") + CardSortKeys::keyColumn(range->column);
            const QString bounds = k + QStringLiteral(" >= ? AND ") + k + QStringLiteral(" < ?");
            filter.where = filter.where.isEmpty() ? bounds : u'(' + filter.where + QStringLiteral(") AND ") + bounds;
            filter.values << range->from << range->to;
        }
        QStringList fields;
        for (const QString &f : kListedColumns.split(QStringLiteral(", ")))
            fields.append(QStringLiteral("c.") + f);
        from = QStringLiteral("SELECT %1 FROM %2 k INDEXED BY %3 CROSS JOIN %4 c ON c.rowid = k.rid")
                   .arg(fields.join(QStringLiteral(", ")), keys,
                        CardSortKeys::keyIndex(cards, byRange ? range->column : column), cards);
        const QString key = QStringLiteral("k.") + CardSortKeys::keyColumn(column);
        return RecordFilter::selectSql(from, filter, {},
                                       QStringLiteral("ORDER BY ") + key + dir + QStringLiteral(", k.sn") + dir
                                           + QStringLiteral(", k.rid") + dir);
    }
    // Only what the list shows and hands back is read: a sort then carries
    // half the bytes per card.
    static const QRegularExpression anyStar(QStringLiteral("^select\\s+\\*\\s+from\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    from.replace(anyStar, QStringLiteral("SELECT ") + kListedColumns + QStringLiteral(" FROM "));
    const QString order = column.isEmpty() ? QString()
                                           : QStringLiteral("ORDER BY ") + column + Database::collateTurkish() + dir;
    return RecordFilter::selectSql(from, filter, {}, order);
}

// Brings the sort keys of the query's card table up to date; false when the
// list has to sort without them.
bool keysReady(const QString &querySql)
{
    static const QRegularExpression table(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(\\w+)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = table.match(querySql.split(u'\n').value(0));
    return m.hasMatch() && CardSortKeys::ensure(m.captured(1));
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
    RecordFilter::CompiledFilter narrowed = filter;
    const QString sql = statement(m_query->sql(), narrowed, m_filter, keysReady(m_query->sql()));
    if (values)
        *values = narrowed.values;
    return sql;
}

bool StockLookupModel::reopen(QString *error)
{
    RecordFilter::CompiledFilter filter = compiledFilter(m_filter);
    QSqlQuery q(Database::connection());
    q.setForwardOnly(false);
    QString problem;
    const QString sql = filter.ok ? statement(m_query->sql(), filter, m_filter, keysReady(m_query->sql())) : QString();
    if (!RecordFilter::exec(q, sql, filter, &problem)) {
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
