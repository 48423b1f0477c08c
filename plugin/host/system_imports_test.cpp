// The packaged plug-in's imports from Windows, against a reviewed list: the
// system calls its commands make and what the compiler's runtime, linked in
// statically, needs. Any other import fails, and a thread runtime's calls
// (threads stopped and inspected, exception handlers for the whole process)
// have no place in the host's process at all. Grow the list only with the
// reason the new import is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pe/pe_image.h"
#include "stand_in/stand_in_host.h"
#include "toolbox_binding.h"

namespace lathe {

namespace {

// Compares the imports of the built Lathe.4DX with a table of permitted calls. The import table
// comes from harness::readPeTables, kAllowed is turned into a map keyed by library and function,
// and each import from outside the Toolbox binding's library is looked up there. A match leads
// back to its entry, whose checkedOnly flag can still refuse it and whose reason then goes into
// the message. The binary must already lie in the Lathe folder under the test program's directory.
struct Allowed {
    const char* library;
    std::vector<const char*> names;
    const char* why;
    bool checkedOnly = false;  // brought in by the checked build's assertions
};

// A library may have several entries, one for each reason. Library names must be in lower case
// here, because the test lowers the imported library's name before the lookup, while function
// names are compared with their case as it stands. An entry that the binary does not import causes
// no failure.
const Allowed kAllowed[] = {
    // What the commands call.
    {"kernel32.dll",
     {"CreateFileA", "ReadFile", "WriteFile", "SetFilePointerEx", "GetFileSizeEx", "GetFileType", "CloseHandle",
      "DeleteFileA"},
     "documents, the log file and the temporary files of command runs (host/os_files, system/)"},
    {"kernel32.dll",
     {"CreateProcessA", "DuplicateHandle", "GetCurrentProcess", "GetExitCodeProcess", "WaitForSingleObject"},
     "launched processes and command runs: the child's standard handles, its end and exit code (system/run_process)"},
    {"kernel32.dll", {"GetDriveTypeA", "GetVolumeInformationA"}, "drive information (system/drive_info)"},
    {"kernel32.dll",
     {"GetEnvironmentVariableA", "GetVersionExA"},
     "the command interpreter's path (system/shell_path)"},
    {"kernel32.dll", {"GetModuleFileNameA"}, "the plug-in's own path (system/plugin_path)"},
    {"kernel32.dll",
     {"GlobalLock", "GlobalUnlock", "GlobalSize"},
     "the Windows print data of the print settings (printing/print_data)"},
    {"kernel32.dll", {"GetLastError", "SetLastError"}, "Windows error codes, which the system commands pass through"},
    {"kernel32.dll",
     {"Sleep"},
     "the retry of a taken temporary file name (system/temporary_files), and the runtime's waits"},
    {"rpcrt4.dll",
     {"UuidCreate", "UuidCreateSequential", "UuidToStringA", "RpcStringFreeA"},
     "UUIDs (system/new_uuid)"},
    {"msvcrt.dll", {"time", "localtime"}, "the log's time stamps, the progress timings"},
    {"msvcrt.dll",
     {"memcpy", "memmove", "memset", "strlen", "strchr", "strrchr", "_errno"},
     "byte and text handling; the number conversions' range errors"},
    // What the compiler's runtime needs.
    {"msvcrt.dll",
     {"_initterm", "_amsg_exit", "_lock", "_unlock", "calloc", "malloc", "realloc", "free"},
     "the library's start-up and shut-down, the heap behind new and delete"},
    {"kernel32.dll",
     {"VirtualProtect", "VirtualQuery"},
     "the start-up's relocation of addresses into the data of system libraries"},
    {"kernel32.dll",
     {"GetModuleHandleA", "GetProcAddress", "LoadLibraryA", "FreeLibrary"},
     "the start-up's registration of the unwind tables C++ exceptions need"},
    {"kernel32.dll",
     {"TlsAlloc", "TlsFree", "TlsGetValue", "TlsSetValue", "CreateSemaphoreW", "ReleaseSemaphore",
      "InitializeCriticalSection", "DeleteCriticalSection", "EnterCriticalSection", "LeaveCriticalSection",
      "GetCurrentThreadId"},
     "the C++ runtime's own locks and per-thread exception state (the win32 thread model: no thread library)"},
    {"msvcrt.dll",
     {"setlocale", "localeconv", "__mb_cur_max", "atoi", "strcmp", "strncmp", "wcslen", "strerror"},
     "the runtime's text conversions and formatting, the names of sections and types"},
    {"kernel32.dll",
     {"GetModuleHandleW", "IsDBCSLeadByteEx", "MultiByteToWideChar", "WideCharToMultiByte"},
     "the runtime's conversions between multi-byte and wide characters"},
    {"msvcrt.dll",
     {"abort", "fputc", "fputs", "fwrite", "vfprintf", "_iob"},
     "the runtime's last message before an unrecoverable fault ends the process"},
    {"msvcrt.dll",
     {"_assert", "getenv", "isspace", "sprintf", "strstr", "strtoul"},
     "assertions and the standard library's checks, which only the checked build has",
     true},
};

// Calls of a thread runtime, named so that a failure says what came in.
const char* const kThreadRuntime[] = {
    "AddVectoredExceptionHandler",
    "RemoveVectoredExceptionHandler",
    "SuspendThread",
    "ResumeThread",
    "GetThreadContext",
    "SetThreadContext",
    "SetProcessAffinityMask",
    "GetProcessAffinityMask",
    "SetThreadPriority",
    "GetThreadPriority",
    "CreateThread",
    "_beginthreadex",
    "QueueUserAPC",
    "OpenProcess",
};

std::string lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 could become.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

TEST(SystemImports, OnlyTheReviewedCallsAndNoThreadRuntime) {
    harness::PeTables tables;
    std::string path = harness::programDirectory() + "Lathe\\Lathe.4DX", error;
    // Fatal, since the checks below would have nothing to work on.
    ASSERT_TRUE(harness::readPeTables(path, &tables, &error)) << path << ": " << error;
#ifdef NDEBUG
    // The mode is taken from this test's own compilation, not from the binary, so test and plug-in
    // have to be built the same way for checkedOnly to be judged correctly.
    const bool checked = false;
#else
    const bool checked = true;
#endif
    // A key looks like "kernel32.dll!Sleep". The pointers lead into kAllowed, which outlives the
    // map.
    std::map<std::string, const Allowed*> allowed;  // "library!name"
    for (const Allowed& a : kAllowed) {
        for (const char* name : a.names) {
            // emplace answers false in second when the key exists and keeps the earlier entry, so
            // a duplicate is reported here instead of quietly losing its reason. The same function
            // name under two libraries gives two keys and is no duplicate.
            EXPECT_TRUE(allowed.emplace(std::string(a.library) + "!" + name, &a).second) << name << " is listed twice";
        }
    }
    std::set<std::string> threadRuntime(std::begin(kThreadRuntime), std::end(kThreadRuntime));
    int seen = 0;
    for (const harness::PeImport& i : tables.imports) {
        std::string library = lower(i.library);
        // Skipped before the count, so that Toolbox imports cannot satisfy the minimum at the end.
        // Both names are lowered because the spelling in the import table may differ in case.
        if (library == lower(TOOLBOX_BINDING_LIBRARY)) continue;  // imports_test holds these to the binding table
        ++seen;
        // These checks do not stop the test, so one run reports every offending import.
        EXPECT_FALSE(i.byOrdinal) << library << " ordinal " << i.ordinal << ": system calls are imported by name";
        // None of these names is in kAllowed, so such an import also fails the lookup below. This
        // check adds the more telling message.
        EXPECT_EQ(threadRuntime.count(i.name), 0u) << i.name << " belongs to a thread runtime";
        EXPECT_NE(library, "libwinpthread-1.dll");
        auto found = allowed.find(library + "!" + i.name);
        if (found == allowed.end()) {
            ADD_FAILURE() << library << " " << i.name << " is not on the reviewed list";
        } else if (found->second->checkedOnly && !checked) {
            ADD_FAILURE() << library << " " << i.name << " is imported by the optimised build: " << found->second->why;
        }
    }
    // With no imports read the loop would pass without checking anything. At least 21 imports from
    // outside the Toolbox library are required.
    EXPECT_GT(seen, 20) << "the import table was not read";
}

}  // namespace

}  // namespace lathe
