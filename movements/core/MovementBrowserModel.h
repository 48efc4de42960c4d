#pragma once

#include "data/RecordFilter.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The movement browser's list: the stored movements of the active company
// that are not marked NORMAL_DEGIL, narrowed by a record filter and in the
// order of the chosen column. Rows are read a page at a time by key ranges
// (the sort value and the row's own number of the last row read), never by
// position, so the thousandth page costs what the first does. Only a bounded
// number of pages stays in memory: a page dropped is read again by its key
// when the view comes back to it, so memory does not grow with the list.
// The grid's sixteen columns come first ("G/Ç" computed), then the others.
class MovementBrowserModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MovementBrowserModel(QObject *parent = nullptr);

    static const QStringList &fieldNames();
    static int shownColumnCount();
    static QString title(int column);
    static int widthInCharacters(int column);
    // Whether the column's order walks an index (its first screenful comes at once).
    static bool indexedOrder(const QString &field);

    void setTable(const QString &table);
    QString table() const { return m_table; }

    // The dataset filter on top of the list (compiled by RecordFilter); an
    // empty one lists every movement.
    void setFilter(const RecordFilter::CompiledFilter &filter);
    const RecordFilter::CompiledFilter &filter() const { return m_filter; }
    // The order column (not "G/Ç") and direction; rows with equal values keep
    // the order they were stored in.
    bool setOrder(const QString &field, bool descending);
    QString orderField() const { return m_orderField; }
    bool orderDescending() const { return m_descending; }

    // Drops what was read and reads the first page. False (after the error
    // report) when the query failed; the model is then empty.
    bool reload();
    void clear();
    bool isOpen() const { return m_open; }

    // The stored value of a row's field (GIZLI_NO and the like); invalid when
    // the row or the field is unknown.
    QVariant value(int row, const QString &field) const;

    // Reads every listed row once, in the list's order, from the first,
    // without keeping them: reports and exports. fn gets the values in model
    // order and the number of rows given so far; returning false stops.
    // False after the error report when the query failed.
    bool forEachRow(const std::function<bool(const QVariantList &, int)> &fn) const;

    // How many rows the list holds (filter included); -1 after the error report.
    int listedCount() const;

    // The SELECT of a page after a key in the current order (for plan tests).
    QString pageSql(bool afterKey) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // More rows after the first ones read; none once the last page has been
    // read (fetchLast), since the view asks for more whenever its last row
    // shows: the rows still missing then lie before the last page.
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    // Reads to the end of the list, page by page, filling any gap before the
    // last page; the pages read stay only as keys.
    void fetchAll(const std::function<void(int)> &progress = {});
    // Reads the list's last page backwards from its end (one page, whatever
    // the list's length) and puts it after the rows read so far; the rows in
    // between stay unread (gapRow) until fillGap reads them.
    void fetchLast();
    // The row that the unread rows come before (the first row of the last
    // pages read), or -1 when the list holds no gap.
    int gapRow() const { return m_gap ? m_headRows : -1; }
    // Reads one page into the gap: after the rows read from the start
    // (fromStart) or before those read from the end; the gap closes when the
    // two meet.
    void fillGap(bool fromStart);

    static constexpr int kPageSize = 256;
    static constexpr int kCachedPages = 48;

    // The in and out counts of the status line over all listed movements
    // (the filter ignored); -1 each when they could not be read.
    struct InOutCounts
    {
        int in = -1;
        int out = -1;
    };
    static InOutCounts inOutCounts(const QString &table);
    // The distinct values of a text column over the listed movements, as the
    // engine returns them; none when they cannot be read.
    static QStringList distinctValues(const QString &field, const QString &table);

private:
    // Where a page starts: after this key (the first page has none). A key is
    // the phase (rows whose sort value is empty are read as a phase of their
    // own, so the order's index stays usable) and the values of the order's
    // key expressions, the row number last.
    struct Key
    {
        bool none = true;
        int phase = 0;
        QVariantList values;
    };
    // A page read from the start begins after its key; a page read from the
    // end (tail) ends before it (none: at the list's end).
    struct Page
    {
        Key start;
        int count = 0;
    };
    using Rows = QList<QVariantList>;

    // Reads up to limit rows after key (before it, last first, when
    // reverse); each row's key is appended to keys. Reading stops before the
    // row numbered stopAt (another part of the list begins there), setting
    // *met.
    bool read(const Key &after, int limit, Rows &rows, QList<Key> *keys, bool report = true, bool reverse = false,
              const QVariant &stopAt = {}, bool *met = nullptr) const;
    const Rows *page(int index) const;
    const QVariantList *rowAt(int row) const;
    void keep(int index, Rows rows) const;
    // Rows read forwards (with their keys) put after the first part, at row first.
    void appendHead(Rows rows, const QList<Key> &keys, int first);
    QString pageSqlFor(int phase, bool afterKey, bool limited = true, bool reverse = false) const;
    QString orderBy(int phase, bool reverse = false) const;
    QString keyCondition(int phase, bool afterKey, bool reverse = false) const;
    int phaseCount() const;
    bool phases1() const; // an order without an index: one phase, ties in stored order
    QStringList keyExpressions() const;

    QString m_table;
    RecordFilter::CompiledFilter m_filter;
    QString m_orderField = QStringLiteral("GIZLI_NO");
    bool m_descending = false;
    bool m_open = false;
    bool m_atEnd = true;
    bool m_inserting = false;
    int m_headRows = 0; // rows read from the start
    int m_tailRows = 0; // rows read from the end
    QList<Page> m_pages;
    QList<Page> m_tail; // pages read from the end, the last page first
    bool m_gap = false; // rows unread between the two parts
    Key m_endKey;       // after the last row read from the start
    Key m_tailStart;    // the first row read from the end
    mutable QHash<int, Rows> m_cache;
    mutable QList<int> m_recent; // cached pages, least recently used first
};
