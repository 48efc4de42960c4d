#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The stock browser's result set: the stock cards of the active company,
// narrowed by a condition and in the order of the browser's order line. Rows
// are read a page at a time as the view asks for more, pages growing with what
// was read (each read finished, so no read lock lingers); nothing is counted
// or loaded in full on the way in.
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

    // The SELECT a page is read with (for tests of the plan).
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

private:
    bool readPage(QList<QVariantList> &out, int limit); // limit -1: every remaining row
    void readMore(int limit);

    QString m_table;
    QString m_condition;
    QVariantList m_values;
    QString m_orderColumn = QStringLiteral("STOK_KODU");
    bool m_descending = false;
    QList<QVariantList> m_rows;
    bool m_open = false;
    bool m_atEnd = true;
};
