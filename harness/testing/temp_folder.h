// A fresh folder under the Windows temporary folder for one test, removed with
// everything in it at the end. Paths are narrow (Windows-1252), as the file
// family and the plug-in name them.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

namespace harness {

class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH + 1];
        GetTempPathA(sizeof base, base);
        static int serial = 0;
        // GetTempPathA ends its answer with a backslash, so the name follows directly. The process
        // id keeps parallel test programs apart and the serial separates folders within one:
        // process 1234 starts with lathe-1234-1.
        path_ = std::string(base) + "lathe-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() { removeTree(L"\\\\?\\" + wide(path_)); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, without a trailing backslash.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

    static void writeFile(const std::string& path, const std::string& bytes) {
        // Replaces an existing file. A failure to open is not reported; the caller notices only by
        // reading the file back.
        HANDLE h = CreateFileW(longWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        if (h != INVALID_HANDLE_VALUE) {
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
            CloseHandle(h);
        }
    }
    // The file's bytes; "<missing>" when it cannot be read.
    static std::string readFile(const std::string& path) {
        // Sharing for write lets a test read a file that another handle still has open for
        // writing.
        HANDLE h = CreateFileW(longWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return "<missing>";
        std::string out;
        char buffer[65536];
        DWORD done = 0;
        while (ReadFile(h, buffer, sizeof buffer, &done, nullptr) && done) out.append(buffer, done);
        CloseHandle(h);
        return out;
    }
    static bool exists(const std::string& path) {
        // True for folders as well as files.
        return GetFileAttributesW(longWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // Makes one level only, and answers false if the folder already exists.
    static bool makeFolder(const std::string& path) { return CreateDirectoryW(longWide(path).c_str(), nullptr) != 0; }

    static std::wstring wide(const std::string& s) {
        std::wstring out(s.size(), L'\0');
        // Windows-1252 gives one UTF-16 unit per byte (0x80 becomes U+20AC), so the source length
        // is enough room. An empty string converts to 0 units and stays empty.
        int n = MultiByteToWideChar(1252, 0, s.data(), static_cast<int>(s.size()), &out[0], static_cast<int>(out.size()));
        out.resize(static_cast<size_t>(n));
        return out;
    }
    static std::wstring longWide(const std::string& s) { return L"\\\\?\\" + wide(s); }

private:
    // Works depth first, since RemoveDirectoryW refuses a folder that still has entries. `dir`
    // arrives with its prefix, which the children inherit.
    static void removeTree(const std::wstring& dir) {
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &d);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = d.cFileName;
                // Following these would recurse into the same folder or its parent. `continue`
                // still runs the FindNextFileW condition.
                if (name == L"." || name == L"..") continue;
                std::wstring child = dir + L"\\" + name;
                if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(child);
                else
                    DeleteFileW(child.c_str());
            } while (FindNextFileW(h, &d));
            // Closed before the removal below, because an open search keeps the folder in use.
            FindClose(h);
        }
        RemoveDirectoryW(dir.c_str());
    }
    std::string path_;
};

}  // namespace harness
