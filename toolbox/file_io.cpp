// Files opened by reference number: creation, the data part's reads, writes,
// length and position, and the Windows handle behind each reference. The
// position is the Windows handle's own file pointer, so a caller that works on
// the handle directly and the reference always agree.
#include <windows.h>

#include <map>
#include <mutex>

#include "file_paths.h"

using namespace toolbox;

namespace {

struct OpenedFile {
    HANDLE handle;
    // Holds only kReadPermission or kReadWritePermission, because TbOpenDataFork folds the value 2
    // into the latter. The write checks rely on that.
    int8_t permission;
};

// The table owns the handles in it, and lock guards both the map and next. References are
// positive, from 1 to 32767, so 0 can stand for no file.
struct OpenFiles {
    std::mutex lock;
    std::map<int16_t, OpenedFile> byRef;
    // Where the search for a free number begins, not a promise that this number is free.
    int16_t next = 1;
};

OpenFiles& openFiles() {
    static OpenFiles* f = new OpenFiles;  // never destroyed: used until the process ends
    return *f;
}

using Guard = std::lock_guard<std::mutex>;

// Copies the entry out, so the lock covers only the look-up and a slow read or write does not hold
// up work on other files. The output is left alone when the reference is unknown.
bool find(int16_t ref, OpenedFile& file) {
    OpenFiles& f = openFiles();
    Guard g(f.lock);
    auto it = f.byRef.find(ref);
    if (it == f.byRef.end()) return false;
    file = it->second;
    return true;
}

// Devices (a printer port, Z:\dev\full under Wine) have no length or position.
bool isDisk(HANDLE h) { return GetFileType(h) == FILE_TYPE_DISK; }

// Must be called straight after the failing Windows call, before another one replaces the error. A
// failure that errorOf maps to 0 becomes kIOErr, so it can't pass for success.
OSErr lastError() {
    OSErr err = errorOf(GetLastError());
    return err ? err : static_cast<OSErr>(kIOErr);
}

// A device answers 0 with success. On failure the output is not written, which is why callers
// start it at 0.
OSErr lengthOf(HANDLE h, int64_t& length) {
    LARGE_INTEGER size;
    if (!isDisk(h)) {
        length = 0;
        return kNoErr;
    }
    if (!GetFileSizeEx(h, &size)) return lastError();
    length = size.QuadPart;
    return kNoErr;
}

OSErr positionOf(HANDLE h, int64_t& position) {
    LARGE_INTEGER zero{}, at{};
    if (!isDisk(h)) {
        position = 0;
        return kNoErr;
    }
    // Moving by zero from the current place changes nothing but reports where the pointer stands.
    if (!SetFilePointerEx(h, zero, &at, FILE_CURRENT)) return lastError();
    position = at.QuadPart;
    return kNoErr;
}

// On a device this succeeds without doing anything, so callers need no case of their own for it.
OSErr moveTo(HANDLE h, int64_t position) {
    if (!isDisk(h)) return kNoErr;
    LARGE_INTEGER to;
    to.QuadPart = position;
    return SetFilePointerEx(h, to, nullptr, FILE_BEGIN) ? static_cast<OSErr>(kNoErr) : lastError();
}

// Sizes are 64-bit inside but 32-bit for the host. A file of 3,000,000,000 bytes is reported as
// 2,147,483,647 rather than as a negative number. Only the upper side is capped.
int32_t saturated(int64_t v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(v); }

}  // namespace

TB_API OSErr TbCreateFile(const FileSpec* location, FourCC, FourCC, int16_t) {
    if (!location) return kParamErr;
    Item item;
    OSErr err = resolveItem(location->volume, location->directory, location->name, item, Spelling::GivenForFiles);
    if (err == kNoErr) return kDuplicateFileErr;
    // Not found is the one answer that lets creation go on; any other code, such as a missing
    // folder, goes back to the caller.
    if (err != kFileNotFoundErr) return err;
    // CREATE_NEW makes Windows refuse a file that appeared after the look-up above, so existing
    // data is never emptied here.
    HANDLE h = CreateFileW(longPath(item.path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastError();
    // Creation leaves nothing open; the caller gets a reference from TbOpenDataFork.
    CloseHandle(h);
    return kNoErr;
}

TB_API OSErr TbOpenDataFork(const FileSpec* location, int8_t permission, int16_t* refNum) {
    if (!location || !refNum) return kParamErr;
    *refNum = 0;
    DWORD access;
    switch (permission) {
        case kReadPermission: access = GENERIC_READ; break;
        case 2:
        case kReadWritePermission:
            access = GENERIC_READ | GENERIC_WRITE;
            // Stored in one form, so TbWriteFile and TbSetFileLength need to compare with a single
            // value.
            permission = kReadWritePermission;
            break;
        default: return kParamErr;
    }
    Item item;
    OSErr err = resolveItem(location->volume, location->directory, location->name, item, Spelling::GivenForFiles);
    if (err) return err;
    if (item.isFolder) return kFileNotFoundErr;  // a folder has no data to open
    // Sharing both ways lets the same file be opened again. Each opening has its own handle and
    // therefore its own position.
    HANDLE h = CreateFileW(longPath(item.path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastError();
    OpenFiles& f = openFiles();
    Guard g(f.lock);
    // With at most 32000 of the 32767 numbers in use, the search below is sure to find a free one.
    // The handle is not in the table yet, so it must be closed here.
    if (f.byRef.size() >= 32000) {
        CloseHandle(h);
        return kTooManyFilesErr;
    }
    while (f.byRef.count(f.next) || f.next <= 0) f.next = f.next <= 0 ? 1 : static_cast<int16_t>(f.next + 1);
    *refNum = f.next;
    f.byRef[f.next] = OpenedFile{h, permission};
    // Moves past the number just given, so a closed reference is not handed out again at once;
    // after 32767 it starts over at 1.
    f.next = static_cast<int16_t>(f.next == 32767 ? 1 : f.next + 1);
    return kNoErr;
}

TB_API OSErr TbCloseFile(int16_t refNum) {
    OpenedFile file;
    {
        OpenFiles& f = openFiles();
        Guard g(f.lock);
        auto it = f.byRef.find(refNum);
        if (it == f.byRef.end()) return kBadRefNumErr;
        file = it->second;
        // Taken out before the handle is closed. Windows may reuse a handle's value, and
        // TbGetFileRefOfHandle must not find the old entry then. The reference is gone even if
        // CloseHandle fails.
        f.byRef.erase(it);
    }
    return CloseHandle(file.handle) ? static_cast<OSErr>(kNoErr) : static_cast<OSErr>(kIOErr);
}

TB_API OSErr TbReadFile(int16_t refNum, int32_t* count, void* buffer) {
    OpenedFile file;
    if (!count) return kParamErr;
    // The count is the request on entry and the result on return. It is saved first and then set
    // to 0, so an early error reports no bytes moved.
    int32_t wanted = *count;
    *count = 0;
    if (!find(refNum, file)) return kBadRefNumErr;
    if (wanted < 0 || (wanted > 0 && !buffer)) return kParamErr;
    DWORD done = 0;
    if (!ReadFile(file.handle, buffer, static_cast<DWORD>(wanted), &done, nullptr)) {
        // Reaching the end is not a failure here; it falls through and is reported as a short
        // read.
        if (GetLastError() != ERROR_HANDLE_EOF) return lastError();
    }
    *count = static_cast<int32_t>(done);
    // The bytes that were read are still good: asking for 5 with 2 left gives a count of 2 and
    // kEndOfFileErr.
    return static_cast<int32_t>(done) < wanted ? static_cast<OSErr>(kEndOfFileErr) : static_cast<OSErr>(kNoErr);
}

TB_API OSErr TbWriteFile(int16_t refNum, int32_t* count, const void* buffer) {
    OpenedFile file;
    if (!count) return kParamErr;
    int32_t wanted = *count;
    *count = 0;
    if (!find(refNum, file)) return kBadRefNumErr;
    if (wanted < 0 || (wanted > 0 && !buffer)) return kParamErr;
    if (file.permission != kReadWritePermission) return kWritePermissionErr;
    DWORD done = 0;
    BOOL ok = WriteFile(file.handle, buffer, static_cast<DWORD>(wanted), &done, nullptr);
    *count = static_cast<int32_t>(done);
    // The count is already set, so the caller learns of any bytes Windows reported as written
    // before the error.
    if (!ok) return lastError();
    // Windows can report success for fewer bytes than asked; that is taken as a full disk.
    return static_cast<int32_t>(done) < wanted ? static_cast<OSErr>(kDiskFullErr) : static_cast<OSErr>(kNoErr);
}

TB_API OSErr TbGetFileLength(int16_t refNum, int32_t* length) {
    OpenedFile file;
    if (!length) return kParamErr;
    if (!find(refNum, file)) return kBadRefNumErr;
    int64_t n = 0;
    OSErr err = lengthOf(file.handle, n);
    *length = saturated(n);
    return err;
}

// SetEndOfFile cuts or extends at the file pointer, so the pointer is saved, moved to the new
// length and then put back.
TB_API OSErr TbSetFileLength(int16_t refNum, int32_t length) {
    OpenedFile file;
    if (!find(refNum, file)) return kBadRefNumErr;
    if (length < 0) return kParamErr;
    if (file.permission != kReadWritePermission) return kWritePermissionErr;
    if (!isDisk(file.handle)) return kNoErr;
    int64_t position = 0;
    OSErr err = positionOf(file.handle, position);
    if (err) return err;
    if ((err = moveTo(file.handle, length))) return err;
    if (!SetEndOfFile(file.handle)) {
        // Taken before moveTo, whose own Windows call could replace the error.
        err = lastError();
        moveTo(file.handle, position);
        return err;
    }
    // A position past the new end moves to it: with length 6, position 8 becomes 6 and position 2
    // stays.
    return moveTo(file.handle, position < length ? position : length);
}

TB_API OSErr TbGetFilePosition(int16_t refNum, int32_t* position) {
    OpenedFile file;
    if (!position) return kParamErr;
    if (!find(refNum, file)) return kBadRefNumErr;
    int64_t at = 0;
    OSErr err = positionOf(file.handle, at);
    *position = saturated(at);
    return err;
}

TB_API OSErr TbSetFilePosition(int16_t refNum, int16_t mode, int32_t offset) {
    OpenedFile file;
    if (!find(refNum, file)) return kBadRefNumErr;
    int64_t length = 0, at = 0;
    // Both are fetched before the mode is looked at, so even mode 0 reports an error from them. A
    // device gives 0 for both.
    OSErr err = lengthOf(file.handle, length);
    if (!err) err = positionOf(file.handle, at);
    if (err) return err;
    int64_t target;
    switch (mode) {
        case 0: return kNoErr;  // stay
        case kFromStart: target = offset; break;
        // The sum is 64-bit, so a large length plus an offset can't overflow before the range
        // checks.
        case kFromEnd: target = length + offset; break;
        case kFromCurrent: target = at + offset; break;
        default: return kParamErr;
    }
    // Refused without moving, so the old position stands.
    if (target < 0) return kPositionErr;
    // Going past the end moves to the end and still answers an error: in a file of 10 bytes,
    // kFromEnd with 5 aims at 15 and stops at 10.
    if (target > length) {
        err = moveTo(file.handle, length);
        return err ? err : static_cast<OSErr>(kEndOfFileErr);
    }
    return moveTo(file.handle, target);
}

// The table keeps ownership: close through TbCloseFile, or the entry would go on naming a closed
// handle. Moving this handle's pointer moves the reference's position too.
TB_API void* TbGetFileHandle(int16_t refNum) {
    OpenedFile file;
    return find(refNum, file) ? file.handle : INVALID_HANDLE_VALUE;
}

TB_API int16_t TbGetFileRefOfHandle(void* osHandle) {
    OpenFiles& f = openFiles();
    Guard g(f.lock);
    // Compares handle values only and never uses the handle, so any value may be passed in.
    for (const auto& entry : f.byRef)
        if (entry.second.handle == osHandle) return entry.first;
    return -1;
}
