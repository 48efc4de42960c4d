/*
 * Maps the work-table numbers that screens request to a section of the sql.sql script and a table
 * name. CreateTempTable drops that table and recreates it from its section. On a server connection
 * the table becomes a temporary table. Otherwise it goes into the attached work file, which is
 * attached on first use. ReadSection extracts the text between two marker lines. The quick-line
 * totals come from the text of sql_hes, and BakiyeRowWriter appends bakiyerporu rows through a
 * WorkRowWriter.
 */
#include "data/WorkTables.h"

#include "data/DataReport.h"
#include "data/RowWriters.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "data/SqlSupport.h"
#include "data/TDATAMOD_TMP.h"
#include "data/Workspace.h"
#include "platform/files/ResourceWriter.h"
#include "platform/sqlite/Database.h"
#include "platform/text/Cp1254.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr char kScriptName[] = "sql.sql";

// Links a requested number to a section name, whose text lies between <section> and </section> in
// the script, and to the table that text creates.
struct WorkTableDef
{
    int number;
    const char *section;
    const char *table;
};

// Numbers as the screens request them; the others have no table.
constexpr WorkTableDef kWorkTables[] = {
    {1, "tmpfaturaalt", "fatura_alt_bilgi"}, {4, "tmphizli_hareket", "HizliHarket"},
    {6, "tmpozet1", "Ozet_Rapor1"},          {7, "tmpozet0", "ozet_rapor"},
    {8, "tmpodeme_raporu1", "odeme_rapo"},   {9, "tmpstokrapor", "bakiyerporu"},
    {11, "tmpozet2", "ozet_rapor2"},         {12, "tmpStok", "StokTMP"},
};

// Numbers missing from kWorkTables, such as 2, 3 or 5, give nullptr, and CreateTempTable then
// returns false.
const WorkTableDef *findWorkTable(int n)
{
    for (const WorkTableDef &d : kWorkTables)
        if (d.number == n)
            return &d;
    return nullptr;
}

bool workSchemaAttached(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA database_list")))
        return false;
    while (q.next())
        if (q.value(1).toString() == QLatin1String(Workspace::kWorkSchema))
            return true;
    return false;
}

// The script's statements name bare tables; they belong in the work file.
QString inWorkSchema(const QString &createSql)
{
    // Only a leading CREATE TABLE, optionally followed by IF NOT EXISTS, is rewritten. "CREATE
    // TABLE HizliHarket (...)" becomes "CREATE TABLE " plus the work schema, a dot and
    // "HizliHarket (...)". Text that is already qualified, or that does not match, is returned
    // unchanged.
    static const QRegularExpression head(QStringLiteral("^(\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(createSql);
    if (!m.hasMatch())
        return createSql;
    const QString prefix = QLatin1String(Workspace::kWorkSchema) + u'.';
    const QString rest = createSql.mid(m.capturedEnd());
    if (rest.startsWith(prefix, Qt::CaseInsensitive))
        return createSql;
    return m.captured(1) + prefix + rest;
}

} // namespace

QString ReadSection(const QString &openMarker, const QString &closeMarker, const QString &fileName)
{
    QFile file(QDir(session().programDir).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeTextFile(file.readAll());
    // Anything after the first NUL character is dropped before lines are split.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);

    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QString out;
    bool collecting = false;
    // CRLF comes first in the pattern, so it counts as one break rather than a CR break followed
    // by an LF break.
    QStringList lines = text.split(lineBreak);
    // A final line break ends the last line; it does not start an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        // The close marker is tested before the open marker. A close line seen before any open
        // line therefore ends the walk with empty text, and identical markers give empty text too.
        if (line == closeMarker)
            break;
        if (line == openMarker) {
            collecting = true;
            continue;
        }
        if (collecting)
            out += line + QStringLiteral("\r\n");
    }
    return out;
}

bool ensureSqlScript()
{
    // The name is appended directly to programDir, so programDir must already end with a
    // separator.
    const QString path = session().programDir + QLatin1String(kScriptName);
    if (QFile::exists(path))
        return true;
    // The result of writing the embedded resource is returned as is; an existing script is never
    // replaced.
    return writeResourceFile(path, QLatin1String(kScriptName), false);
}

bool CreateTempTable(int n)
{
    const WorkTableDef *def = findWorkTable(n);
    if (!def)
        return false;

    QSqlDatabase db = Database::connection();
    // On a server, a failed drop returns false without a message box. An empty or missing section
    // also gives false, but only after the old table has been dropped.
    if (ServerDatabase::isServer(db)) {
        // Temporary tables of this connection: each till has its own, and they go with it.
        ensureSqlScript();
        const QString section = QLatin1String(def->section);
        const QString createSql = ReadSection(u'<' + section + u'>', QStringLiteral("</") + section + u'>',
                                              QLatin1String(kScriptName));
        if (!Database::exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + SqlSupport::workTable(QLatin1String(def->table))))
            return false;
        // The section's text goes through temporaryTableSql to become a temporary table of this
        // connection.
        return !createSql.trimmed().isEmpty() && Database::exec(db, ServerCompany::temporaryTableSql(createSql));
    }
    // The work directory must exist before SQLite can create the work file when the schema is
    // attached.
    QDir().mkpath(session().workDir);
    if (!workSchemaAttached(db)) {
        QString error;
        // If attaching the work file fails, the function returns false without showing a message.
        if (!Database::attach(db, QLatin1String(Workspace::kWorkSchema),
                              session().workDir + QLatin1String(Workspace::kWorkFileName), &error))
            return false;
    }
    ensureSqlScript();

    const QString section = QLatin1String(def->section);
    const QString createSql = ReadSection(u'<' + section + u'>', QStringLiteral("</") + section + u'>',
                                          QLatin1String(kScriptName));

    // The table is dropped even when its section is unreadable, as deleting its
    // file was; a screen still reading it makes the drop fail.
    const QString table = QLatin1String(def->table);
    // The name is quoted here, unlike in the server branch. If the drop fails, the error box names
    // the table's .db file.
    if (!Database::exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + SqlSupport::workTable(u'"' + table + u'"'))) {
        QString text = QStringLiteral("Dosya silinemedi. \"\\") + table + QStringLiteral(".db\"");
        // Number 11 (ozet_rapor2) adds one more line to the message.
        if (n == 11)
            text += QStringLiteral("\r\nSMS Gönderme formu açık olabilir.");
        DataReport::showErrorBox(QStringLiteral("Hata"), text);
        return false;
    }
    // Blank section text gives false and leaves the table dropped. The CREATE statement is
    // redirected into the work schema before it runs.
    return !createSql.trimmed().isEmpty() && Database::exec(db, inWorkSchema(createSql));
}

bool readQuickLineTotals(const TDATAMOD_TMP &module, QuickLineTotals &out, QString *error)
{
    // The totals are reset first, so a query that returns no row leaves default totals and still
    // counts as success.
    out = {};
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    // Runs whatever text sql_hes currently holds and reads its first three columns by position.
    if (!q.exec(module.sql_hes->sql())) {
        if (error)
            *error = SqlSupport::engineMessage(q.lastError());
        return false;
    }
    if (q.next()) {
        out.ISK_TUT = SqlSupport::storedCurrency(q.value(0));
        out.KDV_TUT = SqlSupport::storedCurrency(q.value(1));
        out.TUTAR = SqlSupport::storedCurrency(q.value(2));
    }
    // Releases the query's statement once the single row has been read.
    q.finish();
    return true;
}

// The writer is bound to bakiyerporu by name, which matches an entry in the catalogue's work
// tables.
BakiyeRowWriter::BakiyeRowWriter() : m_writer(std::make_unique<WorkRowWriter>(QStringLiteral("bakiyerporu"))) { }

BakiyeRowWriter::~BakiyeRowWriter() = default;

bool BakiyeRowWriter::isValid() const
{
    return m_writer->isValid();
}

QString BakiyeRowWriter::error() const
{
    return m_writer->error();
}

// REC_ID is never set, so the table's AUTOINCREMENT assigns it. The names passed to set are
// spelled as in buildWorkTables, since the catalogue's column key holds that spelling. The row's
// values are added by set, and the closing append stores them.
bool BakiyeRowWriter::append(const BakiyeRow &row)
{
    return m_writer->set("STOKKODU", row.STOKKODU)
        .set("STOKADI", row.STOKADI)
        .set("DEVIRMIK", row.DEVIRMIK)
        .set("DEVIRTUT", row.DEVIRTUT)
        .set("GIREN", row.GIREN)
        .set("CIKAN", row.CIKAN)
        .set("BAKIYE", row.BAKIYE)
        .set("FIYAT", row.FIYAT)
        .set("GTOPLAM", row.GTOPLAM)
        .set("CTOPLAM", row.CTOPLAM)
        .set("GI_ORT_FIY", row.GI_ORT_FIY)
        .set("CI_ORT_FIY", row.CI_ORT_FIY)
        .set("KIRITIK", row.KIRITIK)
        .append();
}
