/*
 * Holds two static catalogues, one of the per-company tables and one of the work tables that code
 * writes row by row. Each catalogue is built once from small column helpers. Name lookups are
 * linear scans that ignore case. fitColumn uses the catalogues to cut text to a column's width,
 * and checkNames uses them to check names before they go into SQL. createTableSql turns a table
 * into SQLite DDL. ensureTemplateSet uses that DDL to build the company template file inside one
 * transaction under a temporary name, then renames it into place.
 */
#include "data/TableCatalogue.h"

#include "data/WriteTransaction.h"

#include "platform/sqlite/Database.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QUuid>

#include <utility>

namespace TableCatalogue {

namespace {

// The name is stored twice: as a QString for lookups, and as the raw pointer in key. String
// literals live for the whole program, so that pointer stays valid. Non-alpha columns keep size 0,
// which makes fitColumn leave their text whole.
Column column(const char *name, ColumnType type, int size = 0)
{
    return {QString::fromLatin1(name), type, size, name};
}
Column alpha(const char *name, int size)
{
    return column(name, ColumnType::Alpha, size);
}
Column number(const char *name)
{
    return column(name, ColumnType::Number);
}
Column integer(const char *name)
{
    return column(name, ColumnType::Integer);
}
Column date(const char *name)
{
    return column(name, ColumnType::Date);
}
Column logical(const char *name)
{
    return column(name, ColumnType::Logical);
}
Column autoinc(const char *name)
{
    return column(name, ColumnType::AutoIncrement);
}

// The index name and column list are used as given in the CREATE INDEX statement that
// ensureTemplateSet emits.
Index index(const char *name, QStringList columns)
{
    return {QString::fromLatin1(name), std::move(columns)};
}

// A counter table has a single REC_ID number column and no index.
Table counter(const char *name)
{
    return {QString::fromLatin1(name), {number("REC_ID")}, {}};
}

// The order of columns here is the stored order, because createTableSql emits them in list order.
// The order of tables is the order in which ensureTemplateSet creates them in the template.
QList<Table> buildCatalogue()
{
    QList<Table> t;
    t.append({QStringLiteral("anastokgirisi"),
              {number("OTOSN"),
               alpha("STOK_KODU", 22),
               alpha("CINSI", 75),
               alpha("BIRIMI", 7),
               alpha("SINIFI", 10),
               alpha("GRUBU", 15),
               alpha("ACIKLAMA1", 40),
               alpha("ACIKLAMA2", 40),
               alpha("ACIKLAMA3", 40),
               number("FIYAT1"),
               number("FIYAT2"),
               number("FIYAT3"),
               number("FIYAT4"),
               number("KRITIK"),
               number("KDV"),
               number("ISKONTO"),
               alpha("RESADI", 255),
               alpha("OZELKOD1", 22),
               alpha("OZELKOD2", 22),
               number("YILB_MIK"),
               number("YILB_TUT"),
               alpha("RAFNO", 20),
               alpha("GOZNO", 20),
               alpha("BARKODNO", 25),
               date("KYTR")},
              // Codes are not unique in storage: the editor checks them, and two cards may share one.
              {index("ix_anastok_kod", {QStringLiteral("STOK_KODU")}),
               index("ix_anastok_barkod", {QStringLiteral("BARKODNO")}),
               index("ix_anastok_otosn", {QStringLiteral("OTOSN")})}});
    // In the covering index, STOK_KODU comes first so that lookups by stock code and range scans
    // by date within one stock can both use it.
    t.append({QStringLiteral("stokhareketi"),
              {number("GIZLI_NO"),
               alpha("STOK_KODU", 22),
               alpha("CINSI", 75),
               date("TARIHI"),
               alpha("ISLEMYAPILAN", 40),
               alpha("ACIKLAMA1", 40),
               alpha("EVRAKNO", 15),
               number("GIREN"),
               number("CIKAN"),
               number("FIYAT"),
               number("TUTAR"),
               number("ISKONTO"),
               number("KDV"),
               alpha("ISLEMCINSI", 10),
               alpha("OZELNO", 6),
               number("ISK_TUT"),
               number("KDV_TUT"),
               alpha("KAYNAK", 20),
               alpha("KOD1", 20),
               number("KOD2"),
               logical("NORMAL_DEGIL"),
               alpha("BIRIMI", 10),
               number("USATIS_SATIR_ID")},
              // The covering index serves every per-stock figure without touching the rows.
              {index("ix_hareket_stok",
                     {QStringLiteral("STOK_KODU"), QStringLiteral("TARIHI"), QStringLiteral("GIREN"),
                      QStringLiteral("CIKAN"), QStringLiteral("TUTAR")}),
               index("ix_hareket_gizli", {QStringLiteral("GIZLI_NO")}),
               index("ix_hareket_tarih", {QStringLiteral("TARIHI")})}});
    t.append({QStringLiteral("birimtanimlari"), {alpha("BIRIMADI", 10)}, {}});
    t.append({QStringLiteral("siniflar"), {alpha("SINIF", 10)}, {}});
    t.append({QStringLiteral("gruplar"), {alpha("GRUP_ADI", 15)}, {}});
    t.append({QStringLiteral("kdvoran"), {number("KDV_ORANI")}, {}});
    t.append({QStringLiteral("devirtarih"), {date("HAREKET_DEVRI"), date("YILLIK_DEVIR")}, {}});
    t.append({QStringLiteral("Notlar"),
              {number("SN"), date("TARIH"), integer("UDAY"), integer("UMON"), integer("UYEA"), alpha("ACIKLAMA", 240),
               logical("DURUM")},
              {index("ix_notlar_sn", {QStringLiteral("SN")})}});
    // SN here becomes "INTEGER PRIMARY KEY AUTOINCREMENT", so SQLite assigns it and the column
    // acts as the rowid.
    t.append({QStringLiteral("Adresler"),
              {autoinc("SN"), alpha("ADI_SOYADI", 40), alpha("UNVANI", 30), alpha("VD", 35), alpha("VNO", 35),
               alpha("EVADRESI", 150), alpha("ISADRESI", 150), alpha("EVTELEFONU", 15), alpha("ISTELEFONU", 15),
               alpha("CEPTELEFONU", 15), alpha("EMAIL", 25), alpha("ACIKLAMALAR", 240), alpha("RESADI", 40),
               alpha("WWW", 35), alpha("FAKS", 15)},
              {}});
    t.append({QStringLiteral("firmablg"),
              {alpha("YETKILI_ADI_SOYADI", 40), alpha("UNVANI", 40), alpha("FIRMA_ADI", 150), alpha("FIRMAADRESI", 100),
               alpha("FIRMAADRESI2", 100), alpha("FIRMA_TEL1", 20), alpha("FIRMA_TEL2", 20), alpha("FIRMA_TEL3", 20),
               alpha("FAX1", 20), alpha("FAX2", 20)},
              {}});
    t.append({QStringLiteral("Para_Kuru"), {date("KAYIT_TARIHI"), number("USD"), number("EURO")}, {}});
    // The cash book: record number, movement date, then the line's particulars.
    t.append({QStringLiteral("Kasam"),
              {number("REC_ID"), date("TARIHI"), alpha("ACIKLAMA", 40), alpha("EVRAKNO", 15), number("GIREN"),
               number("CIKAN"), alpha("ISLEMYAPILAN", 40), alpha("STOK_KODU", 22), number("MIKTAR"), number("FIYAT"),
               alpha("KAYNAK", 20), alpha("KOD1", 20), number("KOD2")},
              {}});
    t.append({QStringLiteral("satilan_urunler"),
              {number("REC_ID"), alpha("URUN_KODU", 22), alpha("URUN_ADI", 75), date("TARIHI"), number("MIKTAR"),
               number("FIYAT")},
              {index("ix_satilan_kod", {QStringLiteral("URUN_KODU")})}});
    t.append({QStringLiteral("Satici_detay"),
              {number("REC_ID"), number("STOKID"), alpha("PLAKA", 22), alpha("ACIKLAMA", 40)},
              {index("ix_satici_stok", {QStringLiteral("STOKID")})}});
    // Adds seven counter tables, one per name in this list, each built by counter().
    for (const char *c : {"ref_anastokgirisi", "ref_stokhareketi", "ref_Notlar", "ref_kasam", "ref_museri_cek",
                          "ref_firma_cek", "ref_museri_senet"})
        t.append(counter(c));
    return t;
}

// The order and widths of the embedded script's sections.
QList<Table> buildWorkTables()
{
    // Only these three work tables are listed. For any other work table, findWorkTable returns
    // nullptr and fitColumn keeps the text whole. Their columns and widths must match the script's
    // sections, because the row writers rely on them.
    QList<Table> t;
    t.append({QStringLiteral("HizliHarket"),
              {alpha("BARKODNO", 25), alpha("STOK_KODU", 22), alpha("CINSI", 75), alpha("ACIKLAMA1", 40),
               alpha("ISLEMYAPILAN", 40), alpha("EVRAKNO", 15), number("MIKTAR"), alpha("BIRIMI", 10), number("FIYAT"),
               number("TUTAR"), number("ISKONTO"), number("KDV"), number("ISK_TUT"), number("KDV_TUT"),
               alpha("OZELNO", 6), logical("DRM"), logical("KRITIK")},
              {}});
    t.append({QStringLiteral("bakiyerporu"),
              {autoinc("REC_ID"), alpha("STOKKODU", 25), alpha("STOKADI", 75), number("DEVIRMIK"), number("DEVIRTUT"),
               number("GIREN"), number("CIKAN"), number("BAKIYE"), number("FIYAT"), number("GTOPLAM"),
               number("CTOPLAM"), number("GI_ORT_FIY"), number("CI_ORT_FIY"), number("KIRITIK")},
              {}});
    t.append({QStringLiteral("StokTMP"),
              {autoinc("REC_ID"), alpha("STOK_KODU", 22), alpha("BARKODNO", 25), alpha("CINSI", 75),
               alpha("BIRIMI", 7), alpha("SINIFI", 10), alpha("GRUBU", 30), number("FIYAT1"), number("FIYAT2"),
               number("FIYAT3"), number("FIYAT4"), number("KDVOR"), alpha("DRM", 40)},
              {}});
    return t;
}

// Returns a pointer into the list. The lists are function-local statics, so the pointer stays
// valid for the life of the program. If two names matched regardless of case, the first one listed
// would win.
const Table *findIn(const QList<Table> &tables, const QString &name)
{
    for (const Table &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Alpha is the only type that uses size: an alpha column of width 22 gives "CHAR(22)". The
// fallback empty string covers a value outside the enum's list.
QString typeSql(const Column &c)
{
    switch (c.type) {
    // Alpha columns keep their width in the DDL as a CHAR type.
    case ColumnType::Alpha: return QStringLiteral("CHAR(%1)").arg(c.size);
    case ColumnType::Number: return QStringLiteral("REAL");
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::AutoIncrement: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnType::Date: return QStringLiteral("DATE");
    case ColumnType::Timestamp: return QStringLiteral("TIMESTAMP");
    case ColumnType::Logical: return QStringLiteral("BOOLEAN");
    }
    return {};
}

} // namespace

const QList<Table> &companyTables()
{
    // A function-local static is built once, on first use, and that first use is thread-safe in
    // C++. Later calls return the same list.
    static const QList<Table> tables = buildCatalogue();
    return tables;
}

const Table *findTable(const QString &baseName)
{
    return findIn(companyTables(), baseName);
}

const QList<Table> &workTables()
{
    // Built once on first call, the same way as companyTables.
    static const QList<Table> tables = buildWorkTables();
    return tables;
}

const Table *findWorkTable(const QString &name)
{
    return findIn(workTables(), name);
}

// Returns the position in the stored order, which is also the order of the CREATE TABLE column
// list.
qsizetype columnIndex(const Table &table, QAnyStringView column)
{
    for (qsizetype i = 0; i < table.columns.size(); ++i)
        if (QAnyStringView::compare(column, table.columns.at(i).name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Cuts text only when the column has a width and the text is longer. For example, a 30-character
// text for STOK_KODU (width 22) keeps its first 22 characters. Numbers and dates have width 0, so
// their text passes through.
QString fitColumn(const Column &column, const QString &text)
{
    return column.size > 0 && text.size() > column.size ? text.left(column.size) : text;
}

QString fitColumn(const QString &table, const QString &column, const QString &text)
{
    // Company tables are searched before work tables, so a name present in both resolves to the
    // company table's columns.
    const Table *t = findTable(table);
    if (!t)
        t = findWorkTable(table);
    const qsizetype at = t ? columnIndex(*t, column) : -1;
    // An unknown table or column gives -1 here, and the text is returned unchanged.
    return at < 0 ? text : fitColumn(t->columns.at(at), text);
}

// Only company tables are checked here, so a work table name fails. An empty column list passes as
// long as the table is known. The first unknown column stops the check and is named in error.
bool checkNames(const QString &baseName, const QStringList &columns, QString *error)
{
    const Table *table = findTable(baseName);
    if (!table) {
        if (error)
            *error = QStringLiteral("no such table in the table catalogue: ") + baseName;
        return false;
    }
    for (const QString &name : columns) {
        if (columnIndex(*table, name) < 0) {
            if (error)
                *error = QStringLiteral("no such column in the table catalogue: ") + table->name + u'.' + name;
            return false;
        }
    }
    return true;
}

// For example, birimtanimlari under "birimtanimlari_7" gives CREATE TABLE "birimtanimlari_7"
// (BIRIMADI CHAR(10)). Only the table name is quoted; column names are written bare.
QString createTableSql(const Table &table, const QString &physicalName)
{
    QStringList cols;
    for (const Column &c : table.columns)
        cols << c.name + u' ' + typeSql(c);
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(physicalName, cols.join(QStringLiteral(", ")));
}

// Builds the whole file under target plus ".yeni" in one transaction, closes it, then renames it
// to the target. Until that rename succeeds, no file exists at the template's name.
bool ensureTemplateSet(const QString &templateDir, QString *error)
{
    const QString target = QDir(templateDir).filePath(QString::fromLatin1(kTemplateFileName));
    // An existing template is accepted as it is; its tables are not compared with the catalogue.
    if (QFile::exists(target))
        return true;
    if (!QDir().mkpath(templateDir)) {
        *error = QStringLiteral("Dizin oluşturulamadı: ") + templateDir;
        return false;
    }
    const QString partial = target + QStringLiteral(".yeni");
    // Clears any leftover partial file from an earlier failed run, so the build starts from an
    // empty file.
    QFile::remove(partial);
    // A fresh UUID gives this build its own connection name, so it cannot collide with the main
    // connection or with another build.
    const QString conn = QStringLiteral("template-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = Database::open(partial, error, conn);
    if (ok) {
        QSqlDatabase db = Database::connection(conn);
        // The template is copied file by file, so it must be one self-contained file.
        ok = Database::exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"), error);
        WriteTransaction tx(db);
        // Every CREATE statement runs inside this transaction, so a failure part way through
        // commits none of them.
        ok = ok && tx.isActive();
        if (!ok && error && error->isEmpty())
            *error = tx.error();
        // The loop stops at the first failing statement and leaves that statement's message in
        // error.
        for (const Table &t : companyTables()) {
            if (!ok)
                break;
            ok = Database::exec(db, createTableSql(t, t.name), error);
            for (const Index &ix : t.indexes) {
                if (!ok)
                    break;
                // For example, Notlar gives CREATE INDEX "ix_notlar_sn" ON "Notlar" (SN).
                ok = Database::exec(db,
                                    QStringLiteral("CREATE INDEX \"%1\" ON \"%2\" (%3)")
                                        .arg(ix.name, t.name, ix.columns.join(QStringLiteral(", "))),
                                    error);
            }
        }
        // If the commit fails, the build counts as failed and error takes the transaction's
        // message.
        if (ok && !tx.commit()) {
            ok = false;
            if (error)
                *error = tx.error();
        }
    }
    // The connection is closed before the rename, so the file is no longer held open when it is
    // moved.
    Database::close(conn);
    // QFile::rename does not overwrite an existing file. If a target appears in the meantime, this
    // attempt fails and the partial file is deleted.
    if (!ok || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        if (error && error->isEmpty())
            *error = QStringLiteral("Şablon dosyası yazılamadı: ") + target;
        return false;
    }
    return true;
}

} // namespace TableCatalogue
