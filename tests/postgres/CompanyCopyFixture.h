/*
 * Builds a file company full of awkward values and reads it back as plain text, so that two copies
 * can be compared. companyFile and listed find a company's file and its row in the company list.
 * fill opens that file and inserts fixed rows through bound parameters. dump reads every company
 * table column by column and then adds the automatic-number counters. fill and dump each use their
 * own named connection and close it before returning.
 */
#pragma once

#include "data/CompanyFiles.h"
#include "data/CompanyList.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "platform/sqlite/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <bit>
#include <cstring>

// A file company holding the values a move can spoil: Turkish letters,
// apostrophes, backslashes, tabs and line breaks, trailing blanks, empty texts
// beside NULLs, doubles whose every bit counts (a subnormal, the largest, 0.1 +
// 0.2, a negative zero), a leap day, flags true, false and NULL, record
// counters well past 0, and an address book whose automatic number stands
// above its highest row (the last rows were deleted).
namespace CompanyCopyFixture {

inline QString companyFile(const QString &code)
{
    // The company's file is in the session data folder, and its name is built from the template
    // file name and the company code.
    return session().dataDir() + u'/'
        + CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName), code);
}

inline CompanyRow listed(const QString &code)
{
    // Returns the first row whose code matches, or a default-constructed row when none does.
    for (const CompanyRow &row : CompanyList::load())
        if (row.KOD == code)
            return row;
    return {};
}

inline bool fill(const QString &file, const QString &code, QString *error)
{
    const QString conn = QStringLiteral("fixture-fill");
    bool ok = Database::open(file, error, conn);
    if (ok) {
        QSqlDatabase db = Database::connection(conn);
        // Gives the physical table name for this company code, wrapped in double quotes as an SQL
        // identifier.
        const auto t = [&](const char *base) -> QString {
            return u'"' + CompanyFiles::tableName(QLatin1String(base), code) + u'"';
        };
        const QString awkward = QStringLiteral("O'Reilly \"tırnak\" \\ ters\tsekme\nsatır\r\nsonu");
        struct Row
        {
            QString sql;
            QVariantList values;
        };
        // Each row is one statement whose values are bound by position, so quotes, backslashes,
        // tabs and line breaks reach the table without passing through any quoting.
        const QList<Row> rows = {
            {QStringLiteral("INSERT INTO %1 (OTOSN, STOK_KODU, CINSI, BIRIMI, SINIFI, GRUBU, FIYAT1, FIYAT2, FIYAT3, "
                            "FIYAT4, KRITIK, KDV, ISKONTO, YILB_MIK, BARKODNO, KYTR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(t("anastokgirisi")),
             {1, QStringLiteral("ÇĞİÖŞÜ-ıi"), awkward, QString(""), QVariant(), QStringLiteral("gr  "), 0.1 + 0.2,
              4.9406564584124654e-324, -123456789.12345679, 1.7976931348623157e308, 0.0, 18.0, -0.0, 1e-300,
              QStringLiteral("8690000000017"), QStringLiteral("2024-02-29")}},
            {QStringLiteral("INSERT INTO %1 (OTOSN, STOK_KODU, CINSI, BIRIMI, FIYAT1, KYTR) VALUES (?, ?, ?, ?, ?, ?)")
                 .arg(t("anastokgirisi")),
             {2, QStringLiteral("KOD'2"), QStringLiteral("Şeker  "), QStringLiteral("ADET"), 12.3456, QVariant()}},
            {QStringLiteral("INSERT INTO %1 (GIZLI_NO, STOK_KODU, CINSI, TARIHI, ISLEMYAPILAN, EVRAKNO, GIREN, CIKAN, "
                            "FIYAT, TUTAR, ISLEMCINSI, NORMAL_DEGIL, KOD2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?)")
                 .arg(t("stokhareketi")),
             {40, QStringLiteral("ÇĞİÖŞÜ-ıi"), awkward, QStringLiteral("1999-12-31"), QString(""),
              QStringLiteral("E-1"), 2.5, 0.0, 0.1, 0.25, QStringLiteral("GİRİŞ"), 1, 7}},
            {QStringLiteral("INSERT INTO %1 (GIZLI_NO, STOK_KODU, TARIHI, GIREN, CIKAN, NORMAL_DEGIL) VALUES (?, ?, ?, "
                            "?, ?, ?)")
                 .arg(t("stokhareketi")),
             {41, QStringLiteral("KOD'2"), QStringLiteral("2026-01-01"), 0.0, 1.0 / 3.0, 0}},
            {QStringLiteral("INSERT INTO %1 (GIZLI_NO, STOK_KODU, TARIHI, CIKAN, NORMAL_DEGIL) VALUES (?, ?, ?, ?, ?)")
                 .arg(t("stokhareketi")),
             {42, QStringLiteral("KOD'2"), QStringLiteral("2026-12-13"), 1e15 + 0.5, QVariant()}},
            {QStringLiteral(
                 "INSERT INTO %1 (SN, TARIH, UDAY, UMON, UYEA, ACIKLAMA, DURUM) VALUES (?, ?, ?, ?, ?, ?, ?)")
                 .arg(t("Notlar")),
             {3, QStringLiteral("2025-06-15"), 15, 6, 2025, QStringLiteral("Hatırlat: 'İğdır' ı/İ"), 1}},
            {QStringLiteral("INSERT INTO %1 (SN, ADI_SOYADI, EMAIL) VALUES (?, ?, ?)").arg(t("Adresler")),
             {5, QStringLiteral("Ayşe Öztürk"), QString("")}},
            {QStringLiteral("INSERT INTO %1 (SN, ADI_SOYADI) VALUES (?, ?)").arg(t("Adresler")),
             {9, QStringLiteral("Silinecek")}},
            {QStringLiteral("DELETE FROM %1 WHERE SN = 9").arg(t("Adresler")), {}},
            {QStringLiteral("INSERT INTO %1 (BIRIMADI) VALUES (?)").arg(t("birimtanimlari")), {QStringLiteral("KĞ")}},
            {QStringLiteral("INSERT INTO %1 (KDV_ORANI) VALUES (?)").arg(t("kdvoran")), {18.0}},
            {QStringLiteral("INSERT INTO %1 (HAREKET_DEVRI, YILLIK_DEVIR) VALUES (?, ?)").arg(t("devirtarih")),
             {QStringLiteral("2025-01-01"), QVariant()}},
            {QStringLiteral("INSERT INTO %1 (REC_ID, TARIHI, ACIKLAMA, GIREN) VALUES (?, ?, ?, ?)").arg(t("Kasam")),
             {1, QStringLiteral("2026-03-01"), QStringLiteral("Kasa açılışı"), 1000.01}},
            {QStringLiteral("INSERT INTO %1 (REC_ID) VALUES (42)").arg(t("ref_stokhareketi")), {}},
            {QStringLiteral("INSERT INTO %1 (REC_ID) VALUES (2)").arg(t("ref_anastokgirisi")), {}},
            {QStringLiteral("INSERT INTO %1 (REC_ID) VALUES (3)").arg(t("ref_Notlar")), {}},
            {QStringLiteral("INSERT INTO %1 (REC_ID) VALUES (1)").arg(t("ref_kasam")), {}},
        };
        // The statements run in order and stop at the first failure, because later rows, such as
        // the DELETE, depend on earlier ones.
        for (const Row &r : rows) {
            QSqlQuery q(db);
            // ok is set by prepare and then required before exec, so a failed prepare skips exec
            // but still reports the driver error together with the statement text.
            ok = q.prepare(r.sql);
            for (const QVariant &v : r.values)
                q.addBindValue(v);
            ok = ok && q.exec();
            if (!ok) {
                if (error)
                    *error = q.lastError().text() + QStringLiteral(" / ") + r.sql;
                break;
            }
        }
    }
    // The connection is closed on every path, including when the open failed.
    Database::close(conn);
    return ok;
}

// Every row of every company table, value by value: the engine's type of each
// value and the value itself (doubles by their bits). Empty on a failure.
inline QStringList dump(const QString &file, const QString &code)
{
    // A name of its own keeps this connection apart from the one fill uses and from the default
    // connection.
    const QString conn = QStringLiteral("fixture-dump");
    QStringList out;
    QString error;
    if (Database::open(file, &error, conn)) {
        QSqlDatabase db = Database::connection(conn);
        for (const TableCatalogue::Table &t : TableCatalogue::companyTables()) {
            QStringList cols;
            for (const TableCatalogue::Column &c : t.columns)
                cols << QStringLiteral("typeof(%1), %1").arg(c.name);
            QSqlQuery q(db);
            // ORDER BY rowid fixes the row order so that two dumps line up row by row. Any failed
            // table empties the result and stops the loop, which is how a failure shows up.
            if (!q.exec(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM \"")
                        + CompanyFiles::tableName(t.name, code) + QStringLiteral("\" ORDER BY rowid"))) {
                out.clear();
                break;
            }
            while (q.next()) {
                // The first field is the base table name, not the physical one, so dumps of
                // companies with different codes can be compared.
                QStringList row{t.name};
                for (int i = 0; i < q.record().count(); i += 2) {
                    const QString type = q.value(i).toString();
                    const QVariant v = q.value(i + 1);
                    // Reals are recorded as the hex of their 64-bit pattern, so 0.0 and -0.0, or
                    // two doubles that print alike, stay distinct. Other values keep their text,
                    // prefixed with the engine's type name.
                    if (type == u"real")
                        row << QStringLiteral("real:") + QString::number(std::bit_cast<quint64>(v.toDouble()), 16);
                    else
                        row << type + u':' + v.toString();
                }
                out << row.join(u'|');
            }
        }
        // The counters are added only when rows were read, so a company whose tables are all empty
        // also gives an empty list.
        if (!out.isEmpty()) {
            QSqlQuery q(db);
            // Names are lower-cased so that the letter case of a table name does not change the
            // dump, and the counters are sorted by name.
            q.exec(QStringLiteral("SELECT lower(name), seq FROM sqlite_sequence ORDER BY 1"));
            while (q.next())
                out << QStringLiteral("seq|") + q.value(0).toString() + u'|' + q.value(1).toString();
        }
    }
    Database::close(conn);
    return out;
}

} // namespace CompanyCopyFixture
