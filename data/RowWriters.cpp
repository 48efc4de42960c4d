/*
 * Writes rows by column name against the table catalogue. TableRow collects SqlValues in the
 * table's stored order for InsertSQL; movementRow fills one for the stock-movement table, and
 * insertMovement inserts it. WorkRowWriter prepares a single INSERT on a work table at
 * construction and binds each set value at its column's position among the non-AUTOINC columns. On
 * append it binds NULL for whatever was left unset and then executes. Both look columns up through
 * findColumn, which tries the position after the previous column first, so setting columns in
 * stored order costs one name comparison each.
 */
#include "data/RowWriters.h"

#include "data/RecordHelpers.h"
#include "data/SqlSupport.h"
#include "platform/sqlite/Statement.h"
#include "platform/text/TurkishText.h"

#include <QByteArray>
#include <QDebug>

namespace {

const QString kMovements = QStringLiteral("stokhareketi");

// Where the column stands in the table, trying the expected place first: the
// rows of a report come by the ten thousand, each value set by its name.
qsizetype findColumn(const TableCatalogue::Table &table, const char *column, qsizetype expected)
{
    // A hit on the expected position skips the catalogue's search by name.
    if (expected >= 0 && expected < table.columns.size() && qstrcmp(table.columns.at(expected).key, column) == 0)
        return expected;
    const QLatin1StringView name(column);
    const qsizetype at = TableCatalogue::columnIndex(table, name);
    // The negative index is still returned after the warning; Q_ASSERT_X stops only debug builds,
    // and in a release build the setters skip the column.
    if (at < 0) {
        // Names come from code: a misspelt one is a programming error.
        qWarning().noquote() << "no such column in the table catalogue:" << table.name + u'.' + name;
        Q_ASSERT_X(false, "findColumn", column);
    }
    return at;
}

} // namespace

// --- TableRow ------------------------------------------------------------------------------

TableRow::TableRow(const TableCatalogue::Table &table, Texts texts)
    : m_table(&table), m_texts(texts), m_values(table.columns.size())
{
}

qsizetype TableRow::position(const char *column)
{
    const qsizetype at = findColumn(*m_table, column, m_next);
    // A miss gives -1 and sets m_next to 0, so the lookup after a misspelt name starts again at
    // the first column.
    m_next = at + 1;
    return at;
}

TableRow &TableRow::set(const char *column, const QString &text)
{
    const qsizetype at = position(column);
    if (at >= 0)
        m_values[at] = SqlValue::exact(TableCatalogue::fitColumn(
            m_table->columns.at(at), m_texts == Texts::Cleaned ? ClearSQLText(text, false) : text));
    return *this;
}

TableRow &TableRow::set(const char *column, const SqlValue &value)
{
    const qsizetype at = position(column);
    if (at >= 0)
        m_values[at] = value;
    return *this;
}

SqlValues movementRow(const TStokHareketAllOf &m, TableRow::Texts texts)
{
    // Static, so the table is looked up on the first call and kept for every later one.
    static const TableCatalogue::Table &table = *TableCatalogue::findTable(kMovements);
    return TableRow(table, texts)
        .set("GIZLI_NO", m.GIZLI_NO)
        .set("STOK_KODU", m.STOK_KODU)
        .set("CINSI", m.CINSI)
        .set("TARIHI", m.TARIHI)
        .set("ISLEMYAPILAN", m.ISLEMYAPILAN)
        .set("ACIKLAMA1", m.ACIKLAMA1)
        .set("EVRAKNO", m.EVRAKNO)
        .set("GIREN", m.GIREN)
        .set("CIKAN", m.CIKAN)
        .set("FIYAT", m.FIYAT)
        .set("TUTAR", m.TUTAR)
        .set("ISKONTO", m.ISKONTO)
        .set("KDV", m.KDV)
        .set("ISLEMCINSI", m.ISLEMCINSI)
        .set("OZELNO", m.OZELNO)
        .set("ISK_TUT", m.ISK_TUT)
        .set("KDV_TUT", m.KDV_TUT)
        .set("KAYNAK", m.KAYNAK)
        .set("KOD1", m.KOD1)
        .set("KOD2", m.KOD2)
        // A bool literal: SQLite keeps 1 or 0, never NULL or a word.
        .set("NORMAL_DEGIL", m.NORMAL_DEGIL)
        .set("BIRIMI", m.BIRIMI)
        .set("USATIS_SATIR_ID", m.USATIS_SATIR_ID)
        .values();
}

int insertMovement(const TStokHareketAllOf &m, TableRow::Texts texts)
{
    return InsertSQL(movementRow(m, texts), kMovements);
}

// --- WorkRowWriter -------------------------------------------------------------------------

WorkRowWriter::WorkRowWriter(const QString &workTable) : m_table(TableCatalogue::findWorkTable(workTable))
{
    if (!m_table) {
        m_error = QStringLiteral("no such work table in the table catalogue: ") + workTable;
        return;
    }
    QStringList names, marks;
    for (const TableCatalogue::Column &c : m_table->columns) {
        // An AUTOINC column is left out of the statement so that the engine numbers it; -1 marks
        // that it takes no value.
        if (c.type == TableCatalogue::ColumnType::AutoIncrement) {
            m_bindPosition << -1;
            continue;
        }
        // Bind positions count only named columns: for ID (AUTOINC), A, B they are -1, 0, 1.
        m_bindPosition << int(names.size());
        names << c.name;
        marks << QStringLiteral("?");
    }
    m_set = QList<bool>(m_table->columns.size(), false);
    // In that example m_firstBound is 1, the catalogue index of A, where each row's lookups start.
    m_firstBound = m_bindPosition.indexOf(0);
    m_next = m_firstBound;
    m_insert = std::make_unique<Database::Statement>(
        QStringLiteral("INSERT INTO ") + SqlSupport::workTable(m_table->name) + QStringLiteral(" (")
        + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(u',') + u')');
}

WorkRowWriter::~WorkRowWriter() = default;

bool WorkRowWriter::isValid() const
{
    return m_insert && m_insert->isValid();
}

QString WorkRowWriter::error() const
{
    // Before a statement exists, only the constructor's message can explain the failure.
    return m_insert ? m_insert->error() : m_error;
}

int WorkRowWriter::bindPosition(const char *column)
{
    if (!isValid())
        return -1;
    const qsizetype at = findColumn(*m_table, column, m_next);
    if (at < 0)
        return -1;
    m_next = at + 1;
    // Marks the column so that append keeps its binding instead of nulling it.
    m_set[at] = true;
    return m_bindPosition.at(at);
}

WorkRowWriter &WorkRowWriter::set(const char *column, const QString &text)
{
    const int p = bindPosition(column);
    if (p >= 0)
        m_insert->bind(p, TableCatalogue::fitColumn(m_table->columns.at(m_next - 1), text));
    return *this;
}

WorkRowWriter &WorkRowWriter::set(const char *column, Currency value)
{
    const int p = bindPosition(column);
    if (p >= 0)
        m_insert->bind(p, value.toDouble());
    return *this;
}

WorkRowWriter &WorkRowWriter::set(const char *column, bool value)
{
    const int p = bindPosition(column);
    if (p >= 0)
        m_insert->bind(p, value ? 1.0 : 0.0);
    return *this;
}

bool WorkRowWriter::append()
{
    if (!isValid())
        return false;
    // The statement keeps its bindings between rows: a column this row left
    // unset must not carry the previous row's value.
    for (qsizetype i = 0; i < m_set.size(); ++i) {
        if (!m_set.at(i) && m_bindPosition.at(i) >= 0)
            m_insert->bindNull(m_bindPosition.at(i));
        // Every mark is cleared, so the next row starts with all columns unset.
        m_set[i] = false;
    }
    // Lookups for the next row start again at the first bound column.
    m_next = m_firstBound;
    return m_insert->exec();
}
