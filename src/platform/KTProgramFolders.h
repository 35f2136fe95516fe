#pragma once
// Where the program's parts lie. An installed program has them in the usual Linux layout, the
// program in bin/, the modules in lib/ktgraph3/ (the library folder the build was configured
// with) and the data in share/ktgraph3/, found from the program file's own place whatever the
// prefix; a program of the build tree has its modules and its data (the tip pages) beside it.
// Each looks in its own layout only: an incomplete installation finds nothing of a build tree.

#include <QString>

class KTProgramFolders
{
public:
    /// The folder of the program file (also where no application object exists: a fuzzing
    /// harness), without a trailing "/".
    static QString ProgramFolder();
    /// True for a program in the installed layout: the installed module folder lies at its place
    /// beside the program's folder. A program of the build tree has none.
    static bool IsInstalled();
    /// The one folder modules are loaded from, without a trailing "/": the installed module
    /// folder for an installed program, else the program's own folder.
    static QString ModuleFolder();
    /// The folder of the program's data, ending in "/": the installed data folder for an
    /// installed program, else the program's own folder.
    static QString DataFolder();

    /// The installed folders relative to the program's folder ("../lib/ktgraph3").
    static QString InstalledModuleFolder();
    static QString InstalledDataFolder();
};
