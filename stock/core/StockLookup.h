#pragma once

#include "data/HeldPages.h"
#include "data/RecordFilter.h"
#include "data/StockRecords.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>

class Dataset;

// The rows of the stock lookup list: the cards of the company from the query
// SQLSTOKLIST, narrowed to those whose chosen column begins with the typed
// text (Turkish case folded), in the query's order. The order line is kept in
// the dataset's text, so it stays for later showings.
//
// Rows are read a page at a time as the view asks for more, each page from
// where the last one ended (a key range on an index, no offsets), each read
// finished so no read lock lingers. Only a bounded number of pages is held: a
// page scrolled away is read again, from where it began, when it is shown
// once more. Through the stored sort keys (CardSortKeys) a typed key reads
// about one page, however many cards there are.
class StockLookupModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The search columns of "Arama Yapılacak Alan", in list order.
    static const QStringList &searchColumns();
    static const QStringList &searchCaptions();
    // The price choices of "Kullanılacak Fiyat"; the last one gives no price.
    static const QStringList &priceCaptions();

    explicit StockLookupModel(Dataset *query, QObject *parent = nullptr);

    // Re-reads the first page with the current order and filter; false with
    // the engine's message (the list is then empty).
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
    // The stored value of a row's field; invalid for a row not listed or an unknown field.
    QVariant value(int row, const QString &field) const;
    // The listed fields, in column order (the view finds its columns by name).
    QSqlRecord record() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Header titles of the two shown columns.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // The SQL the first page is read with, and its values (the last is the row
    // limit), for tests and the benchmark's plan.
    QString selectSql(QVariantList *values, QString *error = nullptr) const;

    static constexpr int kPageSize = 100;
    // Pages held at most (the rest are read again when shown).
    static constexpr int kHeldPages = 10;

private:
    // Where a page begins: just after the row with this order value, record
    // number and rowid; none for the first page.
    struct Cursor
    {
        QVariant order;
        QVariant sn;
        QVariant rid;
    };
    // The statement of the current order and filter, without the page's
    // cursor and limit.
    struct Shape
    {
        bool ok = false;
        QString error;
        QString select; // SELECT ... FROM ...
        QString order, sn, rid;
        RecordFilter::CompiledFilter filter; // the condition and its values
        bool descending = false;
        // With a typed prefix on the keys: a page of key rows in the range is
        // read and ordered first (keyRows: SELECT ... FROM ... WHERE, with the
        // range's values in keyValues), then only those rows' cards are read,
        // each with whether the filter passes it (the range may hold a few
        // rows the filter refuses).
        QString keyRows;
        QVariantList keyValues;
        QString keyJoin; // after the key rows: their cards
    };
    Shape shape() const;
    QString pageSql(const Shape &s, bool after) const;
    bool readPage(const Cursor *after, QList<QVariantList> &rows, std::optional<Cursor> *last,
                  QString *error = nullptr) const;
    QList<QVariantList> page(int number) const;
    void dropRows();

    Dataset *m_query;
    QString m_filter;
    bool m_open = false;
    Shape m_shape;
    int m_rowCount = 0;
    QList<std::optional<Cursor>> m_pageStarts; // one per page read; the next page starts at m_end
    std::optional<Cursor> m_end;
    mutable HeldPages<QList<QVariantList>> m_held{kHeldPages};
    bool m_atEnd = true;
    bool m_fetching = false;
};
