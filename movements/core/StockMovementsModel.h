#pragma once

#include "data/StockMovementList.h"
#include "platform/report/RowSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

// The movements of one stock in date order, as the movements window lists
// them: every movement, or only entries or only exits. Opening counts the
// stock's range of the covering index and reads nothing else; rows are read a
// page at a time by key ranges as the view asks for them (never by OFFSET),
// and only a few pages are kept, so the busiest stock opens as fast as a
// small one and scrolling through it keeps memory flat. Values come in the
// list's display format (DisplayRole) or as stored (EditRole, what reports
// and exports take).
class StockMovementsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // "Hareket Türü": "Tümü", "Girişler" (GIREN <> 0), "Çıkışlar" (CIKAN <> 0).
    enum class Kind { All, Entries, Exits };
    // The grid's columns, then the two fields the list also carries (hidden in the grid).
    enum Column { TARIHI, GIREN, CIKAN, FIYAT, TUTAR, ISLEMYAPILAN, ACIKLAMA1, STOK_KODU, CINSI, ColumnCount };
    // Rows read at a time, and how many such pages are kept.
    static constexpr int PageSize = 128;
    static constexpr int PagesKept = 12;

    explicit StockMovementsModel(QObject *parent = nullptr);

    // Lists the stock's movements; false (and an empty list) with the engine's
    // message in *error when they could not be counted. The kind stays.
    bool setStock(const QString &stockCode, QString *error = nullptr);
    QString stockCode() const { return m_code; }
    // Empties the list, as closing the window does.
    void clear();

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    static QString kindCaption(Kind kind);

    // The listed rows with every field, in the order shown, for the report and
    // the export (one pass); false with the engine's message when they could
    // not be read.
    bool rowSet(Report::RowSet &out, QString *error = nullptr) const;

    // How many rows were read so far, and how many are kept now.
    int rowsRead() const { return m_rowsRead; }
    int rowsKept() const;

    static QString field(int column);
    static QString title(int column);
    static int widthInCharacters(int column);
    static bool isNumberColumn(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void recount();
    void forget();
    StockMovementList::Narrowing narrowing() const;
    // The stored row of a listed row, its page read when missing; null after
    // a failure, which is reported once.
    const QVariantList *storedRow(int row) const;
    bool readPage(int page, QString *error) const;
    // Walks the index (keys only) until the page's neighbour border is known.
    bool walkTo(int page, QString *error) const;
    void keep(int page, const QList<StockMovementList::Row> &rows) const;
    void remember(int row, const StockMovementList::Cursor &at) const;

    QString m_code;
    Kind m_kind = Kind::All;
    int m_count = 0;
    // Pages read, by number, the most recent last in m_recent.
    mutable QHash<int, QList<QVariantList>> m_pages;
    mutable QList<int> m_recent;
    // The places of the pages' first and last rows met so far (by row
    // number): where a page is read from, after the one before it or before
    // the one after it.
    mutable QHash<int, StockMovementList::Cursor> m_borders;
    mutable int m_rowsRead = 0;
    mutable bool m_reported = false;
};
