// Volumes, directory IDs and names over Windows paths. Directory IDs are kept
// for the life of the process in one table keyed by the folder's path (case
// folded, as Windows compares names); a folder deleted after its ID was given
// out answers -120 until it exists again.
#include "file_paths.h"

#include "toolbox/text.h"

#include <windows.h>

#include <cwctype>
#include <map>
#include <mutex>
#include <vector>

namespace toolbox {
namespace {

constexpr int32_t kFirstDirectoryID = 100;
// Volume references share one int16_t range: -1 to -26 are drives, -27 to -1026 are shares, and
// -20000 to -29999 are working directories. The limits of 1000 shares and 10000 working
// directories keep the ranges apart, and the last inside int16_t.
constexpr int16_t kFirstShareVolume = -27;
constexpr int16_t kFirstWorkingDirectory = -20000;
constexpr UINT kCodePage = 1252;

// Entries are added and not removed, so an ID or reference, which is a position in one of the
// vectors counted from a fixed start, keeps its meaning. idOfPath and folderOfId must grow
// together under the lock.
struct Registry {
    std::recursive_mutex lock;
    std::map<std::wstring, int32_t> idOfPath;                  // folded path -> ID
    std::vector<std::pair<int16_t, std::wstring>> folderOfId;  // ID - kFirstDirectoryID -> folder
    std::vector<std::wstring> shareRoots;                      // "\\server\share\", in order of first use
    std::vector<std::pair<int16_t, int32_t>> workingDirectories;
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: used until the process ends
    return *r;
}

using Guard = std::lock_guard<std::recursive_mutex>;

std::wstring folded(const std::wstring& s) {
    std::wstring out(s);
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(c));
    return out;
}

// Paths here keep a trailing backslash for roots and drop it for other folders. directoryIdOf,
// join and resolveText depend on that to tell the two apart.
bool isRoot(const std::wstring& path) { return !path.empty() && path.back() == L'\\'; }

std::wstring join(const std::wstring& folder, const std::wstring& name) {
    return isRoot(folder) ? folder + name : folder + L"\\" + name;
}

// "C:\" or "\\server\share\" for a volume reference; empty when unknown.
std::wstring rootOf(int16_t volume) {
    // A is -1, so for -3 the result is one before A plus 3, which is C.
    if (volume <= -1 && volume >= -26) return std::wstring(1, static_cast<wchar_t>(L'A' - 1 - volume)) + L":\\";
    Registry& r = registry();
    Guard g(r.lock);
    int index = kFirstShareVolume - volume;
    if (index >= 0 && index < static_cast<int>(r.shareRoots.size())) return r.shareRoots[static_cast<size_t>(index)];
    return {};
}

// A root that answers as a folder is a volume that exists; that costs a few
// microseconds, where asking for the drive's type costs a quarter of a
// millisecond under Wine. Only a root that does not answer is asked for its
// type, which also counts a removable or CD drive with no medium as there.
bool volumeExists(const std::wstring& root) {
    if (root.empty()) return false;
    DWORD a = GetFileAttributesW(longPath(root).c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) return true;
    UINT kind = GetDriveTypeW(root.c_str());
    return kind != DRIVE_NO_ROOT_DIR && kind != DRIVE_UNKNOWN;
}

// Characters Windows refuses in a name; ':' is allowed only after a drive letter.
bool validComponent(const std::wstring& c) {
    // c must not be empty, because the last check looks at its final character; parse weeds out
    // empty parts first.
    if (c.size() > 255) return false;
    for (wchar_t ch : c)
        if (ch < 32 || ch == L'<' || ch == L'>' || ch == L'"' || ch == L'|' || ch == L'?' || ch == L'*' || ch == L':')
            return false;
    // Windows drops trailing dots and spaces, so such a name would reach another file.
    if (c != L"." && c != L".." && (c.back() == L'.' || c.back() == L' ')) return false;
    return true;
}

// Splits a path into its root (if any) and the components after it.
struct ParsedName {
    std::wstring root;  // "C:\", "\\server\share\", "\" (root of the base volume) or empty
    std::vector<std::wstring> parts;
    bool bad = false;
};

ParsedName parse(std::wstring s) {
    ParsedName p;
    for (wchar_t& c : s)
        if (c == L'/') c = L'\\';
    size_t start = 0;
    if (s.size() >= 2 && s[1] == L':' && std::iswalpha(s[0]) && s[0] < 128) {
        p.root = std::wstring(1, static_cast<wchar_t>(std::towupper(s[0]))) + L":\\";
        start = 2;
    } else if (s.size() >= 2 && s[0] == L'\\' && s[1] == L'\\') {
        size_t server = s.find(L'\\', 2);
        if (server == std::wstring::npos || server == 2) {
            p.bad = true;
            return p;
        }
        // For \\srv\share\x, server is 5 and share is 11, so the root is the first 11 characters
        // plus a backslash and the parts start at 11. A missing or empty server or share makes the
        // name bad.
        size_t share = s.find(L'\\', server + 1);
        if (share == std::wstring::npos) share = s.size();
        if (share == server + 1) {
            p.bad = true;
            return p;
        }
        p.root = s.substr(0, share) + L"\\";
        if (!validComponent(s.substr(2, server - 2)) || !validComponent(s.substr(server + 1, share - server - 1)))
            p.bad = true;
        start = share;
    } else if (!s.empty() && s[0] == L'\\') {
        p.root = L"\\";
    }
    size_t i = start;
    while (i <= s.size()) {
        size_t end = s.find(L'\\', i);
        if (end == std::wstring::npos) end = s.size();
        std::wstring part = s.substr(i, end - i);
        if (!part.empty()) {
            if (!validComponent(part)) p.bad = true;
            if (part == L"..") {
                // A .. removes the part before it, and with none left it does nothing, so C:\..\x
                // is C:\x.
                if (!p.parts.empty()) p.parts.pop_back();
            } else if (part != L".") {
                p.parts.push_back(part);
            }
        }
        i = end + 1;
    }
    return p;
}

int16_t shareVolume(const std::wstring& root) {
    Registry& r = registry();
    Guard g(r.lock);
    std::wstring key = folded(root);
    // Shares are matched without regard to case, so \\SRV\Share and \\srv\share get one reference.
    // A new one takes the next number down, and a full table gives 0, which resolveText reports as
    // kNoSuchVolumeErr.
    for (size_t i = 0; i < r.shareRoots.size(); ++i)
        if (folded(r.shareRoots[i]) == key) return static_cast<int16_t>(kFirstShareVolume - static_cast<int>(i));
    if (r.shareRoots.size() >= 1000) return 0;
    r.shareRoots.push_back(root);
    return static_cast<int16_t>(kFirstShareVolume - static_cast<int>(r.shareRoots.size() - 1));
}

std::wstring rootPart(const std::wstring& path) {
    ParsedName p = parse(path);
    return p.root.size() > 1 ? p.root : std::wstring();
}

std::wstring currentDirectory() {
    // The first call returns the size with the terminating zero and the second the length without
    // it, so the string is cut to fit afterwards.
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring s(n, L'\0');
    n = GetCurrentDirectoryW(n, &s[0]);
    s.resize(n);
    if (s.size() > 3 && s.back() == L'\\') s.pop_back();
    return s;
}

std::wstring lastComponent(const std::wstring& path) {
    size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring parentPath(const std::wstring& path) {
    size_t slash = path.find_last_of(L'\\');
    std::wstring parent = path.substr(0, slash);
    ParsedName p = parse(path);
    // A folder directly under a root needs the root with its backslash: C:\a gives C:\, not C:, so
    // that directoryIdOf answers kRootID.
    if (p.parts.size() <= 1) return p.root;  // the parent is the root
    return parent;
}

// Wine's Unix path of a Windows path (kernel32 has it under Wine only), in a
// block of the process heap; null when there is none.
using UnixPathOf = char*(CDECL*)(const wchar_t*);

UnixPathOf unixPathOf() {
    static const UnixPathOf f = reinterpret_cast<UnixPathOf>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    return f;
}

bool isAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Whether an existing item is spelt on disk exactly as given, settled without
// listing its folder (a listing costs about 130 us under Wine, these three
// look-ups about 12, all inside the process). Wine's "\\?\unix" paths match
// names exactly, case included: when the given spelling exists and its
// swapped case does not, the folder holds the name as given and tells case
// apart, and a listing would answer the given spelling too. Everything else
// is left to the listing: not under Wine, a name with no ASCII letter or with
// a character beyond ASCII, a Unix path beyond ASCII, any failed look-up.
bool spelledAsGiven(const std::wstring& path, const std::wstring& given) {
    UnixPathOf toUnix = unixPathOf();
    if (!toUnix) return false;
    bool letter = false;
    for (wchar_t c : given) {
        if (c >= 128) return false;
        letter = letter || isAsciiLetter(c);
    }
    if (!letter) return false;
    char* found = toUnix(longPath(path).c_str());
    if (!found) return false;
    std::string unix(found);
    HeapFree(GetProcessHeap(), 0, found);
    std::wstring exact = L"\\\\?\\unix";
    for (char c : unix) {
        if (static_cast<unsigned char>(c) >= 128) return false;
        exact += static_cast<wchar_t>(c);
    }
    if (exact.size() <= given.size()) return false;
    size_t name = exact.size() - given.size();
    if (exact[name - 1] != L'/' || exact.compare(name, std::wstring::npos, given) != 0) return false;
    std::wstring swapped = exact;
    for (size_t i = name; i < swapped.size(); ++i)
        if (isAsciiLetter(swapped[i])) swapped[i] = static_cast<wchar_t>(swapped[i] ^ 0x20);
    if (GetFileAttributesW(exact.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    return GetFileAttributesW(swapped.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND;
}

// The name on disk, so that FileSpec names keep the item's own spelling.
std::wstring diskName(const std::wstring& path, const std::wstring& given) {
    if (spelledAsGiven(path, given)) return given;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(longPath(path).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return given;
    FindClose(h);
    return data.cFileName;
}

}  // namespace

// Names cross in the host's character set; Windows sees them in its own
// (Windows-1252, through the Toolbox's lossless table) and as UTF-16.
std::wstring toWide(const char* text, size_t length) {
    if (length == 0) return {};
    std::string windows(text, length);
    TbHostToWindowsText(&windows[0], static_cast<int32_t>(length));
    int n = MultiByteToWideChar(kCodePage, 0, windows.data(), static_cast<int>(length), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(kCodePage, 0, windows.data(), static_cast<int>(length), &out[0], n);
    return out;
}

bool toNarrow(const std::wstring& text, std::string& out) {
    out.clear();
    if (text.empty()) return true;
    BOOL lost = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a character could turn into a lookalike and the name would
    // reach another file. With it, such a character sets lost and the text is refused. out has
    // meaning only when the answer is true.
    int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, &lost);
    if (lost || n <= 0) return false;
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, &lost);
    if (lost) return false;
    TbWindowsToHostText(&out[0], static_cast<int32_t>(out.size()));
    return true;
}

// The prefix lifts the 260-character limit but also stops Windows from resolving . and .. or
// turning slashes round, so path must be absolute and already parsed. \\srv\share\x becomes
// \\?\UNC\srv\share\x.
std::wstring longPath(const std::wstring& path) {
    if (path.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

unsigned long attributesOf(const std::wstring& path) {
    std::wstring full = longPath(path);
    DWORD a = GetFileAttributesW(full.c_str());
    // The error is saved at once, because the CreateFileW attempt below can overwrite it. It is
    // put back on failure, since resolveText reads it.
    DWORD e = GetLastError();
    if (a != INVALID_FILE_ATTRIBUTES || e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return a;
    // Devices (Z:\dev\full under Wine) have no attributes but can be opened.
    HANDLE h = CreateFileW(full.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        SetLastError(e);
        return INVALID_FILE_ATTRIBUTES;
    }
    CloseHandle(h);
    // This value lacks the directory bit, so callers treat the device as an existing file.
    return FILE_ATTRIBUTE_DEVICE;
}

OSErr errorOf(unsigned long e) {
    switch (e) {
        case ERROR_SUCCESS: return kNoErr;
        case ERROR_FILE_NOT_FOUND: return kFileNotFoundErr;
        case ERROR_PATH_NOT_FOUND: return kDirNotFoundErr;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE: return kBadNameErr;
        case ERROR_ACCESS_DENIED: return kAccessDeniedErr;
        case ERROR_SHARING_VIOLATION: return kFileBusyErr;
        case ERROR_LOCK_VIOLATION: return kFileLockedErr;
        case ERROR_WRITE_PROTECT: return kWriteProtectErr;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return kDiskFullErr;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return kDuplicateFileErr;
        case ERROR_NOT_READY:
        case ERROR_INVALID_DRIVE: return kNoSuchVolumeErr;
        case ERROR_HANDLE_EOF: return kEndOfFileErr;
        default: return kIOErr;
    }
}

int16_t volumeOf(const std::wstring& path) {
    std::wstring root = rootPart(path);
    if (root.empty()) return 0;
    if (root[1] == L':') return static_cast<int16_t>(-(root[0] - L'A' + 1));
    return shareVolume(root);
}

int32_t directoryIdOf(int16_t volume, const std::wstring& path) {
    if (isRoot(path)) return kRootID;
    Registry& r = registry();
    // The search and the insertion share one lock, so two threads asking for the same folder get
    // the same ID. The first folder gets 100, the next 101; the path's first spelling is the one
    // kept.
    Guard g(r.lock);
    std::wstring key = folded(path);
    auto it = r.idOfPath.find(key);
    if (it != r.idOfPath.end()) return it->second;
    int32_t id = kFirstDirectoryID + static_cast<int32_t>(r.folderOfId.size());
    r.folderOfId.emplace_back(volume, path);
    r.idOfPath.emplace(key, id);
    return id;
}

OSErr resolveFolder(int16_t volume, int32_t directory, Folder& folder) {
    int16_t wdVolume;
    int32_t wdDirectory;
    // A working directory reference stands for its volume, and its directory is used just where
    // the caller gave 0. With (-3, 104) stored, an explicit directory 2 still means the root of
    // C:.
    if (workingDirectory(volume, wdVolume, wdDirectory)) {
        volume = wdVolume;
        if (directory == 0) directory = wdDirectory;
    }
    if (volume == 0 && directory == 0) {
        folder.path = currentDirectory();
        folder.volume = volumeOf(folder.path);
        folder.id = directoryIdOf(folder.volume, folder.path);
        return kNoErr;
    }
    // Volume 0 is the volume of the current directory here, while a named volume with directory 0
    // means its root.
    if (volume == 0 && directory == kRootID) volume = volumeOf(currentDirectory());
    if (directory == 0) directory = kRootID;
    if (directory == kRootID) {
        std::wstring root = rootOf(volume);
        if (!volumeExists(root)) return kNoSuchVolumeErr;
        folder = Folder{volume, kRootID, root};
        return kNoErr;
    }
    if (directory < kFirstDirectoryID) return kDirNotFoundErr;
    Registry& r = registry();
    std::pair<int16_t, std::wstring> entry;
    {
        // The entry is copied out so that the lock is free during the disk query that follows.
        Guard g(r.lock);
        size_t index = static_cast<size_t>(directory - kFirstDirectoryID);
        if (index >= r.folderOfId.size()) return kDirNotFoundErr;
        entry = r.folderOfId[index];
    }
    if (volume != 0 && volume != entry.first) return kDirNotFoundErr;
    DWORD a = attributesOf(entry.second);
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return kDirNotFoundErr;
    folder = Folder{entry.first, directory, entry.second};
    return kNoErr;
}

OSErr resolveItem(int16_t volume, int32_t directory, const uint8_t* name, Item& item, Spelling spelling) {
    std::wstring text = name ? toWide(reinterpret_cast<const char*>(name + 1), name[0]) : std::wstring();
    return resolveText(volume, directory, text, item, spelling);
}

OSErr resolveText(int16_t volume, int32_t directory, const std::wstring& text, Item& item, Spelling spelling) {
    item = Item{};
    ParsedName p = parse(text);
    if (p.bad) return kBadNameErr;

    Folder base;
    if (p.root.size() > 1) {
        if (!volumeExists(p.root)) return kNoSuchVolumeErr;
        int16_t v = volumeOf(p.root);
        if (v == 0) return kNoSuchVolumeErr;
        base = Folder{v, kRootID, p.root};
    } else {
        if (directory == kAboveRootID) return kDirNotFoundErr;  // only a volume name lives there
        OSErr err = resolveFolder(volume, directory, base);
        if (err) return err;
        if (p.root == L"\\") base = Folder{base.volume, kRootID, rootOf(base.volume)};
    }

    if (p.parts.empty()) {
        // The folder itself.
        item.exists = item.isFolder = true;
        item.path = base.path;
        if (isRoot(base.path)) {
            item.parent = Folder{base.volume, kAboveRootID, {}};
            item.name = base.path.substr(0, base.path.size() - 1);
        } else {
            std::wstring parent = parentPath(base.path);
            item.parent = Folder{base.volume, directoryIdOf(base.volume, parent), parent};
            item.name = lastComponent(base.path);
        }
        return kNoErr;
    }

    std::wstring parent = base.path;
    for (size_t i = 0; i + 1 < p.parts.size(); ++i) parent = join(parent, p.parts[i]);
    if (parent != base.path) {
        DWORD a = attributesOf(parent);
        if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return kDirNotFoundErr;
        item.parent = Folder{base.volume, directoryIdOf(base.volume, parent), parent};
    } else {
        item.parent = base;
    }
    item.name = p.parts.back();
    item.path = join(parent, item.name);
    DWORD a = attributesOf(item.path);
    if (a == INVALID_FILE_ATTRIBUTES) {
        DWORD e = GetLastError();
        if (e == ERROR_INVALID_NAME || e == ERROR_BAD_PATHNAME) return kBadNameErr;
        return kFileNotFoundErr;
    }
    item.exists = true;
    item.isFolder = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (spelling == Spelling::GivenForFiles && !item.isFolder) return kNoErr;
    item.name = diskName(item.path, item.name);
    item.path = join(parent, item.name);
    return kNoErr;
}

// The same pair gets the same reference again. Once 10000 are stored, a new pair gets the volume
// itself back and no entry is made.
int16_t openWorkingDirectory(int16_t volume, int32_t directory) {
    Registry& r = registry();
    Guard g(r.lock);
    for (size_t i = 0; i < r.workingDirectories.size(); ++i)
        if (r.workingDirectories[i] == std::make_pair(volume, directory))
            return static_cast<int16_t>(kFirstWorkingDirectory - static_cast<int>(i));
    if (r.workingDirectories.size() >= 10000) return volume;
    r.workingDirectories.emplace_back(volume, directory);
    return static_cast<int16_t>(kFirstWorkingDirectory - static_cast<int>(r.workingDirectories.size() - 1));
}

// The reference counts down from -20000, so -20002 is index 2. On false the outputs are left as
// they were, and TbGetWorkingDirectoryInfo relies on that.
bool workingDirectory(int16_t reference, int16_t& volume, int32_t& directory) {
    Registry& r = registry();
    Guard g(r.lock);
    int index = kFirstWorkingDirectory - reference;
    if (index < 0 || index >= static_cast<int>(r.workingDirectories.size())) return false;
    volume = r.workingDirectories[static_cast<size_t>(index)].first;
    directory = r.workingDirectories[static_cast<size_t>(index)].second;
    return true;
}

}  // namespace toolbox
