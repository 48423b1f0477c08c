// The counting versions of the file calls, and the import patching that puts
// them in place. A module's import address table is rewritten in place: every
// entry of KERNEL32.dll whose name is one of ours gets our function.
#include "faults/io_faults.h"

#include <cstring>

#include "toolbox/testing.h"

namespace harness::io_faults {
namespace {

uint32_t failAtCall = 0;
LastError failWith = LastError::Set;
uint32_t counted = 0;
bool hasFailed = false;

// Whether this call is the one to fail; counts it when the plug-in runs.
bool failThisCall() {
    if (!TbTestPluginRunning()) return false;
    ++counted;
    if (failAtCall == 0 || counted != failAtCall) return false;
    hasFailed = true;
    return true;
}

// Sets the last error of a failing call: its own code, or none.
void setError(DWORD code) { SetLastError(failWith == LastError::Set ? code : ERROR_SUCCESS); }

bool isFile(HANDLE h) {
    DWORD type = GetFileType(h);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

HANDLE openFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                HANDLE model) {
    return CreateFileA(name, access, share, security, disposition, flags, model);
}
HANDLE openFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                HANDLE model) {
    return CreateFileW(name, access, share, security, disposition, flags, model);
}

// CreateFileA and CreateFileW.
template <typename Name>
HANDLE WINAPI countedCreateFile(Name name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                DWORD flags, HANDLE model) {
    if (failThisCall()) {
        setError(ERROR_GEN_FAILURE);
        return INVALID_HANDLE_VALUE;
    }
    return openFile(name, access, share, security, disposition, flags, model);
}

BOOL WINAPI countedWriteFile(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped) {
    if (failThisCall()) {
        if (done) *done = 0;
        setError(ERROR_DISK_FULL);
        return FALSE;
    }
    return WriteFile(h, buffer, size, done, overlapped);
}

BOOL WINAPI countedSetEndOfFile(HANDLE h) {
    if (failThisCall()) {
        setError(ERROR_DISK_FULL);
        return FALSE;
    }
    return SetEndOfFile(h);
}

DWORD WINAPI countedSetFilePointer(HANDLE h, LONG low, PLONG high, DWORD method) {
    if (failThisCall()) {
        setError(ERROR_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    return SetFilePointer(h, low, high, method);
}

BOOL WINAPI countedSetFilePointerEx(HANDLE h, LARGE_INTEGER by, PLARGE_INTEGER at, DWORD method) {
    if (failThisCall()) {
        setError(ERROR_SEEK);
        return FALSE;
    }
    return SetFilePointerEx(h, by, at, method);
}

BOOL WINAPI countedFlushFileBuffers(HANDLE h) {
    if (failThisCall()) {
        setError(ERROR_DISK_FULL);
        return FALSE;
    }
    return FlushFileBuffers(h);
}

BOOL WINAPI countedCloseHandle(HANDLE h) {
    if (isFile(h) && failThisCall()) {
        CloseHandle(h);  // a close that reports a failed write-back still ends the handle
        setError(ERROR_DISK_FULL);
        return FALSE;
    }
    return CloseHandle(h);
}

struct Replacement {
    const char* name;
    void* function;
};

const Replacement kReplacements[] = {
    {"CreateFileA", reinterpret_cast<void*>(&countedCreateFile<LPCSTR>)},
    {"CreateFileW", reinterpret_cast<void*>(&countedCreateFile<LPCWSTR>)},
    {"WriteFile", reinterpret_cast<void*>(&countedWriteFile)},
    {"SetEndOfFile", reinterpret_cast<void*>(&countedSetEndOfFile)},
    {"SetFilePointer", reinterpret_cast<void*>(&countedSetFilePointer)},
    {"SetFilePointerEx", reinterpret_cast<void*>(&countedSetFilePointerEx)},
    {"FlushFileBuffers", reinterpret_cast<void*>(&countedFlushFileBuffers)},
    {"CloseHandle", reinterpret_cast<void*>(&countedCloseHandle)},
};

void* replacementFor(const char* name) {
    for (const Replacement& r : kReplacements)
        if (std::strcmp(r.name, name) == 0) return r.function;
    return nullptr;
}

void patch(HMODULE module) {
    auto base = reinterpret_cast<uint8_t*>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return;
    for (auto d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); d->Name; ++d) {
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), "kernel32.dll") != 0 || !d->OriginalFirstThunk)
            continue;
        auto names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            void* replacement = replacementFor(reinterpret_cast<const char*>(byName->Name));
            if (!replacement) continue;
            DWORD was;
            if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was)) continue;
            slots->u1.Function = static_cast<DWORD>(reinterpret_cast<uintptr_t>(replacement));
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
        }
    }
}

}  // namespace

void install(HMODULE plugin) {
    if (plugin) patch(plugin);
    if (HMODULE toolbox = GetModuleHandleA("toolbox.dll")) patch(toolbox);
}

void failAt(uint32_t n, LastError error) {
    failAtCall = n;
    failWith = error;
    counted = 0;
    hasFailed = false;
}

uint32_t count() { return counted; }
bool failed() { return hasFailed; }

}  // namespace harness::io_faults
