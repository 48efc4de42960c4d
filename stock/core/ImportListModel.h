#pragma once

#include "platform/number/Currency.h"

#include <QAbstractTableModel>
#include <QList>

// The import screen's grid over the work table StokTMP, in table order. Rows
// are fetched a screenful at a time, so a list of 100,000 rows opens at once.
// An edited cell is written to the table at once (the row is posted); a
// corrected number clears the status that held its row back.
class ImportListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        STOK_KODU,
        BARKODNO,
        CINSI,
        BIRIMI,
        SINIFI,
        GRUBU,
        FIYAT1,
        FIYAT2,
        FIYAT3,
        FIYAT4,
        KDVOR,
        DRM,
        ColumnCount
    };
    static QString columnName(int column);
    static QString caption(int column);
    // Grid widths in characters.
    static int widthInCharacters(int column);
    static bool isNumber(int column) { return column >= FIYAT1 && column <= KDVOR; }

    explicit ImportListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Reads the table again from its first row.
    void reload();
    // Whether the table has any row (without fetching them).
    bool isEmpty() const;
    // Writes the row again as it stands and clears a status that held it
    // back ("Aktif Satır Değişikliklerini Kaydet"). False with lastError().
    bool saveRow(int row);
    // Deletes the row from the table. False with lastError().
    bool deleteRow(int row);
    QString lastError() const { return m_error; }

private:
    struct Row
    {
        qint64 recId = 0;
        QString texts[6];
        Currency numbers[5];
        QString status;
    };
    bool write(const Row &row);
    QList<Row> fetch(qint64 afterRecId, int limit, bool *ok);

    QList<Row> m_rows;
    bool m_atEnd = true;
    QString m_error;
};
