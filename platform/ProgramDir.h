#pragma once

#include <QString>

// What the choice of the program directory looks at, gathered by the caller
// so that the rule itself can be tried without touching the machine.
struct ProgramDirSources
{
    QString home; // ZEZUZUR_HOME
    QString executableDir;
    bool executableDirWritable = false;
    bool executableDirHasData = false; // holds a company list already
    QString userDataDir;               // see userDataProgramDir()
};

// ZEZUZUR_HOME wins. Otherwise the executable's folder when it already holds
// the program's data and can be written (a copy kept beside its data), else
// the user's own data folder: an installed program, whose folder is not its
// own to write, and a fresh build both keep their data in one lasting place.
QString chooseProgramDir(const ProgramDirSources &sources);

// The user's data folder for the program: ~/.local/share/vari-roviz, or
// $XDG_DATA_HOME/vari-roviz when that is set. Empty when there is no home.
QString userDataProgramDir();

// The sources of this run: the environment and the executable's folder.
ProgramDirSources currentProgramDirSources();

// The program directory of this run: chooseProgramDir over currentProgramDirSources().
QString resolveProgramDir();
