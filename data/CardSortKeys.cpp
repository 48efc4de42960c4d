/*
 * Keeps a SQLite key table beside each card table holding, for each card, its OTOSN and a Turkish
 * sort key per keyed column, so that card lists can sort and range-search through plain indexes.
 * build() recreates that table, fills it from every card, adds one (key, sn) index per column and
 * three triggers that mark inserted or changed cards by setting their STOK_KODU key to NULL and
 * remove the rows of deleted cards. refresh() rewrites only the marked rows inside a write
 * transaction. ensure() runs the costly isBuilt() check once per file and process, builds when
 * needed, then refreshes. On a server connection nothing is kept and each entry point returns
 * early. prefixRange() turns a filter's top-level equality terms into a key range an index can
 * scan.
 */
#include "data/CardSortKeys.h"

#include "data/WriteTransaction.h"
#include "platform/postgres/ServerDatabase.h"
#include "platform/sqlite/Database.h"
#include "platform/sqlite/Statement.h"
#include "platform/text/TurkishSortKey.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>

namespace CardSortKeys {

namespace {

// KYTR is an ISO date: its text's bytes already sort as dates.
const QString kDateColumn = QStringLiteral("KYTR");
// The column whose NULL key marks a row to be written.
const QString kMarkColumn = QStringLiteral("STOK_KODU");

// Everything from the first underscore on, or an empty string when there is none, so a name
// without an underscore maps to the bare "stokanahtar".
QString suffixOf(const QString &cardTable)
{
    const qsizetype cut = cardTable.indexOf(u'_');
    return cut < 0 ? QString() : cardTable.mid(cut); // "_7"
}

QString triggerName(const QString &cardTable, const char *what)
{
    // Trigger names come from the key table, e.g. "stokanahtar_7_ekle"; build() drops and
    // recreates the triggers by exactly these names.
    return keyTable(cardTable) + u'_' + QLatin1String(what);
}

// The schema holding the card table ("main" or the attached company file's).
QString schemaOf(const QString &cardTable)
{
    // Empty when no table of that name is found or the query fails; build() reports an empty
    // schema as a missing table.
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("SELECT schema FROM pragma_table_list WHERE type='table' AND name=? COLLATE NOCASE"));
    q.addBindValue(cardTable);
    QString schema;
    if (q.exec() && q.next())
        schema = q.value(0).toString();
    q.finish();
    return schema;
}

// A server orders by ICU's Turkish collation through ordinary indexes: the
// key tables and their triggers are a SQLite file's.
bool onServer()
{
    return ServerDatabase::isServer(Database::connection());
}

bool run(const QString &sql, QString *error)
{
    QSqlDatabase db = Database::connection();
    return Database::exec(db, sql, error);
}

QString cardColumnList()
{
    // The fixed read layout that bindKeys() and firstRowCurrent() index into: 0 is rowid, 1 is
    // OTOSN, and 2 + i is columns()[i].
    return QStringLiteral("rowid, OTOSN, ") + columns().join(QStringLiteral(", "));
}

QString keyColumnList()
{
    // The k_ names in columns() order, matching the placeholder order bindKeys() fills.
    QStringList k;
    for (const QString &c : columns())
        k.append(keyColumn(c));
    return k.join(QStringLiteral(", "));
}

// Binds sn and the keys of the card read at the statement's row (rowid, OTOSN, columns...).
void bindKeys(const Database::Statement &read, Database::Statement &write, int first)
{
    // A card without OTOSN gets sn -1 rather than NULL, so every key row has a number for the
    // (key, sn) indexes to order by.
    write.bind(first, read.isNull(1) ? -1.0 : read.number(1));
    const QStringList &cols = columns();
    for (int i = 0; i < cols.size(); ++i) {
        // Card values start at read position 2, after rowid and OTOSN.
        const int c = i + 2;
        QByteArray key;
        if (!read.isNull(c)) {
            // The date column keeps its raw UTF-8 text, the same rule keyOf() uses, since ISO date
            // text already sorts as dates.
            if (cols[i] == kDateColumn) {
                const std::string_view v = read.utf8(c);
                key = QByteArray(v.data(), qsizetype(v.size()));
            } else {
                key = trSortKey(read.text(c));
            }
        }
        // A NULL card value leaves key empty, so the column gets the empty key rather than a
        // computed one.
        write.bindBlob(first + 1 + i, key);
    }
}

// Compares the stored keys of the lowest-rowid card with keys computed now; any difference means a
// key format changed and isBuilt() reports the table for a rebuild. An empty card table counts as
// current unless the read failed.
bool firstRowCurrent(const QString &cardTable)
{
    // A key format of another version shows on the first card.
    Database::Statement card(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1").arg(cardColumnList(), cardTable));
    if (!card.next())
        return !card.failed();
    Database::Statement stored(
        QStringLiteral("SELECT sn, %1 FROM %2 WHERE rid = ?").arg(keyColumnList(), keyTable(cardTable)));
    stored.bind(0, card.number(0));
    // An existing card without a key row is not current.
    if (!stored.next())
        return false;
    const QStringList &cols = columns();
    // Position 1 is k_STOK_KODU, the mark column, because STOK_KODU is first in columns(); a
    // marked row holds no keys to compare yet.
    if (stored.isNull(1))
        return true; // marked: refresh() writes it
    for (int i = 0; i < cols.size(); ++i) {
        // Stored keys sit at i + 1 (after sn), card values at i + 2 (after rowid and OTOSN).
        const std::string_view have = stored.utf8(i + 1);
        const QByteArray want = card.isNull(i + 2) ? QByteArray() : keyOf(cols[i], card.text(i + 2));
        // QByteArray equality compares contents, so a stored empty key matches the empty array
        // keyOf() gives for a NULL value.
        if (QByteArray(have.data(), qsizetype(have.size())) != want)
            return false;
    }
    return true;
}

} // namespace

const QStringList &columns()
{
    // This order fixes the key table's column order and every bind position; STOK_KODU must stay
    // first because firstRowCurrent() reads the mark at key position 1.
    static const QStringList c{u"STOK_KODU"_qs, u"BARKODNO"_qs,  u"CINSI"_qs,     u"BIRIMI"_qs,    u"SINIFI"_qs,
                               u"GRUBU"_qs,     u"ACIKLAMA1"_qs, u"ACIKLAMA2"_qs, u"ACIKLAMA3"_qs, u"OZELKOD1"_qs,
                               u"OZELKOD2"_qs,  u"RAFNO"_qs,     u"GOZNO"_qs,     u"KYTR"_qs};
    return c;
}

bool hasKey(const QString &column)
{
    // Case-insensitive, so "cinsi" and "CINSI" both count as keyed.
    return columns().contains(column, Qt::CaseInsensitive);
}

QString keyTable(const QString &cardTable)
{
    return QStringLiteral("stokanahtar") + suffixOf(cardTable);
}

QString keyColumn(const QString &column)
{
    // Upper-cased, so any spelling of a column name reaches the same key column.
    return QStringLiteral("k_") + column.toUpper();
}

QString keyIndex(const QString &cardTable, const QString &column)
{
    return QStringLiteral("ix_") + keyTable(cardTable) + u'_' + column.toUpper();
}

QByteArray keyOf(const QString &column, const QVariant &value)
{
    // The same rule as bindKeys(): null gives an empty array, the date column its UTF-8 text, any
    // other column trSortKey() of its text.
    if (value.isNull())
        return {};
    if (column.compare(kDateColumn, Qt::CaseInsensitive) == 0)
        return value.toString().toUtf8();
    return trSortKey(value.toString());
}

QVariant pagingValue(const QVariant &read)
{
    // Only a null byte array is replaced, by a non-null empty one ("", 0), which binds as x'' and
    // so compares equal to stored empty keys; every other value passes through unchanged.
    if (read.typeId() == QMetaType::QByteArray && read.toByteArray().isNull())
        return QByteArray("", 0);
    return read;
}

bool isBuilt(const QString &cardTable)
{
    // On a server no key table is kept, so it never counts as built.
    if (onServer())
        return false;
    const QString keys = keyTable(cardTable);
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    // The table, its indexes and the three triggers.
    q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE (type='table' AND name=? COLLATE NOCASE) "
                             "OR (type='index' AND tbl_name=? COLLATE NOCASE AND name LIKE 'ix_%') "
                             "OR (type='trigger' AND tbl_name=? COLLATE NOCASE)")
                  .replace(QStringLiteral("sqlite_schema"), schemaOf(cardTable) + QStringLiteral(".sqlite_schema")));
    // The key table name twice (the table, then its ix_ indexes), then the card table, since the
    // triggers belong to it; the query's sqlite_schema was qualified with the card table's schema,
    // so an attached company file is searched too.
    q.addBindValue(keys);
    q.addBindValue(keys);
    q.addBindValue(cardTable);
    // With 14 key columns the expected count is 1 table + 14 indexes + 3 triggers = 18; one object
    // missing or extra means a rebuild.
    if (!q.exec() || !q.next() || q.value(0).toInt() != 1 + columns().size() + 3) {
        q.finish();
        return false;
    }
    q.finish();
    // One key row per card: a file copied back, or rows renumbered by a
    // rebuild outside the program, shows in the count or the last number.
    if (!q.exec(QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT max(rowid) FROM %1), "
                               "(SELECT count(*) FROM %2), (SELECT max(rid) FROM %2)")
                    .arg(cardTable, keys))
        || !q.next()) {
        q.finish();
        return false;
    }
    // Both counts and both highest ids must match, e.g. 500 cards up to rowid 612 need 500 key
    // rows up to rid 612.
    const bool same = q.value(0) == q.value(2) && q.value(1) == q.value(3);
    q.finish();
    return same && firstRowCurrent(cardTable);
}

bool build(const QString &cardTable, const Progress &progress, QString *error)
{
    if (onServer()) {
        if (error)
            *error = QStringLiteral("Sunucudaki firmada sıralama anahtarı tutulmaz.");
        return false;
    }
    // An empty schema means the card table is in no attached database.
    const QString schema = schemaOf(cardTable);
    if (schema.isEmpty()) {
        if (error)
            *error = QStringLiteral("Tablo bulunamadı: ") + cardTable;
        return false;
    }
    const QString keys = keyTable(cardTable);
    // Drops, refill, indexes and triggers all go through this one transaction; the commit happens
    // only after every step has succeeded.
    WriteTransaction tx(Database::connection());
    if (!tx.isActive()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // Every object is made in the card table's own schema, e.g. "main." or an attached file's
    // name.
    const QString in = schema + u'.';
    QStringList keyDefs;
    for (const QString &c : columns())
        keyDefs.append(keyColumn(c) + QStringLiteral(" BLOB"));
    bool ok = true;
    // The && chain stops at the first failing statement, whose message stays in error.
    for (const char *t : {"ekle", "degis", "sil"})
        ok = ok && run(QStringLiteral("DROP TRIGGER IF EXISTS ") + in + triggerName(cardTable, t), error);
    ok = ok && run(QStringLiteral("DROP TABLE IF EXISTS ") + in + keys, error)
        && run(QStringLiteral("CREATE TABLE %1%2 (rid INTEGER PRIMARY KEY, sn REAL, %3)")
                   .arg(in, keys, keyDefs.join(QStringLiteral(", "))),
               error);
    if (!ok)
        return false;

    // Used only for progress; if the count fails it stays 0.
    int total = 0;
    {
        QSqlQuery count(Database::connection());
        if (count.exec(QStringLiteral("SELECT count(*) FROM ") + cardTable) && count.next())
            total = count.value(0).toInt();
        count.finish();
    }
    {
        Database::Statement read(QStringLiteral("SELECT %1 FROM %2").arg(cardColumnList(), cardTable));
        // One placeholder each for rid and sn plus one per key column: 16 for 14 columns.
        QStringList marks(columns().size() + 2, QStringLiteral("?"));
        Database::Statement write(
            QStringLiteral("INSERT INTO %1 (rid, sn, %2) VALUES (%3)").arg(keys, keyColumnList(), marks.join(u',')));
        int done = 0;
        while (read.next()) {
            write.bind(0, read.number(0));
            bindKeys(read, write, 1);
            // A failed insert ends the loop; write.failed() reports it below.
            if (!write.exec())
                break;
            if (progress)
                progress(++done, total);
        }
        if (read.failed() || write.failed()) {
            if (error)
                *error = read.failed() ? read.error() : write.error();
            return false;
        }
    }
    // Indexes after the rows: one sort each instead of a tree grown row by row.
    for (const QString &c : columns())
        ok = ok
            && run(
                 QStringLiteral("CREATE INDEX %1%2 ON %3 (%4, sn)").arg(in, keyIndex(cardTable, c), keys, keyColumn(c)),
                 error);
    // The insert trigger adds a bare key row whose keys are all NULL, so it is marked; OR REPLACE
    // also resets a stale row with that rid. The update trigger fires only when OTOSN or a keyed
    // column changes, marks the old row and adds one for a new rowid. The delete trigger removes
    // the key row.
    const QString mark = keyColumn(kMarkColumn);
    ok = ok
        && run(QStringLiteral("CREATE TRIGGER %1%2 AFTER INSERT ON %3 BEGIN "
                              "INSERT OR REPLACE INTO %4 (rid) VALUES (new.rowid); END")
                   .arg(in, triggerName(cardTable, "ekle"), cardTable, keys),
               error)
        && run(
             QStringLiteral("CREATE TRIGGER %1%2 AFTER UPDATE OF OTOSN, %3 ON %4 BEGIN "
                            "UPDATE %5 SET %6 = NULL WHERE rid = old.rowid; "
                            "INSERT OR IGNORE INTO %5 (rid) VALUES (new.rowid); END")
                 .arg(in, triggerName(cardTable, "degis"), columns().join(QStringLiteral(", ")), cardTable, keys, mark),
             error)
        && run(QStringLiteral("CREATE TRIGGER %1%2 AFTER DELETE ON %3 BEGIN "
                              "DELETE FROM %4 WHERE rid = old.rowid; END")
                   .arg(in, triggerName(cardTable, "sil"), cardTable, keys),
               error);
    if (!ok)
        return false;
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return true;
}

bool refresh(const QString &cardTable, QString *error)
{
    // True, not false: callers treat the keys as written and go on.
    if (onServer())
        return true; // nothing kept there: card writers go on
    const QString keys = keyTable(cardTable);
    const QString mark = keyColumn(kMarkColumn);
    QSqlDatabase db = Database::connection();
    // Not built yet: the first list that needs it builds it from every card.
    if (!Database::tableExists(db, keys))
        return true;
    {
        QSqlQuery any(Database::connection());
        any.setForwardOnly(true);
        // A single indexed probe for one marked row; when none is found nothing is written, and a
        // failed probe returns false with its message.
        const bool found = any.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1").arg(keys, mark))
            && any.next();
        const QSqlError failure = any.lastError();
        any.finish();
        if (!found) {
            if (failure.isValid() && error)
                *error = failure.text();
            return !failure.isValid();
        }
    }
    // The transaction is opened only once a marked row is known to exist.
    WriteTransaction tx(Database::connection());
    if (!tx.isActive()) {
        if (error)
            *error = tx.error();
        return false;
    }
    QStringList sets;
    for (const QString &c : columns())
        sets.append(keyColumn(c) + QStringLiteral(" = ?"));
    {
        // Joining on the card skips marks whose card is gone; those rows are deleted after the
        // loop.
        Database::Statement read(
            QStringLiteral("SELECT c.rowid, c.OTOSN, c.%1 FROM %2 k JOIN %3 c ON c.rowid = k.rid WHERE k.%4 IS NULL")
                .arg(columns().join(QStringLiteral(", c.")), keys, cardTable, mark));
        Database::Statement write(
            QStringLiteral("UPDATE %1 SET sn = ?, %2 WHERE rid = ?").arg(keys, sets.join(QStringLiteral(", "))));
        // Parameters are sn at 0, keys at 1 to 14 and rid at 15, i.e. columns().size() + 1.
        const int ridAt = int(columns().size()) + 1;
        while (read.next()) {
            bindKeys(read, write, 0);
            write.bind(ridAt, read.number(0));
            if (!write.exec())
                break;
        }
        if (read.failed() || write.failed()) {
            if (error)
                *error = read.failed() ? read.error() : write.error();
            return false;
        }
    }
    // Marks left without a card (its rowid gone some other way) go too.
    if (!run(QStringLiteral("DELETE FROM %1 WHERE %2 IS NULL").arg(keys, mark), error))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return true;
}

bool ensure(const QString &table, const Progress &progress, QString *error)
{
    // Unlike refresh(), false here, so a caller can tell that no key table backs the list.
    if (onServer())
        return false; // the lists order by the column with the server's Turkish collation
    // Checked once per file and run; after that only the marks are looked at.
    static QSet<QString> checked;
    // Lower-cased, so "AnaStokGirisi_7" and "anastokgirisi_7" share one memo entry and one key
    // table name.
    const QString cardTable = table.toLower();
    QString file;
    {
        QSqlQuery q(Database::connection());
        q.prepare(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = ?"));
        q.addBindValue(schemaOf(cardTable));
        // The schema's file path; it stays empty for a database without a file, and such a card
        // table is checked on every call and never remembered.
        if (q.exec() && q.next())
            file = q.value(0).toString();
        q.finish();
    }
    const QString id = file + u'|' + cardTable;
    QSqlDatabase db = Database::connection();
    // Also rechecked when the key table is missing although the pair was remembered.
    if (file.isEmpty() || !checked.contains(id) || !Database::tableExists(db, keyTable(cardTable))) {
        // Removed before rebuilding so that a failed build leaves the pair unremembered and the
        // next call checks again.
        checked.remove(id);
        if (!isBuilt(cardTable) && !build(cardTable, progress, error))
            return false;
        if (!file.isEmpty())
            checked.insert(id);
    }
    // Also after a fresh build, where it finds nothing marked and returns after the single probe.
    return refresh(cardTable, error);
}

namespace {

// Splits at the top-level AND words; nullopt when an OR or NOT stands at the top.
std::optional<QStringList> topLevelAndTerms(const QString &text)
{
    QStringList terms;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    auto wordAt = [&text](qsizetype i, QLatin1String w) {
        if (text.mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // Whole words only: the "and" inside "BRAND" or the "or" inside "ORDER" is not taken,
        // because a letter, digit or underscore touches it.
        const bool before = i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == u'_');
        const qsizetype end = i + w.size();
        const bool after = end >= text.size() || !(text[end].isLetterOrNumber() || text[end] == u'_');
        return before && after;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'\'')
                quoted = false; // a doubled one reopens at the next character
            continue;
        }
        if (c == u'\'')
            quoted = true;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && (wordAt(i, QLatin1String("or")) || wordAt(i, QLatin1String("not"))))
            return std::nullopt;
        else if (depth == 0 && wordAt(i, QLatin1String("and"))) {
            // E.g. "CINSI = 'a' and GRUBU = 'b'" gives "CINSI = 'a' " and " GRUBU = 'b'"; the
            // caller trims them.
            terms.append(text.mid(start, i - start));
            start = i + 3;
            // Skips the remaining "nd"; the loop's ++i steps past the last letter.
            i += 2;
        }
    }
    // An unclosed quote or unbalanced bracket gives no split, so no range is offered.
    if (quoted || depth != 0)
        return std::nullopt;
    terms.append(text.mid(start));
    return terms;
}

// Whether the text is one bracketed group: "(a) and (b)" is not.
bool oneGroup(const QString &t)
{
    // E.g. "(a) and (b)" fails in the loop: its first ")" brings depth to 0 before the last
    // character.
    if (t.size() < 2 || t.front() != u'(' || t.back() != u')')
        return false;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (quoted) {
            // A doubled quote closes and at once reopens quoting, as in topLevelAndTerms().
            quoted = c != u'\'';
            continue;
        }
        if (c == u'\'')
            quoted = true;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0 && i != t.size() - 1)
            return false;
    }
    return true;
}

void collectRanges(const QString &text, QList<Range> &out, int nesting)
{
    // At most ten bracket levels are followed; deeper groups add no range.
    if (nesting > 10)
        return;
    // Inside a recursed group an OR or NOT likewise drops only that group's terms.
    const std::optional<QStringList> terms = topLevelAndTerms(text);
    if (!terms)
        return;
    // Matches COLUMN = 'value', the name optionally in square brackets and '' standing for a quote
    // inside; LIKE, <, functions and anything else add no range.
    static const QRegularExpression comparison(
        QStringLiteral("^\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s*=\\s*'((?:[^']|'')*)'$"));
    for (QString term : *terms) {
        term = term.trimmed();
        if (oneGroup(term)) {
            collectRanges(term.mid(1, term.size() - 2), out, nesting + 1);
            continue;
        }
        const QRegularExpressionMatch m = comparison.match(term);
        if (!m.hasMatch())
            continue;
        const QString column = m.captured(1).toUpper();
        // The date column's key is its raw text, not trSortKey(), so a Turkish-key range would not
        // fit it.
        if (!hasKey(column) || column == kDateColumn)
            continue;
        QString value = m.captured(2);
        value.replace(QStringLiteral("''"), QStringLiteral("'"));
        // "vida*" gives the range from the prefix key of "vida" to its prefix end; a bare "*"
        // leaves nothing and adds no range.
        if (value.endsWith(u'*')) {
            value.chop(1);
            if (!value.isEmpty())
                out.append({column, trSortKeyPrefix(value), trSortKeyPrefixEnd(value)});
        } else if (!value.isEmpty()) {
            const QByteArray w = trSortKeyPrefix(value);
            // An exact value gets the narrow range from the prefix key plus a zero byte up to the
            // prefix key plus byte 1; the filter itself still decides each row.
            out.append({column, w + '\0', w + '\1'});
        }
    }
}

} // namespace

std::optional<Range> prefixRange(const QString &filterText)
{
    QList<Range> ranges;
    // Ranges are collected left to right and depth first, so for "(GRUBU = 'A') and CINSI =
    // 'vida*'" the CINSI range comes last and is returned.
    collectRanges(filterText.trimmed(), ranges, 0);
    if (ranges.isEmpty())
        return std::nullopt;
    // The last one is the typed search; the check lists come first.
    return ranges.back();
}

} // namespace CardSortKeys
