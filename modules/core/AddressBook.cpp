/*
 * Holds the address book's column list, its text rules and URL building, and a list model over the
 * company's Adresler table. The model keeps every row matching the current compiled filter in
 * m_rows, ordered by SN. open, refresh and setFilterText all go through read(), which swaps in the
 * new rows under one model reset. save() normalises the typed texts, then inserts or updates
 * inside a write transaction and rereads; remove and setPictureName write directly and reread.
 * AddressRecord holds its texts by position in columns(), so every query binds and reads values in
 * that order.
 */
#include "modules/core/AddressBook.h"

#include "data/RecordFilter.h"
#include "data/TableCatalogue.h"
#include "data/WriteTransaction.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The name column: the one the list displays, and the one save() trims and requires.
const QString kName = QStringLiteral("ADI_SOYADI");

// Columns whose field on the screen takes several lines.
bool multiLine(const QString &column)
{
    // Only these three keep tabs and line breaks; every other column is flattened to one line by
    // storedText.
    return column == QLatin1String("EVADRESI") || column == QLatin1String("ISADRESI")
        || column == QLatin1String("ACIKLAMALAR");
}

// A text in the form it is stored in: no control characters (a pasted NUL
// would cut the statement short), one line where the field has one, no more
// than the column holds, and no half of a character pair left at the cut.
QString storedText(const QString &column, const QString &typed)
{
    QString text = dropControlChars(typed);
    // Each tab or line break becomes one blank, so "a\r\nb" becomes "a  b" and the length is
    // unchanged before the cut.
    if (!multiLine(column)) {
        for (QChar &c : text)
            if (c == u'\t' || c == u'\r' || c == u'\n')
                c = u' ';
    }
    // A column missing from the catalogue has width 0, so its text is cut to empty.
    const int width = AddressBook::columnWidth(column);
    if (text.size() > width) {
        text.truncate(width);
        // Example: with a width of 5, a text whose units 5 and 6 form a surrogate pair is cut to
        // 5, which ends on the high surrogate; chopping it leaves 4 units and no broken character.
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

// Quotes a name as an SQL identifier; used for the names from columns() and for m_table.
QString ident(const QString &name)
{
    return u'"' + name + u'"';
}

} // namespace

namespace AddressBook {

// Order matters: read() maps query column i+1 to values[i], and save() binds values in this same
// order.
const QStringList &columns()
{
    static const QStringList names = {
        QStringLiteral("ADI_SOYADI"), QStringLiteral("UNVANI"),      QStringLiteral("VD"),
        QStringLiteral("VNO"),        QStringLiteral("EVADRESI"),    QStringLiteral("ISADRESI"),
        QStringLiteral("EVTELEFONU"), QStringLiteral("ISTELEFONU"),  QStringLiteral("CEPTELEFONU"),
        QStringLiteral("EMAIL"),      QStringLiteral("ACIKLAMALAR"), QStringLiteral("RESADI"),
        QStringLiteral("WWW"),        QStringLiteral("FAKS"),
    };
    return names;
}

// Returns 0 when Adresler or the column is not in the catalogue, which storedText treats as room
// for nothing.
int columnWidth(const QString &column)
{
    if (const TableCatalogue::Table *t = TableCatalogue::findTable(QStringLiteral("Adresler")))
        for (const TableCatalogue::Column &c : t->columns)
            if (c.name == column)
                return c.size;
    return 0;
}

// Only these nine columns can be searched; the addresses, notes and picture name are not offered.
const QList<SearchField> &searchFields()
{
    static const QList<SearchField> fields = {
        {QStringLiteral("AD SOYAD"), QStringLiteral("ADI_SOYADI")},
        {QStringLiteral("VERGİ DAİRESİ"), QStringLiteral("VD")},
        {QStringLiteral("VERGİ NO"), QStringLiteral("VNO")},
        {QStringLiteral("E-POSTA"), QStringLiteral("EMAIL")},
        {QStringLiteral("WWW"), QStringLiteral("WWW")},
        {QStringLiteral("EV"), QStringLiteral("EVTELEFONU")},
        {QStringLiteral("İŞ"), QStringLiteral("ISTELEFONU")},
        {QStringLiteral("CEP"), QStringLiteral("CEPTELEFONU")},
        {QStringLiteral("FAKS"), QStringLiteral("FAKS")},
    };
    return fields;
}

QString fieldPart(const QString &column)
{
    return u'[' + column + QStringLiteral("]=");
}

// Example: part "[ADI_SOYADI]=" and typed "O'Neil" give "[ADI_SOYADI]='O''Neil*'"; an empty text
// gives an empty filter, which removes the filter.
QString searchFilter(const QString &part, const QString &typed)
{
    if (typed.isEmpty())
        return {};
    QString text = dropControlChars(typed);
    text.replace(u'\'', QStringLiteral("''"));
    return QString(part + u'\'' + text + QStringLiteral("*'")).trimmed();
}

QUrl mailUrl(const QString &text)
{
    QString address = text.trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7).trimmed();
    if (address.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address, QUrl::TolerantMode);
    return url;
}

QUrl webUrl(const QString &text)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    QUrl url = QUrl::fromUserInput(address);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url;
    // Not a web page: read the text as a host, so it can only ever open a page.
    QString host = address;
    host.remove(QLatin1Char(':'));
    while (host.startsWith(u'/'))
        host.remove(0, 1);
    url = QUrl(QStringLiteral("http://") + host, QUrl::TolerantMode);
    // A text that yields no host gives an invalid URL, which callers read the same way as an empty
    // one.
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

} // namespace AddressBook

using namespace AddressBook;

QString AddressRecord::value(const QString &column) const
{
    // An unknown column reads as a null text; values.value(i) also covers a list shorter than
    // columns().
    const qsizetype i = columns().indexOf(column);
    return i < 0 ? QString() : values.value(i);
}

void AddressRecord::setValue(const QString &column, const QString &text)
{
    // An unknown column is ignored; values is sized to columns() from construction, so values[i]
    // is in range for any index found here.
    const qsizetype i = columns().indexOf(column);
    if (i >= 0)
        values[i] = text;
}

bool AddressRecord::sameTexts(const AddressRecord &other) const
{
    for (qsizetype i = 0; i < columns().size(); ++i)
        if (values.value(i) != other.values.value(i)) // a null QString equals an empty one
            return false;
    return true;
}

AddressBookModel::AddressBookModel(QObject *parent) : QAbstractTableModel(parent) { }

bool AddressBookModel::open(QString *error)
{
    // On failure the model is left closed and its previous rows stay in place, because read() only
    // resets after a successful query.
    m_open = true;
    if (read(m_where, m_whereValues, error))
        return true;
    m_open = false;
    return false;
}

void AddressBookModel::close()
{
    // Clearing inside a reset tells attached views the list is now empty.
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
}

bool AddressBookModel::refresh(QString *error)
{
    // A closed model counts as refreshed without touching the database.
    return !m_open || read(m_where, m_whereValues, error);
}

bool AddressBookModel::setFilterText(const QString &text, QString *error)
{
    // Compiled against the Adresler catalogue, whatever company table m_table names.
    const RecordFilter::CompiledFilter f = RecordFilter::compile(text, QStringLiteral("Adresler"));
    if (!f.ok) {
        if (error)
            *error = f.error;
        return false;
    }
    // The new filter is tried before it is stored, so a query failure keeps the old filter, where
    // clause and rows; on a closed model it is only stored and used at the next open().
    if (m_open && !read(f.where, f.values, error))
        return false;
    m_filterText = text;
    m_where = f.where;
    m_whereValues = f.values;
    return true;
}

// Builds "SELECT SN, <quoted columns> FROM <table>" and lets RecordFilter add the where clause and
// bound values before "ORDER BY SN". Rows are collected in a local list first, so a failed query
// returns false and leaves m_rows as it was.
bool AddressBookModel::read(const QString &where, const QVariantList &values, QString *error)
{
    QStringList cols;
    for (const QString &c : columns())
        cols << ident(c);
    RecordFilter::CompiledFilter filter;
    filter.ok = true;
    filter.where = where;
    filter.values = values;
    const QString sql = RecordFilter::selectSql(
        QStringLiteral("SELECT SN, %1 FROM %2").arg(cols.join(u','), ident(m_table)), filter, {},
        QStringLiteral("ORDER BY SN"));
    QList<AddressRecord> rows;
    {
        QSqlQuery q(Database::connection());
        q.setForwardOnly(true);
        if (!RecordFilter::exec(q, sql, filter, error))
            return false;
        while (q.next()) {
            AddressRecord r;
            r.SN = q.value(0).toInt();
            for (int i = 0; i < columns().size(); ++i)
                r.values[i] = q.value(i + 1).toString();
            rows.append(r);
        }
        q.finish();
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
    return true;
}

int AddressBookModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: items have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AddressBookModel::columnCount(const QModelIndex &parent) const
{
    // A single column, the name; the other texts are reached through record() and records().
    return parent.isValid() ? 0 : 1;
}

QVariant AddressBookModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole)
        // One line in the list, however the name was pasted.
        return m_rows.at(index.row()).value(kName);
    return {};
}

QVariant AddressBookModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return QStringLiteral("ADI SOYADI");
    return QAbstractTableModel::headerData(section, orientation, role);
}

// An out-of-range row gives a default record, SN 0 with empty texts, the same shape as a new
// address.
AddressRecord AddressBookModel::record(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : AddressRecord{};
}

// A linear search over the loaded rows; an address outside the current filter gives -1.
int AddressBookModel::rowOf(int sn) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).SN == sn)
            return i;
    return -1;
}

AddressBookModel::SaveResult AddressBookModel::save(const AddressRecord &typed, const AddressRecord &baseline,
                                                    AddressRecord *stored)
{
    m_error.clear();
    // The check runs on the raw typed texts, before control characters are dropped and texts are
    // cut, so any difference counts as a change.
    if (typed.sameTexts(baseline))
        return SaveResult::Unchanged;
    AddressRecord r = typed;
    // SN always comes from the baseline, so a typed record cannot redirect the write to another
    // row.
    r.SN = baseline.SN;
    for (int i = 0; i < columns().size(); ++i)
        r.values[i] = storedText(columns().at(i), r.values.value(i));
    // The name is trimmed after the cut, so a name cut to its width may end up shorter still.
    r.setValue(kName, r.value(kName).trimmed());
    if (r.value(kName).isEmpty())
        return SaveResult::EmptyName;

    QSqlDatabase db = Database::connection();
    // The insert and the reading of its number belong together.
    WriteTransaction tx(QStringLiteral("TADRES"), db);
    if (!tx.isActive()) {
        m_error = tx.error();
        return SaveResult::Failed;
    }
    QSqlQuery q(db);
    QStringList cols;
    QStringList marks;
    QStringList sets;
    for (const QString &c : columns()) {
        cols << ident(c);
        marks << QStringLiteral("?");
        sets << ident(c) + QStringLiteral(" = ?");
    }
    // SN 0 means a new row, which gets an INSERT; otherwise an UPDATE whose final placeholder is
    // the SN bound after all the column values.
    if (r.SN == 0)
        q.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(ident(m_table), cols.join(u','), marks.join(u',')));
    else
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE SN = ?").arg(ident(m_table), sets.join(u',')));
    for (const QString &v : std::as_const(r.values))
        q.addBindValue(v.isNull() ? QStringLiteral("") : v); // empty fields store empty text, not NULL
    if (r.SN != 0)
        q.addBindValue(r.SN);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return SaveResult::Failed;
    }
    if (r.SN == 0) {
        // The new row's SN, read inside the same transaction as its insert.
        r.SN = q.lastInsertId().toInt();
    } else if (q.numRowsAffected() != 1) {
        m_error = QStringLiteral("Kayıt bulunamadı; başka bir yerden silinmiş olabilir.");
        return SaveResult::Failed;
    }
    q.finish();
    if (!tx.commit()) {
        m_error = tx.error();
        return SaveResult::Failed;
    }
    if (stored)
        *stored = r;
    // Any reread error is ignored here; `stored` already holds the saved record with its SN.
    refresh();
    return SaveResult::Saved;
}

// A delete that matches no row still returns true.
bool AddressBookModel::remove(int sn)
{
    m_error.clear();
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE SN = ?").arg(ident(m_table)));
    q.addBindValue(sn);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    q.finish();
    refresh();
    return true;
}

bool AddressBookModel::setPictureName(int sn, const QString &name)
{
    m_error.clear();
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("UPDATE %1 SET RESADI = ? WHERE SN = ?").arg(ident(m_table)));
    // The name comes from code and fits its column (a cut one would name another file).
    q.addBindValue(name.isNull() ? QStringLiteral("") : name);
    q.addBindValue(sn);
    // Exactly one row must change; an unknown SN fails just as an engine error does.
    if (!q.exec() || q.numRowsAffected() != 1) {
        m_error = q.lastError().text();
        return false;
    }
    q.finish();
    refresh();
    return true;
}

// Saved and Unchanged give an empty text, meaning no message is shown.
QString AddressBookModel::saveMessage(SaveResult result)
{
    switch (result) {
    case SaveResult::EmptyName: return QStringLiteral("KAYDIN ADI-SOYADI BÖLÜMÜNÜ GİRERSENİZ DAHA İYİ OLUR.");
    case SaveResult::Failed: return QStringLiteral("\r\nKayıt kaydedilemedi.");
    case SaveResult::Saved:
    case SaveResult::Unchanged: break;
    }
    return {};
}
