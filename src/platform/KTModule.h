#pragma once
// A part of the program kept in a module of its own (in the installed module folder, or beside a
// program of the build tree) and loaded when it is first needed, so that the libraries only that part uses (a
// media library, a storage library) do not load with the program.

#include <QString>

class QLibrary;

class KTModule
{
public:
    /// Loads the module `fileName` from the program's module folder (KTProgramFolders::ModuleFolder);
    /// null, with a warning, when it is missing or does not load. A loaded module stays until the
    /// program ends; the library returned is owned here. Safe on any thread.
    static QLibrary* Load(const char* fileName);
    /// The file the module was loaded from, or the empty text when it is not loaded.
    static QString LoadedFile(const char* fileName);
};
