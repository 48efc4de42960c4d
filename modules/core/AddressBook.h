#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The address book of the active company: rows of the table Adresler read,
// searched, saved and deleted. No widgets: the address book window reads its
// fields into an AddressRecord, calls the model and shows the outcome.
namespace AddressBook {

// The stored columns after SN, in stored order.
const QStringList &columns();
// The width of a text column (its catalogue size).
int columnWidth(const QString &column);

// The search-field menu: item caption and the column it searches.
struct SearchField
{
    QString caption;
    QString column;
};
const QList<SearchField> &searchFields();

// "[" + column + "]=", the field part of the search filter.
QString fieldPart(const QString &column);
// The filter text for what is typed into the search box: fieldPart + the text
// with "*" appended, in apostrophes (inner ones doubled, so a name such as
// O'Neil is searched for, not cut short), trimmed. Empty when the text is empty.
QString searchFilter(const QString &fieldPart, const QString &typed);

// The address the "..." buttons open: "mailto:" + the e-mail address; the web
// address as a http(s) page ("www.firma.com.tr" gives http://www.firma.com.tr).
// Anything that is not a web page (file:, javascript: and the like) is read as
// a host name, so a stored text never opens a local file or program. An empty
// or blank text gives an invalid address.
QUrl mailUrl(const QString &text);
QUrl webUrl(const QString &text);

} // namespace AddressBook

// One address as the screen holds it: SN (0 while not stored yet) and the
// texts of AddressBook::columns().
struct AddressRecord
{
    int SN = 0;
    QStringList values = QStringList(AddressBook::columns().size());

    QString value(const QString &column) const;
    void setValue(const QString &column, const QString &text);
    // Texts compared as stored: a NULL column equals an empty text.
    bool sameTexts(const AddressRecord &other) const;
};

// The rows of Adresler in record order (SN), narrowed by a record filter, for
// the address list (one column, "ADI SOYADI") and the reports. The whole table
// is read at once: an address book holds hundreds of rows, not the tens of
// thousands of a stock list.
class AddressBookModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit AddressBookModel(QObject *parent = nullptr);

    // The company's table (Adresler_ + code), set before open().
    void setTable(const QString &table) { m_table = table; }
    const QString &table() const { return m_table; }

    bool open(QString *error = nullptr);
    void close();
    bool isOpen() const { return m_open; }
    // Reads the rows again with the current filter; false with the engine's message.
    bool refresh(QString *error = nullptr);

    // A filter text as the screen writes it ("[ADI_SOYADI]='ah*'"), compiled by
    // RecordFilter; an empty text removes the filter. A text the filter refuses
    // leaves the previous filter and rows in place.
    bool setFilterText(const QString &text, QString *error = nullptr);
    const QString &filterText() const { return m_filterText; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    AddressRecord record(int row) const;
    // The row of the address, -1 when it is not listed.
    int rowOf(int sn) const;
    const QList<AddressRecord> &records() const { return m_rows; }

    enum class SaveResult {
        Saved,
        Unchanged, // nothing typed since loading: nothing written, no check
        EmptyName, // "Adı Soyadı" empty once trimmed: refused
        Failed,    // the engine refused; error() says why
    };
    // Stores what is typed, against the record as loaded (baseline; SN 0 for a
    // new record). Texts lose pasted control characters and are cut to their
    // columns; the name is trimmed. On success `stored` is the record as it now
    // stands in the table (with its SN) and the rows are read again.
    SaveResult save(const AddressRecord &typed, const AddressRecord &baseline, AddressRecord *stored);
    // Deletes the address; its picture file stays in the picture folder.
    bool remove(int sn);
    // Sets RESADI of a stored address (the picture's file name, empty to clear).
    bool setPictureName(int sn, const QString &name);

    QString error() const { return m_error; }

    static QString saveMessage(SaveResult result);

private:
    bool read(const QString &where, const QVariantList &values, QString *error);

    QString m_table;
    QString m_filterText;
    QString m_where;
    QVariantList m_whereValues;
    QList<AddressRecord> m_rows;
    QString m_error;
    bool m_open = false;
};
