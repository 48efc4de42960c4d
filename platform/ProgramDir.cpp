/*
 * Picks the program directory from a ProgramDirSources record. currentProgramDirSources() gathers
 * that record from the environment and the executable's folder, and chooseProgramDir() applies the
 * rule without touching the machine.
 */
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString chooseProgramDir(const ProgramDirSources &sources)
{
    if (!sources.home.isEmpty())
        return sources.home;
    // A folder that holds dbs/kblg.db but cannot be written is passed over for the user data
    // folder.
    if (sources.executableDirHasData && sources.executableDirWritable)
        return sources.executableDir;
    if (!sources.userDataDir.isEmpty())
        return sources.userDataDir;
    // Last resort when there is no home: the executable's folder, even when it cannot be written.
    return sources.executableDir;
}

QString userDataProgramDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a writable generic data location the result is empty, and chooseProgramDir then
    // skips this source.
    if (base.isEmpty())
        return QString();
    return QDir::cleanPath(base + QStringLiteral("/vari-roviz"));
}

ProgramDirSources currentProgramDirSources()
{
    ProgramDirSources sources;
    sources.home = qEnvironmentVariable("ZEZUZUR_HOME");
    sources.executableDir = QCoreApplication::applicationDirPath();
    sources.executableDirWritable = QFileInfo(sources.executableDir).isWritable();
    // Existing data is recognised only by the company list file dbs/kblg.db.
    sources.executableDirHasData = QFileInfo::exists(sources.executableDir + QStringLiteral("/dbs/kblg.db"));
    sources.userDataDir = userDataProgramDir();
    return sources;
}

QString resolveProgramDir()
{
    return chooseProgramDir(currentProgramDirSources());
}
