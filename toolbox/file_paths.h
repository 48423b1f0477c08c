// Inside the file family: how volumes, directory IDs and names map to Windows
// paths. Every other file operation finds its item through resolveItem.
#pragma once
#include <string>

#include "toolbox/files.h"

namespace toolbox {

constexpr int32_t kAboveRootID = 1;  // the "folder" that holds the volume roots
constexpr int32_t kRootID = 2;

// A folder that exists: its volume, its directory ID and its Windows path
// (a root ends with a backslash, other folders do not).
struct Folder {
    int16_t volume = 0;
    int32_t id = 0;
    std::wstring path;
};

// An item named by (volume, directory, name or partial path).
struct Item {
    Folder parent;      // the folder holding it; for a root, id kAboveRootID
    std::wstring name;  // its last component ("C:" for a root)
    std::wstring path;  // its Windows path
    bool exists = false;
    bool isFolder = false;
};

// How an existing item's last name is answered. OnDisk: as the disk spells it
// (its case, and the long form of a short name), which takes a directory
// look-up. GivenForFiles: a file keeps the name as given, for callers that use
// only its path, kind and size; a folder is still spelt as on disk, since its
// path is kept with its directory ID.
enum class Spelling { OnDisk, GivenForFiles };

// 0, -43 (missing in an existing folder), -120, -37 or -35, as TbMakeFileSpec.
OSErr resolveItem(int16_t volume, int32_t directory, const uint8_t* name, Item& item,
                  Spelling spelling = Spelling::OnDisk);
// The same for a name or path of any length.
OSErr resolveText(int16_t volume, int32_t directory, const std::wstring& text, Item& item,
                  Spelling spelling = Spelling::OnDisk);

// The folder named by (volume, directory): 0, -120 or -35.
OSErr resolveFolder(int16_t volume, int32_t directory, Folder& folder);

// The directory ID of an existing folder, handed out on first use.
int32_t directoryIdOf(int16_t volume, const std::wstring& path);
// The volume reference of a path's root, or 0 when it has none.
int16_t volumeOf(const std::wstring& path);

// A Windows path usable beyond 260 characters (the \\?\ form).
std::wstring longPath(const std::wstring& path);

// Host text <-> UTF-16. toNarrow answers false when a character has no
// Windows-1252 code (the name could not be given back unchanged).
std::wstring toWide(const char* text, size_t length);
bool toNarrow(const std::wstring& text, std::string& out);

// Windows attributes of a path, or INVALID_FILE_ATTRIBUTES.
unsigned long attributesOf(const std::wstring& path);

// The Toolbox code for a Windows error code.
OSErr errorOf(unsigned long windowsError);

// Working-directory references, made by the dialogs of older hosts.
int16_t openWorkingDirectory(int16_t volume, int32_t directory);
bool workingDirectory(int16_t reference, int16_t& volume, int32_t& directory);

}  // namespace toolbox
