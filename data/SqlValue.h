#pragma once

#include "platform/number/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <type_traits>
#include <utility>

// One value on its way into an SQL text. Screens hand values to the record
// routines in this form and never write a literal themselves; the routines
// turn each value into its literal in one place (literal()).
//
//   text      quoted, inner apostrophes doubled; control characters (NUL and
//             the like, but not tab or line breaks) dropped first, since they
//             would cut the statement short. Cleaned with ClearSQLText first
//             where the routine's callers clean (InsertSQL, Update_SQL_), or
//             when made with cleaned(); never cleaned when made with exact().
//   Currency  CurrToSQL ("12.5", "-1.5", "0")
//   QDate     DateToSQL (quoted "YYYY-MM-DD")
//   bool      true / false, unquoted: SQLite stores them as 1 / 0, so later
//             comparisons with true or false hold (quoted words would be stored as text)
//   integer   decimal digits
//   null()    NULL
//
// Amounts never travel as double (use Currency), and a pointer other than a
// string literal does not compile instead of silently becoming a bool.
class SqlValue
{
public:
    enum class Kind { Null, Text, Currency, Date, DateTime, Logical, Integer };
    // How a text is cleaned: as the routine's callers do, always, or never.
    enum class Cleaning { ByRoutine, Clean, Keep };

    SqlValue() = default; // NULL
    SqlValue(const QString &text) : m_kind(Kind::Text), m_text(text) { }
    SqlValue(const char *utf8) : SqlValue(QString::fromUtf8(utf8)) { }
    SqlValue(const char16_t *text) : SqlValue(QString::fromUtf16(text)) { }
    SqlValue(::Currency value) : m_kind(Kind::Currency), m_number(value.scaled()) { }
    SqlValue(const QDate &date) : m_kind(Kind::Date), m_date(date) { }
    SqlValue(const QDateTime &dateTime) : m_kind(Kind::DateTime), m_dateTime(dateTime) { }
    SqlValue(bool value) : m_kind(Kind::Logical), m_number(value ? 1 : 0) { }
    template <std::integral T>
    requires(
        !std::same_as<
            T,
            bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
        SqlValue(T value)
        : m_kind(Kind::Integer), m_number(qint64(value))
    {
    }
    template <typename T>
    SqlValue(T *) = delete;
    SqlValue(double) = delete;

    static SqlValue null() { return {}; }
    // Text cleaned with ClearSQLText before quoting, whichever routine takes it.
    static SqlValue cleaned(const QString &text) { return SqlValue(text, Cleaning::Clean); }
    // Text stored exactly as given (only quoted), whichever routine takes it.
    static SqlValue exact(const QString &text) { return SqlValue(text, Cleaning::Keep); }

    Kind kind() const { return m_kind; }

    // The literal; routineCleans says whether the routine cleans texts made
    // from a plain QString.
    QString literal(bool routineCleans = false) const;

private:
    SqlValue(const QString &text, Cleaning cleaning) : m_kind(Kind::Text), m_cleaning(cleaning), m_text(text) { }

    Kind m_kind = Kind::Null;
    Cleaning m_cleaning = Cleaning::ByRoutine;
    QString m_text;
    qint64 m_number = 0;
    QDate m_date;
    QDateTime m_dateTime;
};

using SqlValues = QList<SqlValue>;
// Column = value pairs of an update, in the order they are written.
using SqlAssignments = QList<std::pair<QString, SqlValue>>;

// Values or items the caller has already written as SQL literals (the routines'
// original form). Only for code that writes them from constants; it has to be
// spelled out, so a list of user texts can never end up here by accident.
//   InsertSQL(SqlLiterals(QStringList{QStringLiteral("18")}), "kdvoran");
class SqlLiterals
{
public:
    // A template, so that no braced list of texts turns into SqlLiterals unasked.
    template <typename List>
    requires std::same_as<List, QStringList>
    explicit SqlLiterals(const List &items) : m_items(items) { }
    const QStringList &items() const { return m_items; }

private:
    QStringList m_items;
};
