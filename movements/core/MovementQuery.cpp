/*
 * Builds the pieces of the movement query: the queryable fields with their column and kind,
 * condition text for the in/out restriction and for a party over an optional date range, a prefix
 * filter over party codes, captions for the date bounds and steps, and the date arithmetic for
 * each step. The functions share no state. Every literal put into condition text goes through
 * quoted.
 */
#include "movements/core/MovementQuery.h"

#include "platform/number/Formats.h"
#include "platform/text/TurkishText.h"

namespace MovementQuery {

namespace {

// Wraps text in single quotes and doubles each quote inside it, so O'Neil becomes 'O''Neil'. The
// copy is needed because replace changes the string in place.
QString quoted(const QString &text)
{
    QString t = text;
    return u'\'' + t.replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

const QList<QueryField> &queryFields()
{
    // Built once on first call; the returned reference stays valid for the rest of the program.
    // Each entry pairs a caption, the column name and its kind.
    static const QList<QueryField> fields{
        {QStringLiteral("Stok Kodu"), QStringLiteral("STOK_KODU"), FieldKind::Text},
        {QStringLiteral("Cinsi"), QStringLiteral("CINSI"), FieldKind::Text},
        {QStringLiteral("Sat./Müş.Kodu"), QStringLiteral("ISLEMYAPILAN"), FieldKind::Text},
        {QStringLiteral("Açıklama"), QStringLiteral("ACIKLAMA1"), FieldKind::Text},
        {QStringLiteral("Evrak No"), QStringLiteral("EVRAKNO"), FieldKind::Text},
        {QStringLiteral("Özel No"), QStringLiteral("OZELNO"), FieldKind::Text},
        {QStringLiteral("İşlem Cinsi"), QStringLiteral("ISLEMCINSI"), FieldKind::Text},
        {QStringLiteral("Giren Miktar"), QStringLiteral("GIREN"), FieldKind::Number},
        {QStringLiteral("Çıkan Miktar"), QStringLiteral("CIKAN"), FieldKind::Number},
        {QStringLiteral("Tutar"), QStringLiteral("TUTAR"), FieldKind::Number},
        {QStringLiteral("Fiyat"), QStringLiteral("FIYAT"), FieldKind::Number},
        {QStringLiteral("İskonto"), QStringLiteral("ISKONTO"), FieldKind::Number},
        {QStringLiteral("KDV"), QStringLiteral("KDV"), FieldKind::Number},
        {QStringLiteral("Tarih"), QStringLiteral("TARIHI"), FieldKind::Date},
    };
    return fields;
}

QString fixedCondition(Restriction restriction)
{
    switch (restriction) {
    case Restriction::In: return QStringLiteral("([GIREN] <> 0)");
    case Restriction::Out: return QStringLiteral("([CIKAN] <> 0)");
    case Restriction::Both: break;
    }
    // Both yields an empty string, meaning no fixed condition.
    return {};
}

QString partyFilter(const QString &party, Restriction restriction, bool useDates, const QDate &start, const QDate &end)
{
    QString text;
    // Both date bounds are inclusive. Each clause ends in " and " so that the party test can
    // always close the text. For example, In without dates and party X gives "(GIREN <> 0) and
    // (ISLEMYAPILAN = 'X')".
    if (useDates)
        text = QStringLiteral("((TARIHI >= ") + quoted(formatDate(start)) + QStringLiteral(") AND (TARIHI <= ")
            + quoted(formatDate(end)) + QStringLiteral(")) and ");
    if (restriction == Restriction::In)
        text += QStringLiteral("(GIREN <> 0) and ");
    else if (restriction == Restriction::Out)
        text += QStringLiteral("(CIKAN <> 0) and ");
    return text + QStringLiteral("(ISLEMYAPILAN = ") + quoted(party) + u')';
}

QStringList partiesStartingWith(const QStringList &parties, const QString &typed)
{
    // Empty input shows every party, in the given order.
    if (typed.isEmpty())
        return parties;
    // The typed text and each party both go through TRUpperCase, so they are compared in the same
    // form; matches keep the input order.
    const QString folded = TRUpperCase(typed);
    QStringList shown;
    for (const QString &p : parties) {
        if (TRUpperCase(p).startsWith(folded))
            shown.append(p);
    }
    return shown;
}

QString startCaption(const QDate &date)
{
    // An invalid date shows the "(belirtilmemiş)" placeholder instead of a formatted date.
    return QStringLiteral("    Başlangıç: ") + (date.isValid() ? formatDate(date) : QStringLiteral("(belirtilmemiş)"));
}

QString endCaption(const QDate &date)
{
    return QStringLiteral("    Bitiş        : ")
        + (date.isValid() ? formatDate(date) : QStringLiteral("(belirtilmemiş)"));
}

QString stepCaption(DateStep step)
{
    switch (step) {
    case DateStep::Tomorrow: return QStringLiteral("Yarın");
    case DateStep::Today: return QStringLiteral("Bugün");
    case DateStep::Yesterday: return QStringLiteral("Dün");
    case DateStep::NextWeek: return QStringLiteral("Gelecek Hafta");
    case DateStep::PreviousWeek: return QStringLiteral("Önceki Hafta");
    case DateStep::NextMonth: return QStringLiteral("Gelecek Ay");
    case DateStep::PreviousMonth: return QStringLiteral("Önceki Ay");
    case DateStep::MonthStart: return QStringLiteral("Ay Başı");
    case DateStep::MonthEnd: return QStringLiteral("Ay Sonu");
    }
    // A value outside the listed steps gets an empty caption.
    return {};
}

QDate applyStep(DateStep step, const QDate &date, const QDate &today)
{
    // Today is checked before validity, so it also sets a date that was not yet given.
    if (step == DateStep::Today)
        return today;
    // Every other step leaves an invalid date as it is.
    if (!date.isValid())
        return date;
    switch (step) {
    case DateStep::Tomorrow: return date.addDays(1);
    case DateStep::Yesterday: return date.addDays(-1);
    case DateStep::NextWeek: return date.addDays(7);
    case DateStep::PreviousWeek: return date.addDays(-7);
    // addMonths keeps the day where the new month has it, else takes its last day.
    case DateStep::NextMonth: return date.addMonths(1);
    case DateStep::PreviousMonth: return date.addMonths(-1);
    case DateStep::MonthStart: return QDate(date.year(), date.month(), 1);
    case DateStep::MonthEnd: {
        // The first day of the next month minus one day is this month's last day. For a day in
        // February of a leap year, 1 March minus one day gives the 29th.
        const QDate next = date.addMonths(1);
        return QDate(next.year(), next.month(), 1).addDays(-1);
    }
    // Today was handled above; it is listed so the switch names every step.
    case DateStep::Today: break;
    }
    return date;
}

} // namespace MovementQuery
