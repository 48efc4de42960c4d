/*
 * A table model that holds each note twice: once as edited and once as last read or posted, with a
 * flag for rows not yet stored. The grid shows the edited copy, and isModified compares the two
 * copies. read rebuilds the model from any SELECT over the notes table and remembers it, so reopen
 * repeats the same query. setNote, appendNote and cancel change memory only. post, remove and
 * markRead are the methods that write to the table. post applies the posting rules, numbers the
 * note and writes it in one transaction. Only after the commit does it make the row's stored copy
 * equal its edit.
 */
#include "modules/core/NotesModel.h"

#include "data/RecordHelpers.h"
#include "data/SqlSupport.h"
#include "data/TableCatalogue.h"
#include "data/WriteTransaction.h"
#include "platform/report/RowSet.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kTable = QStringLiteral("Notlar");

QString oneLine(QString text)
{
    // The grid shows a note on one line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    text.replace(u'\t', u' ');
    return text;
}

} // namespace

QString Note::UDMY() const
{
    // Example: day 15 with month and year 0 gives "15-0-0".
    return QString::number(UDAY) + u'-' + QString::number(UMON) + u'-' + QString::number(UYEA);
}

NotesModel::NotesModel(QObject *parent) : QAbstractTableModel(parent) { }

bool NotesModel::open(QString *error)
{
    return open(QStringLiteral("SELECT * FROM ") + SqlSupport::companyTable(kTable) + QStringLiteral(" ORDER BY rowid"),
                error);
}

bool NotesModel::open(const QString &select, QString *error)
{
    m_select = select;
    return read(select, error);
}

bool NotesModel::reopen(QString *error)
{
    return read(m_select, error);
}

bool NotesModel::read(const QString &select, QString *error)
{
    // The reset brackets the whole read, so after a failed query views see an empty, closed model
    // rather than stale rows.
    beginResetModel();
    m_rows.clear();
    m_open = false;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    if (!q.exec(select)) {
        if (error)
            *error = SqlSupport::engineMessage(q.lastError());
        endResetModel();
        return false;
    }
    const QSqlRecord rec = q.record();
    const int sn = rec.indexOf(QStringLiteral("SN")), tarih = rec.indexOf(QStringLiteral("TARIH")),
              uday = rec.indexOf(QStringLiteral("UDAY")), umon = rec.indexOf(QStringLiteral("UMON")),
              uyea = rec.indexOf(QStringLiteral("UYEA")), text = rec.indexOf(QStringLiteral("ACIKLAMA")),
              durum = rec.indexOf(QStringLiteral("DURUM"));
    while (q.next()) {
        Note n;
        // SN is read as a double and rounded, so a number stored as 42.0 still comes back as 42.
        n.SN = qRound64(q.value(sn).toDouble());
        n.TARIH = SqlSupport::storedDate(q.value(tarih));
        n.UDAY = SqlSupport::storedInt(q.value(uday));
        n.UMON = SqlSupport::storedInt(q.value(umon));
        n.UYEA = SqlSupport::storedInt(q.value(uyea));
        n.ACIKLAMA = q.value(text).toString();
        n.DURUM = SqlSupport::storedBool(q.value(durum));
        // A freshly read row has equal edit and stored copies and is not new, so it starts
        // unmodified.
        m_rows.append({n, n, false});
    }
    q.finish();
    m_open = true;
    endResetModel();
    return true;
}

void NotesModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
}

int NotesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int NotesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NotesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()))
        return {};
    // Every role reads the edited copy, so unsaved changes show in the grid at once.
    const Note &n = m_rows.at(index.row()).edit;
    if (role == Qt::TextAlignmentRole)
        return index.column() == ACIKLAMA ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                          : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case TARIH:
        // The edit role hands editors the QDate itself; the display shows it as dd.MM.yyyy, or
        // blank for a null date.
        if (role == Qt::EditRole)
            return n.TARIH;
        return n.TARIH.isValid() ? n.TARIH.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case UDAY: return n.UDAY;
    case UMON: return n.UMON;
    case UYEA: return n.UYEA;
    // Only the display is flattened to one line; the edit and tooltip roles keep the text's line
    // breaks.
    case ACIKLAMA: return role == Qt::DisplayRole ? oneLine(n.ACIKLAMA) : n.ACIKLAMA;
    default: return {};
    }
}

QVariant NotesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must follow the Column enum, because the report matches the grid's columns to
    // fields through FieldNameRole.
    static const char *const kFields[] = {"TARIH", "UDAY", "UMON", "UYEA", "ACIKLAMA"};
    if (role == Report::FieldNameRole)
        return QString::fromLatin1(kFields[section]);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TARIH: return QStringLiteral("Kayıt Tarihi");
    case UDAY: return QStringLiteral("Gün");
    case UMON: return QStringLiteral("Ay");
    case UYEA: return QStringLiteral("Yıl");
    default: return QStringLiteral("AÇIKLAMA & NOT");
    }
}

Note NotesModel::note(int row) const
{
    // An out-of-range row yields a default Note with SN 0.
    return validRow(row) ? m_rows.at(row).edit : Note();
}

Note NotesModel::stored(int row) const
{
    return validRow(row) ? m_rows.at(row).stored : Note();
}

void NotesModel::setNote(int row, const Note &note)
{
    if (!validRow(row))
        return;
    m_rows[row].edit = note;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int NotesModel::appendNote()
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    // Both copies start as default Notes, so the new row counts as unmodified until setNote
    // changes it.
    m_rows.append({Note(), Note(), true});
    endInsertRows();
    return row;
}

bool NotesModel::isNew(int row) const
{
    return validRow(row) && m_rows.at(row).isNew;
}

bool NotesModel::isModified(int row) const
{
    return validRow(row) && !(m_rows.at(row).edit == m_rows.at(row).stored);
}

int NotesModel::rowOf(qint64 sn) const
{
    // A linear scan that skips new rows, so a number matches only a note that is in the table.
    for (int r = 0; r < int(m_rows.size()); ++r)
        if (!m_rows.at(r).isNew && m_rows.at(r).stored.SN == sn)
            return r;
    return -1;
}

QList<Note> NotesModel::storedNotes() const
{
    QList<Note> out;
    for (const Row &r : m_rows)
        if (!r.isNew)
            out.append(r.stored);
    return out;
}

void NotesModel::applyPostRules(Note &note, const QDate &today)
{
    // Only lower bounds are checked. For example, day -3 becomes 0 and year 1900 becomes 0 while
    // 1901 is kept; day 32 passes through unchanged.
    if (!note.TARIH.isValid())
        note.TARIH = today;
    if (note.UDAY < 0)
        note.UDAY = 0;
    if (note.UMON < 0)
        note.UMON = 0;
    if (note.UYEA <= 1900)
        note.UYEA = 0;
    // Control characters are dropped before the cut, so the width limit counts only the characters
    // that are kept.
    note.ACIKLAMA = TableCatalogue::fitColumn(kTable, QStringLiteral("ACIKLAMA"), dropControlChars(note.ACIKLAMA));
}

bool NotesModel::post(int row)
{
    if (!validRow(row))
        return false;
    // The rules work on a copy: m_rows is not touched until the commit, so every early return
    // leaves the row with its unposted edits.
    Note n = m_rows.at(row).edit;
    applyPostRules(n, QDate::currentDate());
    const bool insert = m_rows.at(row).isNew;
    {
        // The number and the row are written together, or neither is.
        WriteTransaction tx(QStringLiteral("TNOTLAR"));
        if (!tx.isActive())
            return false;
        // Any note without a number draws one here, a stored row with SN 0 as well as a new one.
        if (n.SN <= 0) {
            bool ok = false;
            const int sn = GetRecID(QStringLiteral("ref_Notlar"), &ok);
            if (!ok)
                return false;
            n.SN = sn;
        }
        const SqlValue text = SqlValue::exact(n.ACIKLAMA);
        if (insert) {
            if (InsertSQL({n.SN, n.TARIH, n.UDAY, n.UMON, n.UYEA, text, n.DURUM}, kTable,
                          {QStringLiteral("SN"), QStringLiteral("TARIH"), QStringLiteral("UDAY"),
                           QStringLiteral("UMON"), QStringLiteral("UYEA"), QStringLiteral("ACIKLAMA"),
                           QStringLiteral("DURUM")})
                != 1)
                return false;
        } else {
            // The update looks the note up by its stored SN, because the edited SN may differ; the
            // SN column is then rewritten with the edited value.
            const qint64 key = m_rows.at(row).stored.SN;
            if (Update_SQL_(SqlAssignments{{QStringLiteral("SN"), n.SN},
                                           {QStringLiteral("TARIH"), n.TARIH},
                                           {QStringLiteral("UDAY"), n.UDAY},
                                           {QStringLiteral("UMON"), n.UMON},
                                           {QStringLiteral("UYEA"), n.UYEA},
                                           {QStringLiteral("ACIKLAMA"), text},
                                           {QStringLiteral("DURUM"), n.DURUM}},
                            kTable, key, QStringLiteral("SN"))
                != 1)
                return false;
        }
        if (!tx.commit())
            return false;
    }
    // After the commit both copies take the posted values, including the changes made by the rules
    // and a freshly drawn SN, and the row stops being new.
    m_rows[row] = {n, n, false};
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

void NotesModel::cancel(int row)
{
    if (!validRow(row))
        return;
    // A new row never reached the table, so it is dropped without any database call.
    if (m_rows.at(row).isNew) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    m_rows[row].edit = m_rows.at(row).stored;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

bool NotesModel::remove(int row)
{
    if (!validRow(row))
        return false;
    // A stored note is deleted by its SN first; if that fails the row stays in the model.
    if (!m_rows.at(row).isNew && !DELETE_RECORD_(kTable, m_rows.at(row).stored.SN, QStringLiteral("SN")))
        return false;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}

bool NotesModel::markRead(int row)
{
    if (!validRow(row) || m_rows.at(row).isNew)
        return false;
    // Only the table's DURUM changes; the row's two copies keep their old value until the model is
    // read again.
    return Update_SimpleSQL(QStringLiteral("UPDATE ") + SqlSupport::companyTable(kTable)
                            + QStringLiteral(" SET DURUM=true where SN = ")
                            + QString::number(m_rows.at(row).stored.SN));
}
