#include "data/SqlValue.h"

#include "platform/number/Formats.h"   // DateToSQL, DateTimeToSQL
#include "platform/text/TurkishText.h" // ClearSQLText, quoteSql

QString withoutControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control || c == u'\t' || c == u'\r' || c == u'\n')
            out.append(c);
    return out;
}

QString SqlValue::literal(bool routineCleans) const
{
    switch (m_kind) {
    case Kind::Null:
        return QStringLiteral("NULL");
    case Kind::Text: {
        const QString text = withoutControlCharacters(m_text);
        const bool clean = m_cleaning == Cleaning::Clean || (m_cleaning == Cleaning::ByRoutine && routineCleans);
        return quoteSql(clean ? ClearSQLText(text, false) : text);
    }
    case Kind::Currency:
        return CurrToSQL(::Currency::fromScaled(m_number));
    case Kind::Date:
        return DateToSQL(m_date);
    case Kind::DateTime:
        return DateTimeToSQL(m_dateTime);
    case Kind::Logical:
        return m_number ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Integer:
        return QString::number(m_number);
    }
    return QStringLiteral("NULL");
}
