#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The stock browser's search, without widgets: the nine searchable columns,
// the filter text a search builds from the check lists and the searched value,
// and the order line a title click writes.
namespace StockSearch {

struct SearchColumn
{
    QString caption; // the radio item's caption
    QString column;  // column of the stock card table
    QString listSql; // the item's hint: the automatic list's query, the table name follows
};

// The nine columns in menu order; "Stok Adı" (index 1) is chosen at start.
const QList<SearchColumn> &searchColumns();
inline constexpr int kDefaultSearchColumn = 1;

// "(BIRIMI='ADET') or (BIRIMI='KG')" for the checked entries in list order; empty when none.
QString checkListPart(const QString &column, const QStringList &checked);

struct Request
{
    QStringList units;   // checked entries of "Birim :"
    QStringList classes; // of "Sınıf :"
    QStringList groups;  // of "Grup :"
    QString text;        // the search field as typed
    QString column;      // the chosen search column
    bool autoJoker = false;
};

// The filter text the search sets: check-list parts joined by "and", then the
// searched value as (COLUMN ='value'), "*" appended with autoJoker. Nothing
// checked and an empty text keep the previous filter.
QString filterText(const Request &request, const QString &previous);

// "Order By COLUMN ASC;" or "... DESC;", as a title click writes it.
QString orderLine(const QString &column, bool descending);

} // namespace StockSearch
