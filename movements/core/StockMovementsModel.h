#pragma once

#include "data/StockMovementList.h"
#include "platform/report/RowSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

// The movements of one stock in date order, as the movements window lists
// them: every movement, or only entries or only exits. Opening reads only the
// covering index (order, count, the narrowing); the rows' other fields are
// read a block at a time as the view asks for them, so the busiest stock
// opens as fast as a small one. Values come in the list's display format
// (DisplayRole) or as stored (EditRole, what reports and exports take).
class StockMovementsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // "Hareket Türü": "Tümü", "Girişler" (GIREN <> 0), "Çıkışlar" (CIKAN <> 0).
    enum class Kind { All, Entries, Exits };
    // The grid's columns, then the two fields the list also carries (hidden in the grid).
    enum Column { TARIHI, GIREN, CIKAN, FIYAT, TUTAR, ISLEMYAPILAN, ACIKLAMA1, STOK_KODU, CINSI, ColumnCount };

    explicit StockMovementsModel(QObject *parent = nullptr);

    // Lists the stock's movements; false (and an empty list) with the engine's
    // message in *error when they could not be read. The kind stays.
    bool setStock(const QString &stockCode, QString *error = nullptr);
    QString stockCode() const { return m_code; }
    // Empties the list, as closing the window does.
    void clear();

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    static QString kindCaption(Kind kind);

    // Every movement of the stock, whatever the kind (the balance history reads them).
    const QList<StockMovementList::Key> &allMovements() const { return m_all; }
    // The movement a listed row shows.
    const StockMovementList::Key &movement(int row) const;

    // The listed rows with every field, in the order shown, for the report and
    // the export; false with the engine's message when a row could not be read.
    bool rowSet(Report::RowSet &out, QString *error = nullptr) const;

    // How many rows were read so far (the opening reads none).
    int rowsRead() const { return m_rowsRead; }

    static QString field(int column);
    static QString title(int column);
    static int widthInCharacters(int column);
    static bool isNumberColumn(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void applyKind();
    // The stored row of a movement (an index into allMovements()), read with
    // its block when missing; null after a failure, which is reported once.
    const QVariantList *storedRow(int movement) const;

    QString m_code;
    Kind m_kind = Kind::All;
    QList<StockMovementList::Key> m_all;
    QList<int> m_shown; // indexes into m_all
    // Rows read so far, in blocks of consecutive movements (the key is the
    // first movement's index / block size), so they serve every kind.
    mutable QHash<int, QList<QVariantList>> m_blocks;
    mutable int m_rowsRead = 0;
    mutable bool m_reported = false;
};
