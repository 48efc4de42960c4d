#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The movement browser's query menu without widgets: the fields the query
// wizard can be run on, the in/out restriction's fixed condition, the party
// filter's text, and the steps of the date range dialog's date menu.
namespace MovementQuery {

enum class FieldKind { Text, Number, Date };

struct QueryField
{
    QString caption; // the radio item's caption
    QString field;   // column of the movement table
    FieldKind kind;
};

// "Sorgulama Alanları" in menu order: the text fields (auto-complete applies),
// the number fields, the date field. "Stok Kodu" (0) is chosen at start.
const QList<QueryField> &queryFields();

// "Sorgulama Kriteri": both directions, entries only, exits only.
enum class Restriction { Both, In, Out };

// The wizard's fixed condition: "", "([GIREN] <> 0)" or "([CIKAN] <> 0)".
QString fixedCondition(Restriction restriction);

// The party filter's text: the date part (when dates are used), the direction
// part, then the exact party, e.g.
// "((TARIHI >= '01.01.2024') AND (TARIHI <= '31.01.2024')) and (GIREN <> 0) and (ISLEMYAPILAN = 'ACME')".
QString partyFilter(const QString &party, Restriction restriction, bool useDates, const QDate &start, const QDate &end);

// The parties that begin with the typed text, Turkish case folded, in their order.
QStringList partiesStartingWith(const QStringList &parties, const QString &typed);

// The date entries of the query menu: "    Başlangıç: dd.mm.yyyy" or
// "    Başlangıç: (belirtilmemiş)" for no date, and the same for "Bitiş".
QString startCaption(const QDate &date);
QString endCaption(const QDate &date);

// The date menu of the date range dialog, in its order.
enum class DateStep {
    Tomorrow,
    Today,
    Yesterday,
    NextWeek,
    PreviousWeek,
    NextMonth,
    PreviousMonth,
    MonthStart,
    MonthEnd
};
QString stepCaption(DateStep step);
// The step applied to the picker's date (today for "Bugün"). A month step
// that lands beyond the end of the new month gives its last day.
QDate applyStep(DateStep step, const QDate &date, const QDate &today = QDate::currentDate());

} // namespace MovementQuery
