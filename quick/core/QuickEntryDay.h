#pragma once

#include "platform/number/Currency.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// The quick stock entry's day: every movement of one date, whatever module
// made it, with the day's entry and exit totals. No widgets.
namespace QuickEntryDay {

struct Row
{
    QVariant GIZLI_NO; // null when the stored row has none
    QString KAYNAK;
    Currency GIREN;
    Currency CIKAN;
    Currency FIYAT;
    Currency TUTAR;
    QString STOK_KODU;
    QString CINSI;
    QString ISLEMYAPILAN;
    QString ACIKLAMA1;
    QString EVRAKNO;
    Currency KDV;
    Currency ISKONTO;
    QString ISLEMCINSI;
};

// The movements dated `day`, in record number order. Empty (ok false) after the error report.
QList<Row> load(const QDate &day, bool *ok = nullptr);

struct Totals
{
    Currency entry;      // sum of TUTAR over movements with GIREN > 0
    Currency exit;       // sum of TUTAR over movements with CIKAN > 0
    Currency difference; // entry - exit
};
// An empty sum counts as 0; a failed sum is reported and counts as 0.
Totals totals(const QDate &day, bool *ok = nullptr);

// How many stored movements carry the record number, as the entry screen needs
// exactly one before it opens it.
enum class NumberCheck { Invalid, NotFound, Several, One };
NumberCheck checkNumber(const QVariant &gizliNo);

} // namespace QuickEntryDay

// The day list as the grid shows it: twelve columns, read-only.
class QuickEntryDayModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QuickEntryDayModel(QObject *parent = nullptr);

    // Reads the day anew; false after the error report (the list is then empty).
    bool refresh(const QDate &day);
    void clear();
    const QDate &day() const { return m_day; }
    const QuickEntryDay::Row &row(int r) const { return m_rows.at(r); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The stored column shown in a grid column ("GIREN", ...), and its designed width in characters.
    static QString columnName(int column);
    static int columnWidth(int column);

private:
    QDate m_day;
    QList<QuickEntryDay::Row> m_rows;
};
