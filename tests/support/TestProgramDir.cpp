/*
 * Gives each test a throwaway program directory, pointing ZEZUZUR_HOME and the shared session at
 * it. The calls build on one another: openCompanyList opens the connection that createCompany
 * inserts through, and enterCompany then makes a company active. The destructor closes the
 * connection and resets the session.
 */
#include "support/TestProgramDir.h"

#include "data/CompanyFiles.h"
#include "data/Session.h"
#include "data/TableCatalogue.h"
#include "data/Workspace.h"
#include "platform/crypto/PasswordDigest.h"
#include "platform/ini/SettingsFile.h"
#include "platform/sqlite/Database.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

TestProgramDir::TestProgramDir()
{
    qputenv("ZEZUZUR_HOME", m_dir.path().toUtf8());
    // Resets the session first, so settings from an earlier test do not carry over.
    session() = Session{};
    session().setProgramDir(m_dir.path());
    QDir().mkpath(session().workDir);
    QString error;
    TableCatalogue::ensureTemplateSet(session().templateDir(), &error);
}

TestProgramDir::~TestProgramDir()
{
    // The destructor body runs before m_dir is destroyed, so the database is closed before the
    // temporary directory is removed.
    Database::close();
    session() = Session{};
    SettingsFile::setPath({});
    qunsetenv("ZEZUZUR_HOME");
}

QString TestProgramDir::path() const
{
    return session().programDir;
}

QString TestProgramDir::file(const QString &relative) const
{
    // path() already ends with '/', so relative takes no leading slash, e.g. file("dbs/kblg.db").
    return path() + relative;
}

bool TestProgramDir::openCompanyList()
{
    QDir().mkpath(session().dataDir());
    QString error;
    if (!Database::open(session().dataDir() + QStringLiteral("/kblg.db"), &error))
        return false;
    QSqlDatabase db = Database::connection();
    // The table is created only when missing, so calling this a second time keeps existing rows.
    return Database::tableExists(db, QStringLiteral("kblg"))
        || Database::exec(db, QString::fromLatin1(TableCatalogue::kCreateKblgSql));
}

bool TestProgramDir::createCompany(const QString &code, const QString &name, const QString &password)
{
    const QString target = session().dataDir() + u'/'
        + CompanyFiles::perCompanyFileName(QString::fromLatin1(TableCatalogue::kTemplateFileName), code);
    QString error;
    // QFile::copy will not overwrite an existing file, so a duplicate code returns false before
    // any row is inserted.
    if (!QFile::copy(session().templateDir() + u'/' + QString::fromLatin1(TableCatalogue::kTemplateFileName), target)
        || !CompanyFiles::suffixTablesInFile(target, code, &error))
        return false;
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("INSERT INTO kblg (KOD, AD, SIFRE, GSORU, S_SOR) VALUES (?, ?, ?, '', 1)"));
    q.addBindValue(code);
    q.addBindValue(name);
    // The password is stored as its digest.
    q.addBindValue(passwordDigest(password));
    return q.exec();
}

bool TestProgramDir::enterCompany(const QString &code)
{
    session().companyCode = code;
    Workspace::setUp(DataModules{}, session());
    return true;
}
