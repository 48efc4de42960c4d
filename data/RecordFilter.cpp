/*
 * Compiles a filter text that users type into one bracketed SQL condition, with a list of values
 * bound to its placeholders. tokenize() splits the text into tokens and always ends the list with
 * one End token. Parser builds a tree in which OR binds loosest, then AND, then NOT and brackets,
 * and it resolves each column name against the allowed list. Generator walks that tree and writes
 * SQL, appending to `values` in the order its placeholders appear. Any ParseError, from the parser
 * or from the generator, is caught in compile() and becomes the filter's error; selectSql(),
 * prepare() and exec() join the condition to the caller's statement and bind the values in order.
 */
#include "data/RecordFilter.h"

#include "data/TableCatalogue.h"
#include "platform/postgres/ServerDatabase.h"
#include "platform/sqlite/Database.h"
#include "platform/text/TurkishText.h"

#include <QDate>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace RecordFilter {

namespace {

// Nesting (brackets and NOTs) deeper than this is refused: the screens write
// two levels, and SQLite's parser, whose stack is small and fixed, overflows
// at about seventeen levels of the most demanding kind.
constexpr int kMaxDepth = 10;
// The number of terms one bracket group of an AND/OR chain holds; chain() keeps grouping by this
// until a single group remains.
constexpr qsizetype kChainGroup = 64;
// Spellings tried for the index-friendly part of a text comparison: an IN
// list for a whole value, ranges for its first characters.
constexpr int kMaxSpellings = 32;
// The smaller spelling limit, used for the ranges over the first characters when the whole value
// has too many spellings for the IN list.
constexpr int kMaxRanges = 8;
// Above this many bound values the index-friendly parts are left out: the
// engine's planning of the OR terms they add grows with their square (about
// 0.7 s at 4,000 values here, 11 s at 16,000), and its limit on placeholders
// is 32766.
constexpr int kMaxValuesWithRanges = 4000;

// opSql() gives the SQL spelling of each operator. holds() decides whether a three-way comparison
// result satisfies the operator.
enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

QString opSql(Op op)
{
    switch (op) {
    case Op::Eq: return QStringLiteral("=");
    case Op::Ne: return QStringLiteral("<>");
    case Op::Lt: return QStringLiteral("<");
    case Op::Gt: return QStringLiteral(">");
    case Op::Le: return QStringLiteral("<=");
    case Op::Ge: return QStringLiteral(">=");
    }
    return {};
}

// cmp is negative, zero or positive as the left side sorts before, equal to or after the right. It
// is used to decide whether an empty field passes. For example, holds(-1, Op::Lt) is true because
// 0 < 5.
bool holds(int cmp, Op op)
{
    switch (op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Le: return cmp <= 0;
    case Op::Ge: return cmp >= 0;
    }
    return false;
}

// End is appended once after the last token, so the parser can always peek without running off the
// list.
enum class Tok { End, LParen, RParen, Name, Op, String, Number, Word };

struct Token
{
    Tok type = Tok::End;
    QString text; // name, word, string content or number spelling
    Op op = Op::Eq;
    // A zero-based index into the text; at() shows it plus one.
    qsizetype pos = 0;
};

// And and Or nodes have two or more kids and Not has exactly one. Compare nodes use column, op and
// value instead.
struct Node
{
    enum Type { And, Or, Not, Compare } type = Compare;
    std::vector<std::unique_ptr<Node>> kids;
    // Points into the Parser's column list, so that list must outlive the tree; in compile() it is
    // the caller's argument.
    const Column *column = nullptr;
    Op op = Op::Eq;
    // The whole token is kept so that compare() can check its type and report its position.
    Token value;
};

class ParseError
{
public:
    QString message;
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The position suffix added to every error message, counted from one.
QString at(qsizetype pos)
{
    return QStringLiteral(" (konum %1)").arg(pos + 1);
}

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == u'(' || c == u')') {
            t.type = c == u'(' ? Tok::LParen : Tok::RParen;
            ++i;
        } else if (c == u'\'') {
            t.type = Tok::String;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        t.text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                t.text += s[i++];
            }
            if (!closed)
                throw ParseError{QStringLiteral("Kapanmayan tırnak") + at(t.pos)};
        } else if (c == u'[') {
            const qsizetype close = s.indexOf(u']', i + 1);
            if (close < 0)
                throw ParseError{QStringLiteral("Kapanmayan köşeli ayraç") + at(i)};
            t.type = Tok::Name;
            t.text = s.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            t.type = Tok::Op;
            const QChar next = i + 1 < n ? s[i + 1] : QChar();
            if (c == u'=') {
                t.op = Op::Eq;
                i += 1;
            } else if (c == u'!') {
                if (next != u'=')
                    throw ParseError{QStringLiteral("Geçersiz işaret '!'") + at(i)};
                t.op = Op::Ne;
                i += 2;
            } else if (c == u'<' && next == u'>') {
                t.op = Op::Ne;
                i += 2;
            } else if (next == u'=') {
                t.op = c == u'<' ? Op::Le : Op::Ge;
                i += 2;
            } else {
                t.op = c == u'<' ? Op::Lt : Op::Gt;
                i += 1;
            }
        } else if (c.isDigit() || ((c == u'-' || c == u'+') && i + 1 < n && s[i + 1].isDigit())) {
            t.type = Tok::Number;
            qsizetype j = i + 1;
            while (j < n && s[j].isDigit())
                ++j;
            // A separator is taken only when a digit follows it. "5." therefore stops at "5", and
            // the lone '.' is then an unexpected character.
            if (j + 1 < n && (s[j] == u'.' || s[j] == u',') && s[j + 1].isDigit()) {
                j += 2;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            // The exponent is taken only when digits follow it; in "2e" the number is "2" and "e"
            // starts a name.
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            t.text = s.mid(i, j - i);
            i = j;
        } else if (isNameStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(s[j]))
                ++j;
            t.text = s.mid(i, j - i);
            // Keywords are stored in upper case so the parser can compare them exactly. Names keep
            // their spelling, since column lookup ignores case.
            const QString upper = t.text.toUpper();
            t.type = (upper == u"AND" || upper == u"OR" || upper == u"NOT" || upper == u"TRUE" || upper == u"FALSE")
                ? Tok::Word
                : Tok::Name;
            if (t.type == Tok::Word)
                t.text = upper;
            i = j;
        } else {
            throw ParseError{QStringLiteral("Beklenmeyen karakter '%1'").arg(c) + at(i)};
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// A recursive-descent parser. Depth counts only brackets and NOTs, so a long flat chain adds no
// depth.
class Parser
{
public:
    Parser(std::vector<Token> tokens, const QList<Column> &columns)
        : m_tokens(std::move(tokens)), m_columns(columns) { }

    std::unique_ptr<Node> parseAll()
    {
        auto node = parseOr(0);
        if (peek().type != Tok::End)
            throw ParseError{QStringLiteral("Fazla ifade") + at(peek().pos)};
        return node;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    // take() never moves past End. A missing operator or value therefore reads End again and fails
    // its type check.
    const Token &take() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }
    bool isWord(const char16_t *word) const { return peek().type == Tok::Word && peek().text == word; }

    // A node is built only when the joining word follows, so a single term comes back as itself.
    // "a=1 OR b=2 OR c=3" becomes one flat Or node with three kids.
    std::unique_ptr<Node> joined(Node::Type type, int depth)
    {
        auto first = type == Node::Or ? parseAnd(depth) : parseNot(depth);
        const char16_t *word = type == Node::Or ? u"OR" : u"AND";
        if (!isWord(word))
            return first;
        auto node = std::make_unique<Node>();
        node->type = type;
        node->kids.push_back(std::move(first));
        while (isWord(word)) {
            take();
            node->kids.push_back(type == Node::Or ? parseAnd(depth) : parseNot(depth));
        }
        return node;
    }

    std::unique_ptr<Node> parseOr(int depth)
    {
        // Called at depth 0 and again at depth+1 for each bracket, so ten nested brackets are
        // accepted and the eleventh is refused.
        if (depth > kMaxDepth)
            throw ParseError{QStringLiteral("İç içe ayraç sayısı çok fazla") + at(peek().pos)};
        return joined(Node::Or, depth);
    }
    std::unique_ptr<Node> parseAnd(int depth) { return joined(Node::And, depth); }

    std::unique_ptr<Node> parseNot(int depth)
    {
        if (depth > kMaxDepth)
            throw ParseError{QStringLiteral("İç içe ayraç sayısı çok fazla") + at(peek().pos)};
        if (isWord(u"NOT")) {
            take();
            auto node = std::make_unique<Node>();
            node->type = Node::Not;
            // A NOT also counts as one level of depth, the same as a bracket.
            node->kids.push_back(parseNot(depth + 1));
            return node;
        }
        if (peek().type == Tok::LParen) {
            take();
            auto inner = parseOr(depth + 1);
            if (peek().type != Tok::RParen)
                throw ParseError{QStringLiteral("')' bekleniyor") + at(peek().pos)};
            take();
            return inner;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        const Token name = take();
        if (name.type == Tok::End)
            throw ParseError{QStringLiteral("Koşul eksik") + at(name.pos)};
        if (name.type != Tok::Name)
            throw ParseError{QStringLiteral("Alan adı bekleniyor") + at(name.pos)};
        const Column *column = nullptr;
        // The first column whose name matches without regard to case wins.
        for (const Column &c : m_columns) {
            if (c.name.compare(name.text, Qt::CaseInsensitive) == 0) {
                column = &c;
                break;
            }
        }
        if (!column)
            throw ParseError{QStringLiteral("Bilinmeyen alan '%1'").arg(name.text) + at(name.pos)};
        // The count runs over the whole text, so the 4001st comparison is refused. It is checked
        // before the operator, so even an unfinished comparison counts.
        if (++m_comparisons > kMaxComparisons)
            throw ParseError{QStringLiteral("Karşılaştırma sayısı çok fazla") + at(name.pos)};
        const Token op = take();
        if (op.type != Tok::Op)
            throw ParseError{QStringLiteral("Karşılaştırma işareti bekleniyor") + at(op.pos)};
        const Token value = take();
        // This checks only that some value is present. Whether the value fits the column's kind is
        // left to Generator::compare().
        const bool isValue = value.type == Tok::String || value.type == Tok::Number
            || (value.type == Tok::Word && (value.text == u"TRUE" || value.text == u"FALSE"));
        if (!isValue)
            throw ParseError{QStringLiteral("Değer bekleniyor") + at(value.pos)};
        auto node = std::make_unique<Node>();
        node->type = Node::Compare;
        node->column = column;
        node->op = op.op;
        node->value = value;
        return node;
    }

    // Column pointers stored in the nodes point into m_columns.
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_comparisons = 0;
    const QList<Column> &m_columns;
};

// Every character whose fold is the given one, for the index-friendly ranges.
QList<QChar> variantsOf(QChar folded)
{
    // Characters that folding changes, by what they fold to; built once.
    static const QHash<char16_t, QList<QChar>> others = [] {
        // Every character once, folded in one call (the folding goes character by character).
        QString all;
        // Every code point of the basic plane except surrogates is collected, and the whole string
        // is folded in one call.
        all.reserve(0x10000);
        for (int u = 0; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            if (!c.isSurrogate())
                all.append(c);
        }
        const QString allFolded = trFold(all);
        QHash<char16_t, QList<QChar>> t;
        for (qsizetype i = 0; i < all.size(); ++i) {
            // Only characters that folding changes are stored, listed under the character they
            // fold to.
            if (allFolded.at(i) != all.at(i))
                t[allFolded.at(i).unicode()].append(all.at(i));
        }
        return t;
    }();
    QList<QChar> out;
    // The character itself is listed only if it folds to itself. A character that is neither
    // stable nor any character's fold gives an empty list, and spellings() stops there.
    if (trFold(QString(folded)).at(0) == folded)
        out.append(folded);
    out.append(others.value(folded.unicode()));
    return out;
}

// All spellings of the first k characters of a folded text, when they are few.
QStringList spellings(const QString &folded, qsizetype *k, int limit)
{
    // Starts with one empty prefix, and each character multiplies the count by its number of
    // variants. For example, if 'a' has 2 variants and 'b' has 3, "ab" grows 1→2→6; under a limit
    // of 8, a third character with 2 variants (12 > 8) stops the loop with k = 2.
    QStringList out{QString()};
    qsizetype i = 0;
    for (; i < folded.size(); ++i) {
        const QChar c = folded[i];
        // The range's upper end is the next code point, which must be a character of its own.
        if (c.isSurrogate() || QChar(char16_t(c.unicode() + 1)).isSurrogate() || c.unicode() == 0xFFFF)
            break;
        const QList<QChar> vars = variantsOf(c);
        if (vars.isEmpty() || out.size() * vars.size() > limit)
            break;
        QStringList next;
        for (const QString &p : out)
            for (QChar v : vars)
                next.append(p + v);
        out = next;
    }
    *k = i;
    // When no character could be covered, the list is empty, so the caller falls back to the
    // folded comparison alone.
    return i == 0 ? QStringList() : out;
}

// Wraps GLOB's '*', '?' and '[' in brackets so they match literally; for example "a*b" becomes
// "a[*]b".
QString globEscaped(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'[')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return out;
}

std::optional<double> parseNumber(QString text)
{
    text = text.trimmed();
    // The comma is turned into a dot, so "3,5" gives 3.5. Values that are not finite are refused.
    text.replace(u',', u'.');
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // Day.month.year with one- or two-digit day and month is tried first, then the ISO form. A
    // null date makes compare() refuse the value.
    for (const char *format : {"d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

class Generator
{
public:
    // On a server the spelling ranges are left out: they assume the column
    // compares as SQLite's BINARY does, which a server's default collation
    // need not; trfold() alone decides there.
    explicit Generator(bool ranges)
        : m_server(ServerDatabase::isServer(Database::connection())), m_ranges(ranges && !m_server)
    {
    }

    // The condition of a node, in brackets of its own unless `inOr` says it
    // is a term of an OR chain, where an AND chain needs none.
    QString emit(const Node &node, bool inOr = false)
    {
        switch (node.type) {
        case Node::And:
        case Node::Or: return chain(node, inOr);
        case Node::Not: {
            // Every comparison is two-valued, so NOT NOT x is x.
            const Node *inner = &node;
            bool negate = false;
            while (inner->type == Node::Not) {
                negate = !negate;
                inner = inner->kids.front().get();
            }
            const QString x = emit(*inner);
            return negate ? QStringLiteral("NOT ") + x : x;
        }
        case Node::Compare: return compare(node);
        }
        return {};
    }

    // Values are appended in the order their placeholders are written. Because bind() returns the
    // placeholder text, every bind must be called in textual order.
    QVariantList values;

private:
    // A chain of and/or is written flat, in groups of kChainGroup terms joined
    // the same way, with as few brackets as the precedence allows: SQLite's
    // parser has a small fixed stack for nesting (about forty levels), and its
    // expression tree a depth limit of 1000; neither a long list of choices
    // nor deep grouping may reach them.
    QString chain(const Node &node, bool inOr)
    {
        const bool isOr = node.type == Node::Or;
        QStringList terms;
        // The kids of an Or are emitted with inOr true, so an And kid may skip its brackets
        // because AND binds tighter than OR.
        for (const auto &kid : node.kids)
            terms.append(emit(*kid, isOr));
        const QString joint = isOr ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        if (!isOr && inOr && terms.size() <= kChainGroup)
            return terms.join(joint);
        // For example, 200 terms become four groups (64, 64, 64 and 8), then one group of four.
        // Since a chain always has two or more kids, the result always starts with '('.
        while (terms.size() > 1) {
            QStringList groups;
            for (qsizetype i = 0; i < terms.size(); i += kChainGroup)
                groups.append(u'(' + terms.mid(i, kChainGroup).join(joint) + u')');
            terms = groups;
        }
        return terms.front();
    }

    QString bind(const QVariant &v)
    {
        // The engine takes a UTF-16 text that begins with U+FEFF or U+FFFE for
        // a byte-order mark: it drops it, or reads the rest byte-swapped. Such
        // a text goes as its UTF-8 bytes and is made text again in the statement.
        if (v.typeId() == QMetaType::QString && !m_server) {
            const QString text = v.toString();
            if (text.startsWith(QChar(0xFEFF)) || text.startsWith(QChar(0xFFFE))) {
                values.append(text.toUtf8());
                return QStringLiteral("CAST(? AS TEXT)");
            }
        }
        values.append(v);
        return QStringLiteral("?");
    }

    // Makes NULL a definite outcome. With nullMatches set, a NULL field passes; otherwise it
    // fails, and match alone decides the rows that are not NULL.
    static QString withNull(const QString &col, const QString &match, bool nullMatches)
    {
        // Two-valued either way, so NOT over it stays right.
        return nullMatches ? u'(' + col + QStringLiteral(" IS NULL OR ") + match + u')'
                           : u'(' + col + QStringLiteral(" IS NOT NULL AND ") + match + u')';
    }

    QString compare(const Node &node)
    {
        const Column &column = *node.column;
        // The column's SQL expression is used when one is given, for example the day part of a
        // timestamp.
        const QString col = column.sql.isEmpty() ? column.name : column.sql;
        const Token &v = node.value;
        const QString where = QStringLiteral(" '%1'").arg(column.name) + at(v.pos);
        switch (column.kind) {
        case ColumnKind::Text: {
            if (v.type == Tok::Word)
                throw ParseError{QStringLiteral("Metin bekleniyor,") + where};
            return text(col, node.op, v.text);
        }
        case ColumnKind::Number: {
            const auto d = v.type == Tok::Word ? std::nullopt : parseNumber(v.text);
            if (!d)
                throw ParseError{QStringLiteral("Sayı bekleniyor,") + where};
            // This is 0 compared with the value. For the value 5, zeroVsValue is -1, so "x < 5"
            // lets NULL rows pass and "x > 5" does not.
            const int zeroVsValue = 0.0 < *d ? -1 : (0.0 > *d ? 1 : 0);
            return withNull(col, col + u' ' + opSql(node.op) + u' ' + bind(*d), holds(zeroVsValue, node.op));
        }
        case ColumnKind::Date: {
            const QDate d = v.type == Tok::String ? parseDate(v.text) : QDate();
            if (!d.isValid())
                throw ParseError{QStringLiteral("Tarih (gg.aa.yyyy) bekleniyor,") + where};
            // Dates are bound as ISO text, so the text order matches the day order. A NULL field
            // passes only <>.
            return withNull(col, col + u' ' + opSql(node.op) + u' ' + bind(d.toString(Qt::ISODate)), node.op == Op::Ne);
        }
        case ColumnKind::Logical: {
            int b = -1;
            if (v.type == Tok::Word)
                b = v.text == u"TRUE" ? 1 : 0;
            else if (v.type == Tok::Number && (v.text == u"0" || v.text == u"1"))
                b = v.text.toInt();
            if (b < 0)
                throw ParseError{QStringLiteral("TRUE ya da FALSE bekleniyor,") + where};
            if (node.op != Op::Eq && node.op != Op::Ne)
                throw ParseError{QStringLiteral("Mantıksal alan yalnız = ya da <> ile karşılaştırılır,") + where};
            // A server's logical column compares with a logical, not a number.
            const QString value = m_server ? bind(b == 1) : bind(b);
            // 0 - b compares false with the value. "x = TRUE" gives -1, so NULL fails. "x <> TRUE"
            // lets NULL pass. "x = FALSE" gives 0, so NULL passes.
            return withNull(col, col + u' ' + opSql(node.op) + u' ' + value, holds(0 - b, node.op));
        }
        }
        return {};
    }

    QString text(const QString &col, Op op, const QString &value)
    {
        // Ordering compares the folded column under the Turkish collation. NULL passes when the
        // empty text satisfies the operator against the value.
        if (op != Op::Eq && op != Op::Ne) {
            const QString folded = trFold(value);
            const QString match = QStringLiteral("trfold(") + col + u") " + opSql(op) + u' ' + bind(folded)
                + Database::collateTurkish();
            return withNull(col, match, holds(trCompare(QString(), folded), op));
        }
        // Only one trailing asterisk is removed; any other asterisk stays an ordinary character.
        const bool prefix = value.endsWith(u'*');
        const QString folded = trFold(prefix ? value.chopped(1) : value);
        QString match;
        bool nullMatches = false;
        // A bare "*" matches every row, NULL included; with <> it matches none.
        if (prefix && folded.isEmpty()) {
            match = m_server ? QStringLiteral("TRUE") : QStringLiteral("1");
            nullMatches = true;
        } else {
            qsizetype k = 0;
            QStringList heads;
            bool whole = false;
            // First the spellings of the whole value are tried for an IN list (up to 32, not for a
            // prefix). If they fall short, up to 8 spellings of the first characters are tried for
            // ranges. On a server m_ranges is false, so heads stays empty.
            if (m_ranges && !prefix) {
                heads = spellings(folded, &k, kMaxSpellings);
                whole = !heads.isEmpty() && k == folded.size();
            }
            if (m_ranges && !whole) {
                heads = spellings(folded, &k, kMaxRanges);
                whole = !heads.isEmpty() && k == folded.size();
            }
            QStringList parts;
            if (heads.size() > 1)
                parts.append(bounds(col, heads, !prefix && whole));
            // When every character was covered, the IN list alone decides and no folded comparison
            // is added.
            if (!prefix && whole) {
                // Every spelling of the value: an IN list an index can serve, exact by itself.
                QStringList marks;
                for (const QString &h : heads)
                    marks.append(bind(h));
                parts.append(col + QStringLiteral(" IN (") + marks.join(u',') + u')');
            } else if (!heads.isEmpty()) {
                QStringList ranges;
                for (const QString &h : heads) {
                    QString upper = h;
                    upper[upper.size() - 1] = QChar(char16_t(upper.back().unicode() + 1));
                    // Bound one after the other: the order of operands within one expression is unspecified.
                    const QString from = bind(h);
                    const QString to = bind(upper);
                    ranges.append(u'(' + col + QStringLiteral(" >= ") + from + QStringLiteral(" AND ") + col
                                  + QStringLiteral(" < ") + to + u')');
                }
                parts.append(u'(' + ranges.join(QStringLiteral(" OR ")) + u')');
            }
            // When the spellings covered the whole prefix, the ranges are exact and this check is
            // skipped.
            if (!whole) {
                // The spellings covered only the first characters: the folded comparison decides.
                if (prefix && m_server)
                    parts.append(QStringLiteral("starts_with(trfold(") + col + QStringLiteral("), ") + bind(folded)
                                 + u')');
                else if (prefix)
                    parts.append(QStringLiteral("trfold(") + col + QStringLiteral(") GLOB ")
                                 + bind(QString(globEscaped(folded) + u'*')));
                else
                    parts.append(QStringLiteral("trfold(") + col + QStringLiteral(") = ") + bind(folded));
            }
            // A single part stands bare; several parts are joined by AND inside one bracket.
            match = parts.size() == 1 ? parts.front() : u'(' + parts.join(QStringLiteral(" AND ")) + u')';
            // An empty value matches NULL, since an empty field counts as the empty text.
            nullMatches = folded.isEmpty();
        }
        if (op == Op::Eq)
            return withNull(col, match, nullMatches);
        // <> negates the match and flips the outcome for NULL.
        return withNull(col, QStringLiteral("NOT ") + match, !nullMatches);
    }

    // One range around every spelling, tested before the spellings
    // themselves: a row outside it fails on two comparisons instead of one
    // per spelling (a scan that finds nothing reads every row). Written as a
    // CASE so that the planner does not take the wide range for an index
    // range instead of the spellings' own narrow ones.
    QString bounds(const QString &col, const QStringList &heads, bool whole)
    {
        // These are the lowest and highest spelling. Without whole, the upper end is raised past
        // every head; for the heads "xa" and "xb", it becomes "xc" with <.
        const QString low = *std::min_element(heads.begin(), heads.end());
        QString high = *std::max_element(heads.begin(), heads.end());
        if (!whole)
            high[high.size() - 1] = QChar(char16_t(high.back().unicode() + 1));
        const QString from = bind(low);
        const QString to = bind(high);
        return QStringLiteral("CASE WHEN ") + col + QStringLiteral(" >= ") + from + QStringLiteral(" AND ") + col
            + (whole ? QStringLiteral(" <= ") : QStringLiteral(" < ")) + to + QStringLiteral(" THEN 1 ELSE 0 END = 1");
    }

    bool m_server;
    bool m_ranges;
};

} // namespace

// A Timestamp is compared as a Date over its first ten characters. An unknown table gives an empty
// list.
QList<Column> catalogueColumns(const QString &baseTable)
{
    using TableCatalogue::ColumnType;
    QList<Column> out;
    const TableCatalogue::Table *table = TableCatalogue::findTable(baseTable);
    if (!table)
        return out;
    for (const TableCatalogue::Column &c : table->columns) {
        Column col{c.name, ColumnKind::Text, {}};
        switch (c.type) {
        case ColumnType::Alpha: col.kind = ColumnKind::Text; break;
        case ColumnType::Number:
        case ColumnType::Integer:
        case ColumnType::AutoIncrement: col.kind = ColumnKind::Number; break;
        case ColumnType::Date: col.kind = ColumnKind::Date; break;
        case ColumnType::Timestamp:
            col.kind = ColumnKind::Date;
            col.sql = QStringLiteral("substr(") + c.name + QStringLiteral(",1,10)");
            break;
        case ColumnType::Logical: col.kind = ColumnKind::Logical; break;
        }
        out.append(col);
    }
    return out;
}

// A blank text is ok with an empty condition.
CompiledFilter compile(const QString &text, const QList<Column> &columns)
{
    CompiledFilter result;
    if (text.trimmed().isEmpty()) {
        result.ok = true;
        return result;
    }
    try {
        Parser parser(tokenize(text), columns);
        const std::unique_ptr<Node> root = parser.parseAll();
        // The first pass writes the ranges. If the bound values then exceed kMaxValuesWithRanges,
        // a second pass writes the condition without them. This count includes the values bound
        // for the ranges.
        Generator gen(true);
        result.where = gen.emit(*root);
        result.values = gen.values;
        if (result.values.size() > kMaxValuesWithRanges) {
            Generator plain(false);
            result.where = plain.emit(*root);
            result.values = plain.values;
        }
        // Chains and withNull() already produce brackets; only a leading NOT needs wrapping here.
        if (!result.where.startsWith(u'('))
            result.where = u'(' + result.where + u')'; // a leading NOT: one term for the caller too
        result.ok = true;
    } catch (const ParseError &e) {
        // The result is reset so that no partial condition or values survive a refusal, and ok
        // stays false.
        result = {};
        result.error = e.message;
    } catch (const std::bad_alloc &) {
        result = {};
        result.error = QStringLiteral("Süzgeç metni çok uzun");
    }
    return result;
}

CompiledFilter compile(const QString &text, const QString &baseTable)
{
    const QList<Column> columns = catalogueColumns(baseTable);
    if (columns.isEmpty()) {
        CompiledFilter result;
        result.error = QStringLiteral("Bilinmeyen tablo '%1'").arg(baseTable);
        return result;
    }
    return compile(text, columns);
}

// fixedWhere carries no placeholders, so putting it first does not shift the order of the filter's
// bound values.
QString selectSql(const QString &selectFrom, const CompiledFilter &filter, const QString &fixedWhere,
                  const QString &orderBy)
{
    QStringList conditions;
    if (!fixedWhere.trimmed().isEmpty())
        conditions.append(u'(' + fixedWhere.trimmed() + u')');
    if (!filter.where.isEmpty())
        conditions.append(u'(' + filter.where + u')');
    QString sql = selectFrom.trimmed();
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!orderBy.trimmed().isEmpty())
        sql += u' ' + orderBy.trimmed();
    return sql;
}

bool prepare(QSqlQuery &query, const QString &sql, const CompiledFilter &filter, QString *error)
{
    // A filter that is not ok is reported without touching the query.
    if (!filter.ok) {
        if (error)
            *error = filter.error;
        return false;
    }
    if (!query.prepare(sql)) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    // Values are bound by position in their stored order, which matches the placeholders only if
    // sql holds no other placeholders.
    for (const QVariant &v : filter.values)
        query.addBindValue(v);
    return true;
}

bool exec(QSqlQuery &query, const QString &sql, const CompiledFilter &filter, QString *error)
{
    if (!prepare(query, sql, filter, error))
        return false;
    // An error may come from prepare() or from the execution; either way its message goes to
    // *error.
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    return true;
}

} // namespace RecordFilter
