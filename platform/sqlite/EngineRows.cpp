/*
 * Runs a caller's callback over every row of a query without a step per row. visitRows registers
 * an aggregate function under a fresh name and selects it over the caller's columns, and the
 * engine calls visitStep for each row it reads. visitStep wraps that row's sqlite3_value pointers
 * in an EngineRow, which reads them in place and is valid only during the call. The Visit state
 * lives on visitRows' stack and reaches the callbacks as the function's user data, so the function
 * is removed again before visitRows returns.
 */
#include "platform/sqlite/EngineRows.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>

namespace Database {

bool EngineRow::isNull(int column) const
{
    return sqlite3_value_type(m_values[column]) == SQLITE_NULL;
}

double EngineRow::number(int column) const
{
    sqlite3_value *v = m_values[column];
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        const std::string_view t = utf8(column);
        bool ok = false;
        const double d = QString::fromUtf8(t.data(), qsizetype(t.size())).toDouble(&ok);
        return ok ? d : 0;
    }
    default: return 0;
    }
}

std::string_view EngineRow::utf8(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(m_values[column]));
    // A NULL value gives no text pointer and so an empty view.
    return data ? std::string_view(data, size_t(sqlite3_value_bytes(m_values[column]))) : std::string_view();
}

namespace {

struct Visit
{
    const std::function<void(const EngineRow &)> *visit;
    bool thrown = false;
};

void visitStep(sqlite3_context *ctx, int count, sqlite3_value **values)
{
    auto *v = static_cast<Visit *>(sqlite3_user_data(ctx));
    // After one exception, every later row is skipped.
    if (v->thrown)
        return;
    try {
        (*v->visit)(EngineRow(count, values));
    } catch (...) {
        // An exception must not cross the engine's C frames: stop the pass.
        v->thrown = true;
        sqlite3_result_error(ctx, "visit failed", -1);
    }
}

void visitFinal(sqlite3_context *ctx)
{
    // The aggregate's only result is NULL; all the rows' work is done in visitStep.
    sqlite3_result_null(ctx);
}

QString engineError(sqlite3 *h)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(h));
    return message.isEmpty() ? QStringLiteral("SQLite hatası") : message;
}

} // namespace

bool visitRows(const QString &columns, const QString &rest, const QVariantList &values,
               const std::function<void(const EngineRow &)> &visit, QString *error, const QSqlDatabase &db)
{
    sqlite3 *h = engineHandle(db);
    if (!h) {
        if (error)
            *error = QStringLiteral("Veritabanı açık değil.");
        return false;
    }
    // A name of its own per pass, so that a pass started from inside a visit
    // (or on another connection) never replaces this one's function.
    static std::atomic<unsigned> serial{0};
    // Successive passes register vr_visit_1, vr_visit_2 and so on.
    const QByteArray name = "vr_visit_" + QByteArray::number(++serial);
    Visit state{&visit};
    if (sqlite3_create_function_v2(h, name.constData(), -1, SQLITE_UTF8, &state, nullptr, visitStep, visitFinal,
                                   nullptr)
        != SQLITE_OK) {
        if (error)
            *error = engineError(h);
        return false;
    }
    const QByteArray sql = "SELECT " + name + "(" + columns.toUtf8() + ") " + rest.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    // A prepare that yields no statement also counts as a failure.
    bool ok = sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK && stmt;
    for (int i = 0; ok && i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        if (value.isNull()) {
            ok = sqlite3_bind_null(stmt, i + 1) == SQLITE_OK;
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
                   || value.typeId() == QMetaType::LongLong) {
            // Integers are bound as doubles, the form number() reads back; any other non-null
            // value is bound as UTF-8 text.
            ok = sqlite3_bind_double(stmt, i + 1, value.toDouble()) == SQLITE_OK;
        } else {
            const QByteArray text = value.toString().toUtf8();
            ok = sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
    if (ok) {
        int rc;
        // Every row reaches visitStep during these steps; stepping ends after the aggregate's
        // result rows with DONE.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) { }
        ok = rc == SQLITE_DONE;
    }
    if (!ok && error)
        *error = state.thrown ? QStringLiteral("Satırlar işlenirken bir hata oluştu.") : engineError(h);
    sqlite3_finalize(stmt);
    // Null callbacks delete the function, so no later call can reach state after this frame is
    // gone.
    sqlite3_create_function_v2(h, name.constData(), -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    return ok;
}

} // namespace Database
