#pragma once

#include "data/StockRecords.h"

#include <QSqlQueryModel>
#include <QString>

class Dataset;

// The rows of the stock lookup list: the cards of the company from the query
// SQLSTOKLIST, narrowed to those whose chosen column begins with the typed
// text (Turkish case folded), in the query's order. The order line is kept in
// the dataset's text, so it stays for later showings. The database does the
// narrowing and the model fetches as the view scrolls, so a typed key never
// reads all cards.
class StockLookupModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    // The search columns of "Arama Yapılacak Alan", in list order.
    static const QStringList &searchColumns();
    static const QStringList &searchCaptions();
    // The price choices of "Kullanılacak Fiyat"; the last one gives no price.
    static const QStringList &priceCaptions();

    explicit StockLookupModel(Dataset *query, QObject *parent = nullptr);

    // Re-reads the rows with the current order and filter; false with the
    // engine's message.
    bool reopen(QString *error = nullptr);
    void close();
    bool isOpen() const { return m_open; }

    // The record filter the typed text makes: column + " = " + q(text + "*"),
    // empty for an empty text. The filter machinery turns it into SQL.
    static QString filterText(const QString &column, const QString &typed);
    QString filter() const { return m_filter; }
    // Switches the filter to the text (empty switches it off) and re-reads.
    bool setFilter(const QString &filter, QString *error = nullptr);
    // Empties the filter without re-reading (the list is closed).
    void clearFilter() { m_filter.clear(); }

    // The sort buttons: "A" ascending (the start) or "Z" descending, shared
    // by both columns. Flips the direction, writes the order line into the
    // query's text and re-reads. Returns the new direction.
    QChar sortBy(const QString &column, QString *error = nullptr);
    QChar SIRALAMANO = QLatin1Char('A');
    QString orderLine() const;

    // The values of a listed row for the caller; priceChoice 0-3 picks FIYAT1-4,
    // anything else gives 0.
    TStokValue valuesAt(int row, int priceChoice) const;
    QString codeAt(int row) const;

    // Header titles of the two shown columns.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The SQL the model runs (for tests and the benchmark's plan).
    QString selectSql(QVariantList *values, QString *error = nullptr) const;

private:
    Dataset *m_query;
    QString m_filter;
    bool m_open = false;
};
