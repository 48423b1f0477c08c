// Resolves each of a plug-in's imports as the loader would, against the
// modules the host process holds (the host's Toolbox library among them).
#include "pe/plugin_imports.h"

#include <windows.h>

#include "pe/pe_image.h"

namespace harness {

// Looks up each entry of the plug-in's import tables with GetProcAddress, library by library, and
// gathers the failures into one message. A library that cannot be loaded ends the check at once,
// while missing entries are counted across all libraries before the message is built. When the
// tables cannot be read, the result is true and `error` stays untouched.
bool checkPluginImports(const std::string& path, std::string* error) {
    PeTables tables;
    std::string unreadable;
    if (!readPeTables(path, &tables, &unreadable)) return true;
    std::string missing, lacking;
    int count = 0;
    for (const std::string& library : tables.libraries) {
        HMODULE module = GetModuleHandleA(library.c_str());
        bool loadedHere = false;
        if (!module) {
            // Loaded only for the length of its own check: FreeLibrary below gives this reference
            // back. A module found by GetModuleHandleA gained no reference here, so it must not be
            // freed.
            module = LoadLibraryA(library.c_str());
            if (!module) {
                *error = "it imports from " + library + ", which cannot be loaded (Windows error " +
                         std::to_string(GetLastError()) + ")";
                return false;
            }
            loadedHere = true;
        }
        for (const PeImport& import : tables.imports) {
            if (import.library != library) continue;
            FARPROC found = import.byOrdinal ? GetProcAddress(module, MAKEINTRESOURCEA(import.ordinal))
                                             : GetProcAddress(module, import.name.c_str());
            if (found) continue;
            lacking = library;
            // Counts each miss but spells out only the first five: with seven misses, five are
            // listed and ", ..." follows.
            if (++count <= 5) {
                if (!missing.empty()) missing += ", ";
                missing += library +
                           (import.byOrdinal ? " ordinal " + std::to_string(import.ordinal) : " " + import.name);
            }
        }
        if (loadedHere) FreeLibrary(module);
    }
    if (count == 0) return true;
    if (count == 1) *error = "it needs " + missing + ", which " + lacking + " does not export";
    else
        *error = "it needs " + std::to_string(count) + " imports that are not exported: " + missing +
                 (count > 5 ? ", ..." : "");
    return false;
}

}  // namespace harness
