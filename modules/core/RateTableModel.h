#pragma once

#include "platform/number/Currency.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>

// The company's rate table (date, dollar, euro), in stored order, edited in
// place like a dataset with a current row: a changed row stays pending until
// it is posted, and posting writes it at once (autocommit on a company file in
// WAL with synchronous=FULL, so the change is on disk when post() returns).
// Rows are told apart by their rowid: the table has no key and may hold the
// same day twice.
class RateTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { DateColumn, UsdColumn, EuroColumn };

    explicit RateTableModel(const QString &table, QObject *parent = nullptr);

    const QString &table() const { return m_table; }

    // Reads the rows; false with the engine's message.
    bool open(QString *error);
    void close();
    bool isOpen() const { return m_open; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A date is typed "dd.mm.yyyy", a rate as a number; what cannot be taken
    // is refused (false) and told through editRefused.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QDate date(int row) const;
    double usd(int row) const;
    double euro(int row) const;
    bool isModified(int row) const;

    // Stores a new row at once and returns its number, -1 on failure.
    int append(const QDate &date, Currency usd, Currency euro, QString *error);
    // Writes the row's changes, when it has any.
    bool post(int row, QString *error);
    // Undoes the row's unsaved changes.
    void cancelRow(int row);
    bool deleteRow(int row, QString *error);

Q_SIGNALS:
    void editRefused(const QString &message);

private:
    struct Row
    {
        qint64 rowid = -1;
        QDate date;
        double usd = 0;
        double euro = 0;
        bool hasUsd = false; // a NULL rate shows empty
        bool hasEuro = false;
        bool modified = false;
    };

    bool validRow(int row) const { return row >= 0 && row < m_rows.size(); }

    QString m_table;
    bool m_open = false;
    QList<Row> m_rows;
    QList<Row> m_stored; // each row as last read or written, for cancelRow
};
