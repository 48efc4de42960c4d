#pragma once

#include <QString>

// Turkish letter case and the SQL text helpers every screen uses.

// Turkish upper case of one character: i -> İ, ı -> I, a-z and the Turkish
// letters to their capitals; anything else unchanged.
QChar TRUpCaseChar(QChar c);
QString TRUpperCase(const QString &text);

// Removes % ' " ; * ^ ! & and control characters (see dropControlChars)
// from user text; with quote set the result is enclosed in apostrophes
// (nothing is left inside that would need doubling).
QString ClearSQLText(const QString &text, bool quote);

// An SQL text literal: enclosed in apostrophes, inner apostrophes doubled,
// control characters dropped.
QString quoteSql(const QString &text);

// Drops the control characters a typed or pasted text can carry (NUL, the
// other C0 codes, DEL, C1) and lone UTF-16 surrogates; tab, CR and LF stay,
// as multi-line fields keep them. A NUL would otherwise cut the statement
// short inside the SQL engine and make it fail.
QString dropControlChars(const QString &text);

// Case folding for comparisons that ignore case the Turkish way
// (I/ı and İ/i are pairs); used by the filters, lookups and the SQL functions.
QString trFold(const QString &text);

// Ordering by the Turkish alphabet (A B C Ç D E F G Ğ H I İ J ... Ş T U Ü V Y Z),
// letters compared without regard to case first, then case and code point as tie-breaks.
int trCompare(const QString &a, const QString &b);
// The same order on UTF-16 code units, for callers holding raw text (the SQLite collation).
int trCompare(const char16_t *a, qsizetype na, const char16_t *b, qsizetype nb);
