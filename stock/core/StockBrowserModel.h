#pragma once

#include "data/HeldPages.h"
#include "data/CardSortKeys.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The stock browser's result set: the stock cards of the active company,
// narrowed by a condition and in the order of the browser's order line. Rows
// are read a page at a time as the view asks for more, each page from where
// the last one ended (key ranges on an index, no offsets), each read finished
// so no read lock lingers; nothing is counted or loaded in full on the way in.
// Text columns sort through their stored Turkish sort keys (CardSortKeys).
// Only a bounded number of pages is held: a page scrolled away is read again,
// from where it began, when it is shown once more.
// The grid's fourteen columns come first, then those fetched but not shown.
// Display texts are what the grid shows; the edit role gives stored values.
class StockBrowserModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit StockBrowserModel(QObject *parent = nullptr);

    // Column names in model order, and how many of them the grid shows.
    static const QStringList &fieldNames();
    static int shownColumnCount();
    static QString title(int column);
    static int widthInCharacters(int column);
    // The automatic list's values of a search column: its list query (see
    // StockSearch::SearchColumn) run over the table. None when it cannot be read.
    static QStringList columnValues(const QString &listSql, const QString &table);

    // The company table read (base name + "_" + code).
    void setTable(const QString &table);
    QString table() const { return m_table; }

    // The WHERE condition (SQL with "?" placeholders and its values); empty for all rows.
    void setCondition(const QString &condition, const QVariantList &values = {});
    QString condition() const { return m_condition; }
    // A key range every row of the condition lies in (CardSortKeys::prefixRange
    // of the filter text), so that an index finds the candidates; none by
    // default, and setCondition() drops it.
    void setKeyRange(const std::optional<CardSortKeys::Range> &range) { m_range = range; }
    // The order column and direction. Text columns sort by the Turkish alphabet;
    // rows with equal values keep their record number order.
    void setOrder(const QString &column, bool descending);
    QString orderColumn() const { return m_orderColumn; }
    bool orderDescending() const { return m_descending; }

    // Drops the rows read and reads the first page again. False (with the
    // error report shown) when the query failed; the model is then empty.
    bool reload();
    // Drops the rows; nothing is read until reload().
    void clear();
    bool isOpen() const { return m_open; }

    // The SELECT the first page is read with: the condition's values, then the
    // row limit (for tests of the plan).
    QString selectText() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // Reads every remaining page (for the last row).
    void fetchAll();
    // Reads the stored card with this OTOSN again into the rows read that
    // carry it, in place: the other rows, their order and the rows read stay.
    // False when no row carries it or the card is not exactly one stored row.
    bool refreshRecord(int otosn);
    // The stored value of a row's field; invalid for a row not read or an unknown field.
    QVariant value(int row, const QString &field) const;

    static constexpr int kPageSize = 200;
    // Pages held at most (the rest are read again when shown).
    static constexpr int kHeldPages = 12;

private:
    // Where a page begins: just after the row with this order value, record
    // number and rowid; none for the first page.
    struct Cursor
    {
        QVariant order;
        QVariant sn;
        QVariant rid;
    };
    struct Plan
    {
        QString sql; // with "?" for the condition's values, the cursor's three (when given) and the limit
        QVariantList values;
    };
    Plan plan(const Cursor *after, bool keysOnly) const;
    // Reads up to limit rows (-1: all) after the cursor: their values into rows
    // (only the order values when rows is null), the last row's cursor, and
    // each row's cursor to each. False (with the error report shown) on a failure.
    bool readRows(const Cursor *after, int limit, QList<QVariantList> *rows, std::optional<Cursor> *last,
                  const std::function<void(const Cursor &)> &each = {}) const;
    QList<QVariantList> page(int number) const;
    bool usesKeys() const;

    QString m_table;
    QString m_condition;
    QVariantList m_values;
    std::optional<CardSortKeys::Range> m_range;
    QString m_orderColumn = QStringLiteral("STOK_KODU");
    bool m_descending = false;
    bool m_keysReady = false;
    bool m_narrow = false; // the search range is narrow enough to walk by its own index
    int m_rowCount = 0;
    QList<std::optional<Cursor>> m_pageStarts; // one per page read; the next page starts at m_end
    std::optional<Cursor> m_end;
    mutable HeldPages<QList<QVariantList>> m_held{kHeldPages};
    bool m_open = false;
    mutable bool m_atEnd = true;
    bool m_fetching = false; // rows or a reset being announced
};
