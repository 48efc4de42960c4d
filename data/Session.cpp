/*
 * Fills the run's one Session: program and work folders from the start-up folder, the settings
 * path, and the company from the login.
 */
#include "data/Session.h"

#include "platform/ini/SettingsFile.h"

#include <QDir>

void Session::setProgramDir(const QString &dir)
{
    // cleanPath strips any trailing '/', so the next step adds it back.
    programDir = QDir::cleanPath(QDir(dir).absolutePath());
    if (!programDir.endsWith(u'/'))
        programDir += u'/';
    workDir = programDir + QStringLiteral("tsfdb/");
    SettingsFile::setPath(settingsPath());
}

void Session::enterCompany(const QString &code, const QString &name, const QString &digest)
{
    companyCode = code;
    companyName = name;
    companyDigest = digest;
}

Session &session()
{
    static Session current;
    return current;
}
