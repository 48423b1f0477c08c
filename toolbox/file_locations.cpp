// FileSpec making, full paths, special folders and the catalogue and
// working-directory queries: the naming half of the file family.
#include <windows.h>

#include <cstring>

#include "file_paths.h"

using namespace toolbox;

namespace {

// Writes a name as a Pascal string; -37 when it has no Windows-1252 form or is too long.
OSErr putName(const std::wstring& name, uint8_t* field) {
    std::string narrow;
    // The length has to fit in one byte, hence the limit of 255.
    if (!toNarrow(name, narrow) || narrow.size() > 255) return kBadNameErr;
    // The field needs room for the length byte and the text, up to 256 bytes; no terminator is
    // written.
    field[0] = static_cast<uint8_t>(narrow.size());
    std::memcpy(field + 1, narrow.data(), narrow.size());
    return kNoErr;
}

bool createFolders(const std::wstring& path) {
    DWORD a = attributesOf(path);
    // Something is already there: success if it is a folder, failure if a file has the name.
    if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash < 3) return false;
    std::wstring parent = path.substr(0, slash);
    if (parent.size() == 2 && parent[1] == L':') parent += L'\\';
    // Parents are made first. For "C:\a\b" with only "C:\a" present, the inner call finds the
    // parent and returns true, and only "b" is created.
    if (!createFolders(parent)) return false;
    // Another process may make the folder between the check and this call, which counts as
    // success.
    return CreateDirectoryW(longPath(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

TB_API OSErr TbMakeFileSpec(int16_t volume, int32_t directory, const uint8_t* name, FileSpec* location) {
    if (!location) return kParamErr;
    // A null name becomes an empty Pascal string here. Working on a copy also lets the caller pass
    // the name inside location itself.
    uint8_t copy[256] = {0};
    if (name) std::memcpy(copy, name, static_cast<size_t>(name[0]) + 1);
    Item item;
    OSErr err = resolveItem(volume, directory, copy, item);
    // A missing item in an existing folder still gets its FileSpec, and kFileNotFoundErr is
    // returned with it so the caller can create the file.
    if (err != kNoErr && err != kFileNotFoundErr) return err;
    uint8_t field[256];
    if (putName(item.name, field) != kNoErr) return kBadNameErr;
    // Written only once everything has succeeded, so any other error leaves location as it was.
    // Only the used bytes of the name are replaced.
    location->volume = item.parent.volume;
    location->directory = item.parent.id;
    std::memcpy(location->name, field, static_cast<size_t>(field[0]) + 1);
    return err;
}

TB_API OSErr TbGetFullPath(int32_t directory, int16_t volume, const uint8_t* name, char* path, int32_t capacity) {
    if (!path || capacity <= 0) return kParamErr;
    // The caller gets an empty string if anything below fails.
    path[0] = 0;
    Item item;
    OSErr err = resolveItem(volume, directory, name, item);
    if (err != kNoErr && err != kFileNotFoundErr) return err;
    std::string narrow;
    if (!toNarrow(item.path, narrow)) return kBadNameErr;
    // The terminator needs a place too: 99 characters fit a capacity of 100, but 100 do not.
    if (static_cast<int32_t>(narrow.size()) >= capacity) return kBadNameErr;
    std::memcpy(path, narrow.c_str(), narrow.size() + 1);
    // Unlike TbMakeFileSpec, a missing item counts as success here, since its path is known all
    // the same.
    return kNoErr;
}

TB_API OSErr TbFindFolder(int16_t volume, FourCC type, int create, int16_t* foundVolume, int32_t* foundDirectory) {
    if (type != kTemporaryFolder) return kFileNotFoundErr;
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    // A result larger than the buffer is the size Windows would have needed, not a length, so the
    // text must not be used.
    if (n == 0 || n > MAX_PATH) return kFileNotFoundErr;
    wchar_t full[MAX_PATH + 1];
    n = GetFullPathNameW(buffer, MAX_PATH + 1, full, nullptr);
    if (n == 0 || n > MAX_PATH) return kFileNotFoundErr;
    std::wstring path(full, n);
    // Drops the closing backslash, but keeps it on a root: "C:\" is three characters long and
    // means something else without it.
    if (path.size() > 3 && path.back() == L'\\') path.pop_back();
    int16_t v = volumeOf(path);
    // With kOnSystemDisk the folder may be on whichever volume it is; any other value must match
    // that volume exactly.
    if (v == 0 || (volume != kOnSystemDisk && volume != v)) return kFileNotFoundErr;
    DWORD a = attributesOf(path);
    if (a == INVALID_FILE_ATTRIBUTES) {
        if (!create) return kFileNotFoundErr;
        if (!createFolders(path)) {
            OSErr err = errorOf(GetLastError());
            return err ? err : static_cast<OSErr>(kIOErr);
        }
    } else if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
        return kFileNotFoundErr;
    }
    // Either output may be null when the caller doesn't need it.
    if (foundVolume) *foundVolume = v;
    if (foundDirectory) *foundDirectory = directoryIdOf(v, path);
    return kNoErr;
}

TB_API OSErr TbGetCatalogInfo(CatalogQuery* q) {
    if (!q) return kParamErr;
    Item item;
    OSErr err;
    // Index 0 looks up the given name, and q->name is input. Index -1 describes the folder given
    // by its ID, and q->name is then a buffer for its name.
    if (q->index == 0) {
        err = resolveItem(q->volume, q->directory, q->name, item, Spelling::GivenForFiles);
        if (err == kNoErr && !item.exists) err = kFileNotFoundErr;
    } else if (q->index == -1) {
        Folder folder;
        err = resolveFolder(q->volume, q->directory, folder);
        // The volume and ID found by resolveFolder are used, not the caller's own, and the null
        // name stands for the folder itself.
        if (err == kNoErr) err = resolveItem(folder.volume, folder.id, nullptr, item);
        if (err == kNoErr && q->name) err = putName(item.name, q->name);
    } else {
        err = kParamErr;  // listing a folder by index is not offered
    }
    if (err == kNoErr) {
        q->attributes = item.isFolder ? kCatalogFolder : 0;
        q->parent = item.parent.id;
        q->volume = item.parent.volume;
        q->dataLength = 0;
        if (item.isFolder) {
            // A folder answers with its own ID, so the caller can pass it on to reach what is
            // inside; a file answers with its parent's ID.
            q->directory = directoryIdOf(item.parent.volume, item.path);
        } else {
            q->directory = item.parent.id;
            WIN32_FILE_ATTRIBUTE_DATA data;
            // A nonzero high part means 4 GB or more, so such files and those over 2,147,483,647
            // bytes report that maximum. If this call fails the length stays 0.
            if (GetFileAttributesExW(longPath(item.path).c_str(), GetFileExInfoStandard, &data))
                q->dataLength = data.nFileSizeHigh || data.nFileSizeLow > 0x7FFFFFFF
                                    ? 0x7FFFFFFF
                                    : static_cast<int32_t>(data.nFileSizeLow);
        }
    }
    q->result = err;
    return err;
}

TB_API OSErr TbGetWorkingDirectoryInfo(WorkingDirectoryQuery* q) {
    if (!q) return kParamErr;
    int16_t volume = q->volume;
    int32_t directory = kRootID;
    // A working directory supplies both its real volume and its directory. Otherwise the number
    // has to be a volume that exists, and the answer is its root; 0 is refused.
    if (!workingDirectory(q->volume, volume, directory)) {
        Folder root;
        if (q->volume == 0 || resolveFolder(q->volume, kRootID, root) != kNoErr) {
            q->result = kNoSuchVolumeErr;
            return kNoSuchVolumeErr;
        }
    }
    q->realVolume = volume;
    q->directory = directory;
    if (q->name) {
        Item root;
        // The name is an extra: if the root can't be looked up, the buffer stays as it was and the
        // query still succeeds.
        if (resolveItem(volume, kRootID, nullptr, root) == kNoErr) putName(root.name, q->name);
    }
    q->result = kNoErr;
    return kNoErr;
}
