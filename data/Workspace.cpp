#include "data/Workspace.h"

#include "data/CompanyFiles.h"
#include "data/DataReport.h"
#include "data/TDATALAR.h"
#include "data/TDATAMOD_TMP.h"
#include "data/TDATA_TABLOLAR.h"
#include "data/ServerCompany.h"
#include "data/Session.h"
#include "platform/sqlite/Database.h"

#include <QDir>
#include <QFileInfo>

namespace Workspace {

namespace {

void reportAttachFailure(const QString &file, const QString &error)
{
    DataReport::showErrorBox(QStringLiteral("Hata"),
                             QStringLiteral("Hata Oluşan Tablo > ") + file + QStringLiteral("\r\r\r\nHata > ") + error);
}

void attachFiles(const Session &context)
{
    QSqlDatabase db = Database::connection();
    if (!db.isOpen())
        return;
    // Each company file under the schema named after its template ("sirket_7.db" -> sirket).
    for (const QString &file : CompanyFiles::companyFiles(context.dataDir(), context.companyCode)) {
        if (!file.endsWith(QStringLiteral(".db")))
            continue;
        const QString base = QFileInfo(file).completeBaseName();
        const QString schema = base.left(base.size() - context.companyCode.size() - 1);
        QString error;
        if (schema.isEmpty() || !Database::attach(db, schema, file, &error))
            reportAttachFailure(file, error);
    }
    QDir().mkpath(context.workDir);
    const QString workFile = context.workDir + QString::fromLatin1(kWorkFileName);
    QString error;
    if (!Database::attach(db, QString::fromLatin1(kWorkSchema), workFile, &error)) {
        reportAttachFailure(workFile, error);
        return;
    }
    // Work tables are scratch data, rebuilt on demand: speed over durability.
    Database::exec(db, QStringLiteral("PRAGMA work.synchronous=OFF"));
}

// A server company: the one connection becomes the one to its server, with
// the company tables there and the work tables as temporary tables of it.
void openServer(const Session &context)
{
    const ServerAddress &server = ServerCompany::activeServer().address;
    QString error;
    if (!ServerCompany::open(server, ServerCompany::activeServer().password, &error)) {
        reportAttachFailure(server.host + u':' + QString::number(server.port) + u'/' + server.database, error);
        return;
    }
    QSqlDatabase db = Database::connection();
    const QString missing = ServerCompany::missingTable(db, context.companyCode);
    if (!missing.isEmpty())
        reportAttachFailure(missing, QStringLiteral("Tablo sunucuda yok."));
}

} // namespace

void applyCompanySuffix(DataModule &module, const QString &code, const Progress &progress)
{
    for (Dataset *d : module.datasets()) {
        QString error;
        bool ok = true;
        if (d->kind() == Dataset::Kind::Table && d->tag() == 2) {
            ok = d->setTableName(d->tableName() + u'_' + code, &error);
        } else if (d->kind() == Dataset::Kind::Query && d->tag() == 3) {
            QString sql = d->sql();
            ok = d->setSql(sql.replace(QStringLiteral("%userid"), code), &error);
        }
        if (!ok) {
            const QString name = d->kind() == Dataset::Kind::Table ? d->tableName() : d->objectName();
            DataReport::showErrorBox(QStringLiteral("Hata"),
                                     QStringLiteral("Hata Oluşan Tablo > ") + name + QStringLiteral("\r\r\r\nHata > ")
                                         + error);
        }
        if (progress)
            progress();
    }
}

void setUp(const DataModules &modules, const Session &context, const Progress &progress)
{
    // A company on a server: the one connection becomes the one to its server
    // (the company tables there, the work tables temporary tables of it).
    const ServerCompany::ActiveServer &server = ServerCompany::activeServer();
    if (server.address.isValid() && server.code == context.companyCode)
        openServer(context);
    else
        attachFiles(context);
    if (modules.tmp)
        for (Dataset *d : modules.tmp->datasets())
            d->setDatabaseName(context.workDir);
    if (modules.datalar)
        applyCompanySuffix(*modules.datalar, context.companyCode, progress);
    if (modules.tablolar)
        applyCompanySuffix(*modules.tablolar, context.companyCode, progress);
}

void DB_CLOSE()
{
    Database::close();
}

} // namespace Workspace
