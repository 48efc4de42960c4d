#include "data/SqlValue.h"

#include "platform/number/Formats.h"   // DateToSQL, DateTimeToSQL
#include "platform/postgres/ServerDatabase.h"
#include "platform/text/TurkishText.h" // ClearSQLText, quoteSql

namespace {

// A date column of a server takes no empty text (SQLite keeps '' as given).
bool emptyDateIsNull()
{
    return ServerDatabase::isServer(Database::connection());
}

} // namespace

QString SqlValue::literal(bool routineCleans) const
{
    switch (m_kind) {
    case Kind::Null: return QStringLiteral("NULL");
    case Kind::Text: {
        // Both drop the control characters first (dropControlChars).
        const bool clean = m_cleaning == Cleaning::Clean || (m_cleaning == Cleaning::ByRoutine && routineCleans);
        return quoteSql(clean ? ClearSQLText(m_text, false) : m_text);
    }
    case Kind::Currency: return CurrToSQL(::Currency::fromScaled(m_number));
    case Kind::Date:
        if (!m_date.isValid() && emptyDateIsNull())
            return QStringLiteral("NULL");
        return DateToSQL(m_date);
    case Kind::DateTime:
        if (!m_dateTime.isValid() && emptyDateIsNull())
            return QStringLiteral("NULL");
        return DateTimeToSQL(m_dateTime);
    case Kind::Logical: return m_number ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Integer: return QString::number(m_number);
    }
    return QStringLiteral("NULL");
}
