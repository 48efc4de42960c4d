#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class QSqlQuery;

// Record filters as the screens write them, turned into an SQL condition that
// the database evaluates, with every value bound, never pasted.
//
// Accepted text (keywords and column names without regard to case):
//   filter     := andTerm { OR andTerm }
//   andTerm    := notTerm { AND notTerm }
//   notTerm    := NOT notTerm | '(' filter ')' | comparison
//   comparison := column op value
//   column     := NAME | '[' NAME ']'          (one of the allowed columns)
//   op         := = | <> | != | < | > | <= | >=
//   value      := 'text' (inner '' is one apostrophe) | number | TRUE | FALSE
// Numbers take "." or "," as the decimal separator (the screens write the
// Turkish comma) and an optional exponent. Dates are quoted "dd.mm.yyyy"
// (or "yyyy-mm-dd"). Brackets and NOTs nest at most ten deep (the screens
// write two), which keeps every accepted text within SQLite's parser; a text
// holds at most kMaxComparisons comparisons, which keeps preparing it short
// (the engine's planning grows with the square of the terms it is given).
//
// Matching, by the column's kind:
//   Text     without regard to case, Turkish rules (i/İ and ı/I are pairs).
//            With = and <> a value ending in "*" means "begins with" the text
//            before that one asterisk; any other asterisk is an ordinary
//            character. < > <= >= order by the Turkish alphabet.
//            An empty (NULL) field counts as the empty text.
//   Number   numeric comparison; an empty field counts as 0.
//   Date     comparison of days; an empty field only passes <>.
//   Logical  TRUE/FALSE (or 1/0); an empty field counts as false.
// An empty or blank text is no filter: ok, with an empty condition.
namespace RecordFilter {

enum class ColumnKind { Text, Number, Date, Logical };

// More comparisons than this in one text are refused (every entry of a long
// check list ticked stays well below it).
inline constexpr int kMaxComparisons = 4000;

struct Column
{
    QString name; // as filter texts write it
    ColumnKind kind = ColumnKind::Text;
    QString sql; // expression put into SQL (from code); empty: name
};

struct CompiledFilter
{
    QString where;       // condition with ? placeholders, bracketed as one term (safe to
                         // join with AND/OR); empty when the text sets no filter
    QVariantList values; // bound to the placeholders in order (a text the engine would
                         // misread as UTF-16 goes as UTF-8 bytes, which the condition casts back)
    bool ok = false;
    QString error; // why the text was refused (Turkish, with the position)

    bool isEmpty() const { return ok && where.isEmpty(); }
};

// The columns of a company table of the table catalogue with their kinds
// (base name without the company suffix); empty when the table is unknown.
QList<Column> catalogueColumns(const QString &baseTable);

// Compiles the text against the allowed columns. Never throws; a text that
// does not parse, names another column or carries a value that does not fit
// its column gives ok = false with the reason.
CompiledFilter compile(const QString &text, const QList<Column> &columns);
// Same, with the columns of a catalogue table.
CompiledFilter compile(const QString &text, const QString &baseTable);

// "selectFrom WHERE (fixedWhere) AND (filter) orderBy", leaving out what is
// empty. fixedWhere and orderBy come from code and carry no placeholders.
QString selectSql(const QString &selectFrom, const CompiledFilter &filter, const QString &fixedWhere = {},
                  const QString &orderBy = {});

// Prepares sql on the query and binds the filter's values in order (the
// filter's placeholders must be the only ones in sql). False with the
// engine's message in *error, also for a filter that is not ok.
bool prepare(QSqlQuery &query, const QString &sql, const CompiledFilter &filter, QString *error = nullptr);
// prepare() and exec().
bool exec(QSqlQuery &query, const QString &sql, const CompiledFilter &filter, QString *error = nullptr);

} // namespace RecordFilter
