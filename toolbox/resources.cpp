// The resource family: open resource files in a chain, their resources in
// Handles of the memory family, and writing the changes back.
//
// A file is read whole when it is opened and checked completely then, so a
// malformed file is refused at once and nothing later reads outside it. The
// family keeps each resource's bytes as the file holds them; a Handle is made
// when the resource is first got (and again after a release or a purge).
// Callers make one call at a time, as the host makes its calls.
#include "toolbox/resources.h"

#include <windows.h>

#include <cassert>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "resource_format.h"
#include "resource_hooks.h"
#include "toolbox/memory.h"

namespace {

using toolbox::ResourceFileContents;
using toolbox::ResourceRecord;

struct Resource {
    ResourceRecord record;  // record.data: the bytes the file holds (when onDisk)
    bool onDisk = false;    // false for a resource added since the file was last written
    bool changed = false;   // its Handle's bytes are to be written
    // Null until the resource is first got. Non-null with *handle null means the Handle exists but
    // has no bytes, because loading was off or the block was purged. loadData fills it again in
    // place, so the caller's Handle value stays good.
    Handle handle = nullptr;
};

// An open file as parsed by TbOpenResFile. No Windows file handle is kept: reading is finished at
// opening, and writing replaces the whole file through replaceFile.
struct ResFile {
    int16_t ref = -1;
    std::string path;
    bool openedForWriting = false;
    uint16_t attributes = 0;
    // Set by changes to the list, IDs, names or attributes, which leave no trace in a Resource's
    // own flags. It alone makes writeChanges rewrite the file, for example after a removal.
    bool mapChanged = false;
    // Taken from the file at opening and handed back unaltered by writeChanges, so a rewrite keeps
    // it.
    std::vector<uint8_t> header;
    // Held by pointer so that a Resource* stays good when the vector grows. Erasing the entry
    // frees the Resource.
    std::vector<std::unique_ptr<Resource>> resources;

    // Asked afresh at each change, since TbSetResFileAttrs can set or clear kMapReadOnly while the
    // file is open. Clearing it does not help a file opened for reading only.
    bool writable() const { return openedForWriting && !(attributes & kMapReadOnly); }
};

struct State {
    std::vector<std::unique_ptr<ResFile>> chain;  // oldest first; look-ups go from the current one down
    // -1 exactly when the chain is empty, as currentFile asserts. Whoever adds to or erases from
    // the chain must adjust this in the same call.
    int current = -1;                             // index into chain
    OSErr error = kNoErr;
    bool load = true;
    int16_t lastRef = 0;
};

State& state() {
    static State* s = new State;  // never destroyed: Handles may be released during exit
    return *s;
}

// Records the result of the call in progress, which TbResError answers, and
// answers it.
OSErr setResult(OSErr e) {
    state().error = e;
    return e;
}

// Reference 0 stands for the oldest open file. Other values must match exactly, and null means no
// such file is open.
ResFile* fileByRef(int16_t ref) {
    State& s = state();
    if (ref == 0) return s.chain.empty() ? nullptr : s.chain.front().get();
    for (auto& f : s.chain)
        if (f->ref == ref) return f.get();
    return nullptr;
}

int indexOf(const ResFile* file) {
    State& s = state();
    for (size_t i = 0; i < s.chain.size(); ++i)
        if (s.chain[i].get() == file) return static_cast<int>(i);
    return -1;
}

ResFile* currentFile() {
    State& s = state();
    assert(s.current >= -1 && s.current < static_cast<int>(s.chain.size()) && (s.current >= 0) == !s.chain.empty() &&
           "the current file is one of the chain, and there is one while any file is open");
    return s.current < 0 ? nullptr : s.chain[static_cast<size_t>(s.current)].get();
}

// The first match wins. TbAddResource and TbSetResInfo refuse an ID already in use for the type,
// so they add no duplicates.
Resource* findById(ResFile& f, FourCC type, int16_t id) {
    for (auto& r : f.resources)
        if (r->record.type == type && r->record.id == id) return r.get();
    return nullptr;
}

// The name is a length byte followed by its characters, without a terminator. An empty name
// matches nothing, not even an unnamed resource. Only ASCII letters are folded: 'a' is 97 and
// becomes 65, 'A', while bytes above 127 must be equal as they stand.
bool sameName(const ResourceRecord& r, const uint8_t* name) {
    if (!r.named || !name || name[0] == 0 || r.name.size() != name[0]) return false;
    for (size_t i = 0; i < r.name.size(); ++i) {
        uint8_t a = static_cast<uint8_t>(r.name[i]), b = name[1 + i];
        if (a >= 'a' && a <= 'z') a = static_cast<uint8_t>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
        if (a != b) return false;
    }
    return true;
}

Resource* findByName(ResFile& f, FourCC type, const uint8_t* name) {
    for (auto& r : f.resources)
        if (r->record.type == type && sameName(r->record, name)) return r.get();
    return nullptr;
}

// Searches all open files, not just the current one, by comparing Handle values. The Handle is
// never dereferenced here, so a stale one simply finds nothing. home is written only on success.
Resource* findByHandle(Handle h, ResFile** home = nullptr) {
    if (!h) return nullptr;
    for (auto& f : state().chain)
        for (auto& r : f->resources)
            if (r->handle == h) {
                if (home) *home = f.get();
                return r.get();
            }
    return nullptr;
}

// Gives a purged or new Handle the resource's bytes from the file.
OSErr loadData(Resource& r) {
    // The caller must have set r.handle already. The function does not record the result itself;
    // handleOf and TbLoadResource pass it to setResult.
    if (!r.onDisk) return kResNotFound;  // added and purged before it was written: nothing to load from
    int32_t size = static_cast<int32_t>(r.record.data.size());
    TbReallocateHandle(r.handle, size);
    if (OSErr e = TbMemError()) return e;
    // An empty resource skips the copy, as an empty vector's data() may be null.
    if (size > 0) std::memcpy(*r.handle, r.record.data.data(), static_cast<size_t>(size));
    // The purgeable and locked states are applied on each load and after the copy, so a reloaded
    // block gets them again from the record's attributes.
    if (r.record.attributes & kResPurgeable) TbMarkPurgeable(r.handle);
    if (r.record.attributes & kResLocked) TbLockHandle(r.handle);
    return kNoErr;
}

// The resource's Handle, made and loaded as automatic loading says.
Handle handleOf(Resource& r) {
    State& s = state();
    if (!r.handle) {
        Handle h = TbNewEmptyHandle();
        if (!h) {
            setResult(TbMemError());
            return nullptr;
        }
        // The mark is what makes the memory manager report a disposal to resourceHandleDisposed.
        // Without it, r.handle would keep pointing at a dead Handle.
        TbMarkResource(h, 1);
        r.handle = h;
    }
    // With loading off, an empty Handle is returned as a success. If loading fails, r.handle stays
    // set and empty, so the next request tries again with the same Handle.
    if (s.load && !*r.handle) {
        if (OSErr e = loadData(r)) {
            setResult(e);
            return nullptr;
        }
    }
    s.error = kNoErr;
    return r.handle;
}

// Must be given GetLastError's value before another Windows call can overwrite it. Codes without a
// case of their own become kIOErr.
OSErr windowsError(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND: return kFileNotFoundErr;
        case ERROR_PATH_NOT_FOUND: return kDirNotFoundErr;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return kPermissionErr;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return kDiskFullErr;
        case ERROR_WRITE_PROTECT: return kWriteProtectErr;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE: return kBadNameErr;
        default: return kIOErr;
    }
}

// An empty file succeeds with no bytes, and it is left to parseResourceFile to judge it.
OSErr readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return windowsError(GetLastError());
    LARGE_INTEGER size;
    OSErr err = kNoErr;
    if (!GetFileSizeEx(file, &size)) {
        // The size is checked before it is narrowed for resize and ReadFile. A file over the limit
        // is refused without allocating anything.
        err = windowsError(GetLastError());
    } else if (size.QuadPart > static_cast<LONGLONG>(toolbox::kResMaxFileSize)) {
        err = kResMapReadErr;
    } else {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD done = 0;
        // A short read counts as an error even when ReadFile reports success, so the parser never
        // sees a tail of zero bytes that the file did not hold.
        if (!bytes.empty() &&
            (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) || done != bytes.size()))
            err = kIOErr;
    }
    CloseHandle(file);
    return err;
}

// Writes the bytes into a new file beside `path`, then puts it in the old
// one's place in one step: a failure at any point leaves the old file whole.
OSErr replaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary file lies in the same directory, so the move is a rename within one volume.
    // MoveFileExA is not given MOVEFILE_COPY_ALLOWED and would fail across volumes.
    std::string temporary = path + ".~new";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return windowsError(GetLastError());
    OSErr err = kNoErr;
    DWORD done = 0;
    // The steps form a chain in which the first failure is kept. The flush comes before the move,
    // so that the new contents reach the disk before they take over the old name.
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr))
        err = windowsError(GetLastError());
    else if (done != bytes.size()) err = kDiskFullErr;
    else if (!FlushFileBuffers(file)) err = windowsError(GetLastError());
    // The file must be closed before it can be moved or deleted, since it was opened without
    // sharing. A failure to close counts only if nothing failed earlier.
    if (!CloseHandle(file) && !err) err = windowsError(GetLastError());
    if (!err && !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        err = windowsError(GetLastError());
    if (err) DeleteFileA(temporary.c_str());
    return err;
}

bool hasChanges(const ResFile& f) {
    if (f.mapChanged) return true;
    for (auto& r : f.resources)
        if (r->changed || !r->onDisk) return true;
    return false;
}

// Builds the complete new file from copies and touches the open file's own records only after
// replaceFile has succeeded. After any earlier return the change flags are still set, so a later
// update can try again.
OSErr writeChanges(ResFile& f) {
    // This comes before the permission test, so updating a read-only file that has no changes
    // succeeds.
    if (!hasChanges(f)) return kNoErr;
    if (!f.writable()) return kWritePermissionErr;
    ResourceFileContents contents;
    contents.attributes = f.attributes;
    contents.header = f.header;
    contents.records.reserve(f.resources.size());
    for (auto& r : f.resources) {
        contents.records.push_back(r->record);
        if (r->changed || !r->onDisk) {
            // Its bytes are the Handle's; a purged Handle has lost them.
            if (!r->handle || !*r->handle) return kMemPurgedErr;
            contents.records.back().data.assign(*r->handle, *r->handle + TbGetHandleSize(r->handle));
        }
    }
    std::vector<uint8_t> bytes;
    if (OSErr e = toolbox::serializeResourceFile(contents, bytes)) return e;
    if (OSErr e = replaceFile(f.path, bytes)) return e;
    // contents.records was filled in the order of f.resources, so index i means the same resource
    // in both. The bytes just written become the ones later loads use, and kResChanged is no
    // longer reported.
    for (size_t i = 0; i < f.resources.size(); ++i) {
        Resource& r = *f.resources[i];
        r.record.data = std::move(contents.records[i].data);
        r.onDisk = true;
        r.changed = false;
    }
    f.mapChanged = false;
    return kNoErr;
}

// The Handle goes back to the memory manager as an ordinary block first, so
// disposing of it is not taken for a misuse.
void disposeResourceHandle(Handle h) {
    TbMarkResource(h, 0);
    TbDisposeHandle(h);
}

// The absolute path keeps pointing at the same file if the current directory changes later, and
// gives TbOpenResFile one form to compare. When the buffer is too small, GetFullPathNameA returns
// the size it needs, at least MAX_PATH, and the path is kept as given.
std::string fullPath(const char* path) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(full, n) : std::string(path);
}

int16_t newReference() {
    State& s = state();
    for (;;) {
        // Runs from 1 to 32767 and then starts at 1 again, skipping references still in use. It
        // never yields 0 or a negative number: fileByRef takes 0 for the oldest file, and -1
        // reports failure.
        s.lastRef = static_cast<int16_t>(s.lastRef >= 32767 ? 1 : s.lastRef + 1);
        if (!fileByRef(s.lastRef)) return s.lastRef;
    }
}

// Find the resource of a Handle for a change to its file; answers null with
// the error set when it is no resource or its file cannot be changed.
Resource* changeable(Handle h, OSErr notFound, ResFile** home) {
    Resource* r = findByHandle(h, home);
    if (!r) {
        setResult(notFound);
        return nullptr;
    }
    if (!(*home)->writable()) {
        setResult(kWritePermissionErr);
        return nullptr;
    }
    return r;
}

}  // namespace

namespace toolbox {

// A resource read from the file stays in the map and gets a new Handle when next asked for. One
// that was never written has no other copy of its bytes, so its entry goes too. The error of the
// call in progress is left alone.
void resourceHandleDisposed(Handle h) {
    ResFile* home = nullptr;
    Resource* r = findByHandle(h, &home);
    if (!r) return;
    r->handle = nullptr;
    r->changed = false;  // the unwritten bytes went with the Handle; the file's stay
    if (!r->onDisk) {
        auto& list = home->resources;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == r) {
                list.erase(it);
                break;
            }
    }
}

}  // namespace toolbox

// Nothing joins the chain until the file has been read and parsed, so a failed open leaves the
// chain and the current file as they were.
TB_API int16_t TbOpenResFile(const char* path, int8_t permission) {
    State& s = state();
    if (!path || !*path || (permission != kResReadPermission && permission != kResReadWritePermission)) {
        setResult(kParamErr);
        return -1;
    }
    std::string full = fullPath(path);
    // A file already open is not read again: it becomes the current one and its existing reference
    // is returned, with its first permission unchanged. The comparison ignores case, as Windows
    // file names do.
    for (size_t i = 0; i < s.chain.size(); ++i) {
        if (lstrcmpiA(s.chain[i]->path.c_str(), full.c_str()) == 0) {
            s.current = static_cast<int>(i);
            s.error = kNoErr;
            return s.chain[i]->ref;
        }
    }
    if (permission == kResReadWritePermission) {
        // Tests write access now, so a refusal shows at opening and not at the first update. The
        // handle is closed at once, because writing goes through replaceFile.
        HANDLE probe = CreateFileA(full.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            setResult(windowsError(GetLastError()));
            return -1;
        }
        CloseHandle(probe);
    }
    std::vector<uint8_t> bytes;
    ResourceFileContents contents;
    OSErr err = readWholeFile(full, bytes);
    if (!err) err = parseResourceFile(bytes.data(), bytes.size(), contents);
    if (err) {
        setResult(err);
        return -1;
    }

    auto file = std::make_unique<ResFile>();
    file->ref = newReference();
    file->path = full;
    file->openedForWriting = permission == kResReadWritePermission;
    file->attributes = contents.attributes;
    file->header = std::move(contents.header);
    for (ResourceRecord& record : contents.records) {
        auto r = std::make_unique<Resource>();
        r->record = std::move(record);
        r->onDisk = true;
        file->resources.push_back(std::move(r));
    }
    s.chain.push_back(std::move(file));
    s.current = static_cast<int>(s.chain.size() - 1);
    ResFile& opened = *s.chain.back();
    // Preloading stops at the first failure, but the file stays open and the call still succeeds.
    // Resources not loaded here are loaded when they are got.
    if (s.load) {
        for (auto& r : opened.resources)
            if ((r->record.attributes & kResPreload) && !handleOf(*r)) break;
    }
    s.error = kNoErr;
    return opened.ref;
}

// Writes a resource file with no resources if the path is missing or names a file of zero length.
// A file with any bytes in it is refused. The new file is not opened.
TB_API void TbCreateResFile(const char* path) {
    if (!path || !*path) {
        setResult(kParamErr);
        return;
    }
    std::string full = fullPath(path);
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (GetFileAttributesExA(full.c_str(), GetFileExInfoStandard, &info) &&
        (info.nFileSizeLow != 0 || info.nFileSizeHigh != 0)) {
        setResult(kDuplicateFileErr);
        return;
    }
    std::vector<uint8_t> bytes;
    OSErr err = toolbox::serializeResourceFile(ResourceFileContents{}, bytes);
    if (!err) err = replaceFile(full, bytes);
    setResult(err);
}

TB_API void TbCloseResFile(int16_t ref) {
    State& s = state();
    ResFile* f = fileByRef(ref);
    if (!f) {
        setResult(kResFileNotOpen);
        return;
    }
    // A file that cannot be written skips writeChanges, so closing it is no error even if
    // something is marked changed. The file is closed whatever the write returns, and that result
    // is reported at the end.
    OSErr err = f->writable() ? writeChanges(*f) : OSErr(kNoErr);
    // The Handles must go before the file is erased, as its Resource entries are the only record
    // of them here. Each is unmarked first, so resourceHandleDisposed is not called while this
    // loop walks the list.
    for (auto& r : f->resources)
        if (r->handle) disposeResourceHandle(r->handle);
    int i = indexOf(f);
    s.chain.erase(s.chain.begin() + i);
    // Closing the current file makes the next older one current, or the newest if it was the
    // oldest; with none left, size 0 gives -1. Closing an older file shifts the index: with three
    // files and current 2, closing index 0 leaves current 1, the same file as before.
    if (s.current == i) s.current = i > 0 ? i - 1 : static_cast<int>(s.chain.size()) - 1;
    else if (s.current > i) --s.current;
    setResult(err);
}

TB_API void TbUpdateResFile(int16_t ref) {
    ResFile* f = fileByRef(ref);
    setResult(f ? writeChanges(*f) : OSErr(kResFileNotOpen));
}

TB_API int16_t TbCurResFile(void) {
    ResFile* f = currentFile();
    state().error = kNoErr;
    return f ? f->ref : -1;
}

TB_API void TbUseResFile(int16_t ref) {
    ResFile* f = fileByRef(ref);
    if (!f) {
        setResult(kResFileNotOpen);
        return;
    }
    state().current = indexOf(f);
    setResult(kNoErr);
}

TB_API uint16_t TbGetResFileAttrs(int16_t ref) {
    ResFile* f = fileByRef(ref);
    if (!f) {
        setResult(kResFileNotOpen);
        return 0;
    }
    setResult(kNoErr);
    // kMapChanged is worked out on each call from the map flag and the resources, never stored in
    // attributes.
    return static_cast<uint16_t>(f->attributes | (hasChanges(*f) ? kMapChanged : 0));
}

TB_API void TbSetResFileAttrs(int16_t ref, uint16_t attributes) {
    ResFile* f = fileByRef(ref);
    if (!f) {
        setResult(kResFileNotOpen);
        return;
    }
    // The kMapChanged bit is moved into mapChanged, which this call can set but not clear. Other
    // bits are stored without marking the file for writing.
    f->attributes = attributes & ~kMapChanged;
    if (attributes & kMapChanged) f->mapChanged = true;
    setResult(kNoErr);
}

// Affects handleOf and preloading only; TbLoadResource loads regardless. These three calls leave
// the recorded error as it is.
TB_API void TbSetResLoad(int load) { state().load = load != 0; }
TB_API int TbGetResLoad(void) { return state().load ? 1 : 0; }
TB_API OSErr TbResError(void) { return state().error; }

namespace {

// Shared by the get calls. With chain true it goes from the current file towards the oldest, so a
// newer file's resource hides an older one of the same type and ID. Files opened after the current
// one are not searched.
template <typename Find>
Handle lookUp(bool chain, Find find) {
    State& s = state();
    if (s.current < 0) {
        setResult(kResFileNotOpen);
        return nullptr;
    }
    for (int i = s.current; i >= 0; --i) {
        // The first match ends the search even if its data cannot be loaded. The null then comes
        // with the error from handleOf, not kResNotFound.
        if (Resource* r = find(*s.chain[static_cast<size_t>(i)])) return handleOf(*r);
        if (!chain) break;
    }
    setResult(kResNotFound);
    return nullptr;
}

// Distinct types of the current file, in order of first appearance.
std::vector<FourCC> typesOf(const ResFile& f) {
    std::vector<FourCC> types;
    for (auto& r : f.resources) {
        bool seen = false;
        for (FourCC t : types) seen = seen || t == r->record.type;
        if (!seen) types.push_back(r->record.type);
    }
    return types;
}

}  // namespace

TB_API Handle TbGetResource(FourCC type, int16_t id) {
    return lookUp(true, [&](ResFile& f) { return findById(f, type, id); });
}

TB_API Handle TbGet1Resource(FourCC type, int16_t id) {
    return lookUp(false, [&](ResFile& f) { return findById(f, type, id); });
}

TB_API Handle TbGetNamedResource(FourCC type, const uint8_t* name) {
    return lookUp(true, [&](ResFile& f) { return findByName(f, type, name); });
}

TB_API Handle TbGet1NamedResource(FourCC type, const uint8_t* name) {
    return lookUp(false, [&](ResFile& f) { return findByName(f, type, name); });
}

TB_API int16_t TbCount1Types(void) {
    ResFile* f = currentFile();
    setResult(f ? OSErr(kNoErr) : OSErr(kResFileNotOpen));
    return f ? static_cast<int16_t>(typesOf(*f).size()) : 0;
}

TB_API FourCC TbGet1IndType(int16_t index) {
    ResFile* f = currentFile();
    if (!f) {
        setResult(kResFileNotOpen);
        return 0;
    }
    std::vector<FourCC> types = typesOf(*f);
    if (index < 1 || static_cast<size_t>(index) > types.size()) {
        setResult(kResNotFound);
        return 0;
    }
    setResult(kNoErr);
    return types[static_cast<size_t>(index - 1)];
}

TB_API int16_t TbCount1Resources(FourCC type) {
    ResFile* f = currentFile();
    if (!f) {
        setResult(kResFileNotOpen);
        return 0;
    }
    int16_t n = 0;
    for (auto& r : f->resources) n = static_cast<int16_t>(n + (r->record.type == type));
    setResult(kNoErr);
    return n;
}

TB_API Handle TbGet1IndResource(FourCC type, int16_t index) {
    int16_t seen = 0;
    return lookUp(false, [&](ResFile& f) -> Resource* {
        // Counting starts at 1 and covers only the given type, so an index of 0 or less matches
        // nothing and ends as kResNotFound.
        for (auto& r : f.resources)
            if (r->record.type == type && ++seen == index) return r.get();
        return nullptr;
    });
}

TB_API int16_t TbUnique1ID(FourCC type) {
    ResFile* f = currentFile();
    if (!f) {
        setResult(kResFileNotOpen);
        return 128;
    }
    setResult(kNoErr);
    // The counter is wider than an ID so that it can pass 32767 and end the loop. With 128 and 129
    // taken the answer is 130; IDs below 128 are tried only when all from 128 up are used. The ID
    // is not reserved until a resource is added with it.
    for (int32_t id = 128; id <= 32767; ++id)
        if (!findById(*f, type, static_cast<int16_t>(id))) return static_cast<int16_t>(id);
    for (int32_t id = 127; id >= -32768; --id)
        if (!findById(*f, type, static_cast<int16_t>(id))) return static_cast<int16_t>(id);
    setResult(kResAddFailed);  // every ID is taken
    return 128;
}

TB_API void TbGetResInfo(Handle h, int16_t* id, FourCC* type, uint8_t* name) {
    Resource* r = findByHandle(h);
    if (!r) {
        setResult(kResNotFound);
        return;
    }
    if (id) *id = r->record.id;
    if (type) *type = r->record.type;
    // The name is written as a length byte and its characters, without a terminator, so a name of
    // 255 characters needs 256 bytes. An unnamed resource gives length 0.
    if (name) {
        size_t n = r->record.named ? r->record.name.size() : 0;
        name[0] = static_cast<uint8_t>(n);
        std::memcpy(name + 1, r->record.name.data(), n);
    }
    setResult(kNoErr);
}

TB_API void TbSetResInfo(Handle h, int16_t id, const uint8_t* name) {
    ResFile* home = nullptr;
    Resource* r = changeable(h, kResNotFound, &home);
    if (!r) return;
    if (r->record.attributes & kResProtected) {
        setResult(kResAttrErr);
        return;
    }
    Resource* other = findById(*home, r->record.type, id);
    // Finding the resource itself is no clash, so a caller can change the name alone by passing
    // the present ID.
    if (other && other != r) {
        setResult(kResAddFailed);
        return;
    }
    r->record.id = id;
    // A null name keeps the old one, while a name of length 0 removes it.
    if (name) {
        r->record.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
        r->record.named = name[0] != 0;
    }
    home->mapChanged = true;
    setResult(kNoErr);
}

TB_API uint8_t TbGetResAttrs(Handle h) {
    Resource* r = findByHandle(h);
    if (!r) {
        setResult(kResNotFound);
        return 0;
    }
    setResult(kNoErr);
    return static_cast<uint8_t>(r->record.attributes | (r->changed || !r->onDisk ? kResChanged : 0));
}

// The changed attribute is only ever set here, never cleared: clearing it
// would drop bytes that are still to be written.
TB_API void TbSetResAttrs(Handle h, uint8_t attributes) {
    ResFile* home = nullptr;
    Resource* r = changeable(h, kResNotFound, &home);
    if (!r) return;
    // The bit is kept in r->changed instead, where TbGetResAttrs picks it up. kResProtected is not
    // tested here, so this call can also lift the protection.
    r->record.attributes = attributes & ~kResChanged;
    if (attributes & kResChanged) r->changed = true;
    home->mapChanged = true;
    setResult(kNoErr);
}

TB_API int32_t TbGetResourceSizeOnDisk(Handle h) {
    Resource* r = findByHandle(h);
    if (!r) {
        setResult(kResNotFound);
        return -1;
    }
    setResult(kNoErr);
    // For a changed resource this is still the size last read or written, not the Handle's. One
    // that was never written has only its Handle to measure.
    if (r->onDisk) return static_cast<int32_t>(r->record.data.size());
    return TbGetHandleSize(h);
}

TB_API int16_t TbHomeResFile(Handle h) {
    ResFile* home = nullptr;
    if (!findByHandle(h, &home)) {
        setResult(kResNotFound);
        return -1;
    }
    setResult(kNoErr);
    return home->ref;
}

TB_API void TbAddResource(Handle data, FourCC type, int16_t id, const uint8_t* name) {
    ResFile* f = currentFile();
    if (!f) {
        setResult(kResFileNotOpen);
        return;
    }
    uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    // The order matters: *data is read only after the Handle is known to be live. A Handle already
    // marked as a resource is refused, so no two entries share one.
    if (!data || !TbIsLiveHandle(value) || !*data || (TbGetHandleState(data) & kHandleResource) ||
        findById(*f, type, id)) {
        setResult(kResAddFailed);
        return;
    }
    if (!f->writable()) {
        setResult(kWritePermissionErr);
        return;
    }
    auto r = std::make_unique<Resource>();
    r->record.type = type;
    r->record.id = id;
    if (name && name[0]) {
        r->record.named = true;
        r->record.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    // onDisk stays false, so the bytes are taken from the Handle at the next write. The caller's
    // Handle itself becomes the resource's; no copy is made.
    r->changed = true;
    r->handle = data;
    TbMarkResource(data, 1);
    f->resources.push_back(std::move(r));
    f->mapChanged = true;
    setResult(kNoErr);
}

TB_API void TbRemoveResource(Handle h) {
    ResFile* home = nullptr;
    Resource* r = changeable(h, kResRemoveFailed, &home);
    if (!r) return;
    if (r->record.attributes & kResProtected) {
        setResult(kResRemoveFailed);
        return;
    }
    // The Handle is not disposed of: it goes back to the caller as an ordinary block. Erasing the
    // entry frees r, which must not be used afterwards.
    TbMarkResource(h, 0);
    auto& list = home->resources;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == r) {
            list.erase(it);
            break;
        }
    home->mapChanged = true;
    setResult(kNoErr);
}

TB_API void TbChangedResource(Handle h) {
    ResFile* home = nullptr;
    Resource* r = changeable(h, kResNotFound, &home);
    if (!r) return;
    if (r->record.attributes & kResProtected) {
        setResult(kResAttrErr);
        return;
    }
    // Only marks the resource; the bytes are read from the Handle when the file is written. If the
    // block has been purged by then, writeChanges fails with kMemPurgedErr.
    r->changed = true;
    home->mapChanged = true;
    setResult(kNoErr);
}

TB_API void TbReleaseResource(Handle h) {
    Resource* r = findByHandle(h);
    if (!r) {
        setResult(kResNotFound);
        return;
    }
    if (r->changed || !r->onDisk) {
        setResult(kResAttrErr);  // its bytes exist nowhere else yet
        return;
    }
    // The entry lets go of the Handle before it is disposed of, so the map never refers to a dead
    // one. The next get makes a new Handle from record.data.
    r->handle = nullptr;
    disposeResourceHandle(h);
    setResult(kNoErr);
}

TB_API void TbDetachResource(Handle h) {
    Resource* r = findByHandle(h);
    if (!r) {
        setResult(kResNotFound);
        return;
    }
    if (r->changed || !r->onDisk) {
        setResult(kResAttrErr);
        return;
    }
    // The Handle and its bytes now belong to the caller, and closing the file no longer disposes
    // of them. The resource stays in the map, and the next get makes a separate Handle.
    r->handle = nullptr;
    TbMarkResource(h, 0);
    setResult(kNoErr);
}

TB_API void TbLoadResource(Handle h) {
    Resource* r = findByHandle(h);
    if (!r) {
        setResult(kResNotFound);
        return;
    }
    // Bytes already in memory are left alone, so edits in the Handle are not overwritten. Only an
    // empty Handle is filled.
    setResult(*h ? OSErr(kNoErr) : loadData(*r));
}
