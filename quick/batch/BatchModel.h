#pragma once

#include "quick/core/BatchLines.h"

#include <QAbstractTableModel>

// The batch dialog's grid over its lines. Number cells hold Currency values;
// a changed quantity, price, rate or amount recomputes its line at once.
class BatchModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        BARKODNO,
        STOK_KODU,
        CINSI,
        MIKTAR,
        BIRIMI,
        FIYAT,
        ISKONTO,
        ISK_TUT,
        KDV,
        KDV_TUT,
        TUTAR,
        ACIKLAMA1,
        ISLEMYAPILAN,
        EVRAKNO,
        OZELNO,
        ColumnCount
    };
    static bool isNumber(int column);
    static QString columnName(int column);

    explicit BatchModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Text cells are cut to their column; number cells take a typed text
    // ("1,5") and refuse one that is not a number or out of its range.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Why a number cell refuses the text (a Turkish message): no number, out
    // of its range, or making the line's amount so; empty when it takes it.
    QString valueError(const QModelIndex &index, const QString &text) const;

    const QList<BatchLine> &lines() const { return m_lines; }
    const BatchLine &line(int row) const { return m_lines.at(row); }
    void setLine(int row, const BatchLine &line);
    void setLines(const QList<BatchLine> &lines);
    int appendLine();
    void removeLine(int row);
    BatchTotals totals() const { return m_totals; }

Q_SIGNALS:
    void totalsChanged();

private:
    void retotal();
    QList<BatchLine> m_lines;
    BatchTotals m_totals;
};
