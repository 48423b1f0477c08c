// 4D's document built-ins: whole files to and from BLOBs, path tests,
// deletion, folders and the temporary folder. Paths are host texts,
// converted to the Windows character set on the way out.
#include <windows.h>

#include "lathe/result_codes.h"
#include "script/charset.h"
#include "script/error.h"
#include "script/interpreter.h"
#include "toolbox/text.h"

namespace harness::script {
namespace {

// GetLastError gives the thread's latest code, so another Windows call placed between the failure
// and this function can change the number shown. It does not return: fail ends the built-in.
[[noreturn]] void fileError(const std::string& what, const std::string& path) {
    fail(what + " " + path + " (Windows error " + std::to_string(GetLastError()) + ")");
}

// Returns the script's own variable by reference, so a caller can set it. The index counts from 0
// and the message from 1, and a variable that already has another kind is refused.
Variable& blobArgument(Arguments& a, size_t i) {
    Variable& v = a.variable(i, VarKind::Blob);
    if (v.kind() != VarKind::Blob) fail("argument " + std::to_string(i + 1) + " of " + a.callee() + " must be a BLOB");
    return v;
}

Value documentToBlob(Context&, Arguments& a) {
    a.expectCount(2);
    std::string path = a.text(0);
    // Resolved before the file is opened, so a wrong argument fails while there is no handle to
    // close.
    Variable& blob = blobArgument(a, 1);
    // The sharing flags let the document be read while another program has it open for reading or
    // writing.
    HANDLE f = CreateFileA(windowsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) fileError("DOCUMENT TO BLOB cannot open", path);
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    // Tells the two ways the loop ends apart: a read that succeeds with 0 bytes is the end of the
    // file, a read that returns false is an error. A file of 150000 bytes comes as 65536, 65536
    // and 18928 bytes, then the empty read.
    BOOL ok;
    while ((ok = ReadFile(f, buffer, sizeof buffer, &got, nullptr)) && got > 0) bytes.append(buffer, got);
    // Closed before the result is tested, since fileError leaves the function and would otherwise
    // leave the handle open.
    CloseHandle(f);
    if (!ok) fileError("DOCUMENT TO BLOB cannot read", path);
    // Set only once the whole file is read, so a failed read leaves the script's BLOB as it was.
    blob.set(Value::ofBlob(bytes));
    return {};
}

Value blobToDocument(Context&, Arguments& a) {
    a.expectCount(2);
    std::string path = a.text(0);
    std::string bytes = blobArgument(a, 1).get().bytes;
    // CREATE_ALWAYS empties a document that already exists, so nothing of a longer old one remains
    // after the new bytes.
    HANDLE f = CreateFileA(windowsPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) fileError("BLOB TO DOCUMENT cannot create", path);
    DWORD written = 0;
    // An empty BLOB needs no write and leaves an empty document. Otherwise a write that stores
    // fewer bytes than asked counts as failed too.
    BOOL ok = bytes.empty() || (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                written == bytes.size());
    // CloseHandle stands first so that it runs even when the write failed; with the tests swapped,
    // a failed write would skip it.
    if (!CloseHandle(f) || !ok) fileError("BLOB TO DOCUMENT cannot write", path);
    return {};
}

}  // namespace

void registerFileBuiltins(Registry& r) {
    r.builtin("DOCUMENT TO BLOB", documentToBlob);
    r.builtin("BLOB TO DOCUMENT", blobToDocument);
    // 1 a document, 0 a folder, -43 nothing there.
    r.builtin("Test path name", [](Context&, Arguments& a) {
        a.expectCount(1);
        DWORD attributes = GetFileAttributesA(windowsPath(a.text(0)).c_str());
        // Must come before the folder test: the invalid value has every bit set, the directory bit
        // among them, and would otherwise answer 0. A path that is not there is an answer here,
        // not a script error.
        if (attributes == INVALID_FILE_ATTRIBUTES) return Value::ofLongint(kFileNotFound);
        return Value::ofLongint(attributes & FILE_ATTRIBUTE_DIRECTORY ? 0 : 1);
    });
    r.builtin("DELETE DOCUMENT", [](Context&, Arguments& a) {
        a.expectCount(1);
        std::string path = a.text(0);
        if (!DeleteFileA(windowsPath(path).c_str())) fileError("DELETE DOCUMENT cannot delete", path);
        return Value::none();
    });
    // A folder whose parent exists; an existing folder is left as it is.
    r.builtin("CREATE FOLDER", [](Context&, Arguments& a) {
        a.expectCount(1);
        std::string path = a.text(0);
        if (!CreateDirectoryA(windowsPath(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            fileError("CREATE FOLDER cannot create", path);
        return Value::none();
    });
    // An empty folder.
    r.builtin("DELETE FOLDER", [](Context&, Arguments& a) {
        a.expectCount(1);
        std::string path = a.text(0);
        // RemoveDirectoryA refuses a folder that still holds something, which ends here as a
        // script error.
        if (!RemoveDirectoryA(windowsPath(path).c_str())) fileError("DELETE FOLDER cannot delete", path);
        return Value::none();
    });
    // Get 4D folder({folder}{;*}): the stand-in host has no database, so
    // the folder of the running method stands for the database folder (4),
    // and its Resources subfolder for the current resources folder (6). The
    // * (the host database rather than a component's) names the same. The
    // other folders (the active 4D folder, licenses, logs, the data file's,
    // ...) are not the host's to give.
    r.builtin("Get 4D folder", [](Context& c, Arguments& a) {
        // n counts the arguments without a closing *. (4;*) gives n = 1 and may have two
        // arguments; (4;6) keeps n = 2 and is refused, since without the * only one is allowed.
        size_t n = a.size();
        if (n > 0 && a.expr(n - 1).kind == Expr::Star) --n;
        a.expectCount(0, a.size() > n ? 2 : 1);
        int32_t which = n == 0 ? 0 : a.longint(0);
        if (which != 4 && which != 6) {
            // Indexed by the folder number, so the order matters. An empty entry falls back to the
            // number: 7 is reported as "the logs folder", 2 as "folder 2".
            static const char* const kFolders[] = {"the active 4D folder",
                                                   "the licenses folder",
                                                   "",
                                                   "the 4D Client database folder",
                                                   "",
                                                   "the database folder in Unix syntax",
                                                   "",
                                                   "the logs folder",
                                                   "the HTML root folder",
                                                   "the data folder",
                                                   "the MobileApps folder"};
            std::string what = which >= 0 && which <= 10 && kFolders[which][0] ? kFolders[which]
                                                                               : "folder " + std::to_string(which);
            // Thrown directly instead of through fail, because hostLacks has to be set on the
            // error first.
            ScriptError e("Get 4D folder(" + std::to_string(which) + "): " + what +
                          " is not available in the stand-in host");
            e.hostLacks = true;
            throw e;
        }
        char full[MAX_PATH + 1];
        const std::string& file = c.interpreter().runningFile();
        DWORD got = GetFullPathNameA(file.c_str(), sizeof full, full, nullptr);
        // On success the result is the length without the final zero; when the buffer is too small
        // it is the size needed, so a value above MAX_PATH means `full` holds no usable path.
        if (got == 0 || got > MAX_PATH)
            fail("Get 4D folder: the path of " + file + " is not available (Windows error " +
                 std::to_string(GetLastError()) + ")");
        std::string folder(full, got);
        size_t slash = folder.find_last_of("\\/");
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
        if (which == 6) folder += "Resources\\";
        // Done last and in place: up to here the path is in the Windows character set, as the
        // calls above need, while scripts hold host text.
        TbWindowsToHostText(folder.data(), static_cast<int32_t>(folder.size()));
        return Value::ofText(folder);
    });
    r.builtin("Temporary folder", [](Context&, Arguments& a) {
        a.expectCount(0);
        char path[MAX_PATH + 1];
        DWORD n = GetTempPathA(sizeof path, path);
        if (n == 0 || n > MAX_PATH) fail("Temporary folder: Windows has no temporary folder");
        std::string folder(path, n);
        // Scripts append a file name directly to the answer, so it has to end in a backslash.
        // back() is valid because a length of 0 has failed above.
        if (folder.back() != '\\') folder += '\\';
        TbWindowsToHostText(folder.data(), static_cast<int32_t>(folder.size()));
        return Value::ofText(folder);
    });
}

}  // namespace harness::script
