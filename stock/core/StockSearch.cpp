/*
 * Builds the stock browser's SQL search pieces as plain text. searchColumns gives the fixed menu
 * of searchable columns with their list queries. checkListPart turns one check list into an
 * or-chain. filterText joins the three check lists and the typed value into one filter, and falls
 * back to the previous filter when neither gives anything. orderLine writes the sort clause. The
 * only state kept is the column list, built once on the first call.
 */
#include "stock/core/StockSearch.h"

#include "platform/text/TurkishText.h"

namespace StockSearch {

const QList<SearchColumn> &searchColumns()
{
    // The immediately invoked lambda runs once, on the first call, and the static keeps the
    // returned reference valid for the program's life.
    static const QList<SearchColumn> columns = [] {
        QList<SearchColumn> c;
        const auto add = [&c](const char16_t *caption, const char *column) {
            const QString name = QString::fromLatin1(column);
            // listSql ends with FROM so the caller can append the table name; for RAFNO it reads
            // SELECT distinct (RAFNO) AS LISTELE FROM.
            c.append({QString::fromUtf16(caption), name,
                      QStringLiteral("SELECT distinct (") + name + QStringLiteral(") AS LISTELE FROM")});
        };
        add(u"Stok Kodu", "STOK_KODU");
        add(u"Stok Adı", "CINSI");
        add(u"Açıklama 1", "ACIKLAMA1");
        add(u"Açıklama 2", "ACIKLAMA2");
        add(u"Açıklama 3", "ACIKLAMA3");
        add(u"Özel Kod-1", "OZELKOD1");
        add(u"Özel Kod-2", "OZELKOD2");
        add(u"Raf No", "RAFNO");
        add(u"Göz No", "GOZNO");
        return c;
    }();
    return columns;
}

QString checkListPart(const QString &column, const QStringList &checked)
{
    QString part;
    for (const QString &entry : checked)
        part += u'(' + column + u'=' + quoteSql(entry) + QStringLiteral(") or ");
    // The final "or" goes, then the blanks at both ends.
    if (part.endsWith(QStringLiteral("or ")))
        part.chop(3);
    return part.trimmed();
}

QString filterText(const Request &request, const QString &previous)
{
    QString l;
    const QString parts[] = {checkListPart(QStringLiteral("BIRIMI"), request.units),
                             checkListPart(QStringLiteral("SINIFI"), request.classes),
                             checkListPart(QStringLiteral("GRUBU"), request.groups)};
    for (const QString &part : parts) {
        if (!part.isEmpty())
            l += u'(' + part + QStringLiteral(") and ");
    }
    // The final "and " goes; the blank before it stays.
    if (l.endsWith(QStringLiteral("and ")))
        l.chop(4);

    QString s;
    // A text of only blanks adds no value test, but a text with content is used untrimmed.
    if (!request.text.trimmed().isEmpty()) {
        // With autoJoker a typed ABC is searched as ABC*; the star is added before quoting.
        const QString value = request.text + (request.autoJoker ? QStringLiteral("*") : QString());
        s = u'(' + request.column + QStringLiteral(" =") + quoteSql(value) + u')';
    }

    const bool hasL = !l.trimmed().isEmpty();
    const bool hasS = !s.trimmed().isEmpty();
    if (hasL && hasS)
        return l + QStringLiteral(" and ") + s;
    if (hasL)
        return l;
    if (hasS)
        return s;
    return previous;
}

QString orderLine(const QString &column, bool descending)
{
    return QStringLiteral("Order By ") + column + (descending ? QStringLiteral(" DESC;") : QStringLiteral(" ASC;"));
}

} // namespace StockSearch
