/*
 * Holds the process-wide directories and the company entered at login, in one function-local
 * static instance.
 */
#include "platform/AppContext.h"

#include "platform/ProgramDir.h"

#include <QDir>

void AppContext::setProgramDir(const QString &dir)
{
    // Makes the path absolute and normalised, then adds one trailing '/'. For example, "./data/"
    // becomes "<cwd>/data/".
    programDir = QDir::cleanPath(QDir(dir).absolutePath());
    if (!programDir.endsWith(u'/'))
        programDir += u'/';
    workDir = programDir + QStringLiteral("tsfdb/");
}

AppContext &appContext()
{
    // Built on first use; the compiler makes that first construction thread-safe.
    static AppContext context;
    return context;
}

QString resolveProgramDir()
{
    return chooseProgramDir(currentProgramDirSources());
}
