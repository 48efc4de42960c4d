#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>

// One note of the company's notes table (Notlar).
struct Note
{
    qint64 SN = 0; // 0: not numbered yet
    QDate TARIH;   // null: not set yet
    int UDAY = 0;  // reminder day 1-31; 0 = no reminder
    int UMON = 0;  // reminder month 1-12; 0 = every month
    int UYEA = 0;  // reminder year; 0 = every year
    QString ACIKLAMA;
    bool DURUM = false; // read

    // "day-month-year" as the message list shows the reminder: "15-0-0".
    QString UDMY() const;

    friend bool operator==(const Note &, const Note &) = default;
};

// The notes of the active company as a dataset with a current row would hold
// them: rows read in table order, edits kept per row until posted or
// cancelled. The grid shows the record date, the reminder's day, month and
// year and the text. The same model, opened on the message list's query,
// holds the due notes of a day.
class NotesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { TARIH, UDAY, UMON, UYEA, ACIKLAMA, ColumnCount };
    static constexpr int kTextLength = 240;

    explicit NotesModel(QObject *parent = nullptr);

    // Reads every note in table order, or the rows of the given SELECT (over
    // the notes table, e.g. the message list's query). False with the
    // engine's message; the model is then empty and closed.
    bool open(QString *error = nullptr);
    bool open(const QString &select, QString *error = nullptr);
    // Reads the same rows again; unsaved edits are dropped.
    bool reopen(QString *error = nullptr);
    void close();
    bool isOpen() const { return m_open; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row as edited, and as last read or posted.
    Note note(int row) const;
    Note stored(int row) const;
    // Puts the row into edit state with these values.
    void setNote(int row, const Note &note);
    // A new, unstored note at the end, unread; returns its row.
    int appendNote();
    bool isNew(int row) const;
    // Whether the row holds edits to store: a stored note that differs from
    // its stored values, or a new note somebody filled in.
    bool isModified(int row) const;
    // The row of the note with this number, -1 when none.
    int rowOf(qint64 sn) const;
    // The stored notes, as the report prints them (edits and new rows left out).
    QList<Note> storedNotes() const;

    // Stores the row under the posting rules (see applyPostRules); a new note
    // first draws its number from ref_Notlar, in the same transaction as its
    // insert. False after the record routines' error report; the row keeps
    // its edits.
    bool post(int row);
    // Undoes the row's edits; a new row disappears.
    void cancel(int row);
    // Deletes the stored note (a new row is only dropped). False after the error box.
    bool remove(int row);
    // Marks the stored note read in the table (the row stays until the model is read again).
    bool markRead(int row);

    // The rules every posted note goes through: a missing record date becomes
    // `today`, a negative day or month 0, a year not after 1900 0 (every
    // year); the text loses control characters other than tab and line
    // breaks and is cut to the column's width.
    static void applyPostRules(Note &note, const QDate &today);

private:
    struct Row
    {
        Note edit;
        Note stored;
        bool isNew = false;
    };
    bool validRow(int row) const { return row >= 0 && row < int(m_rows.size()); }
    bool read(const QString &select, QString *error);

    QString m_select;
    bool m_open = false;
    QList<Row> m_rows;
};
