// For tests: a fresh folder under the temporary directory, removed with all
// its files at the end of its scope. Paths are Windows-1252; the string
// helpers also reach paths beyond 260 characters.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace toolbox::testing {

// Makes a uniquely named directory when constructed and deletes its whole tree when destroyed, so
// files in it must be closed before the object goes. The path builders only join strings and do
// not touch the disk. The static helpers form two families: some convert the path with longWide
// and call the wide API, while write, read and exists hand the string unchanged to the ANSI
// functions. Copying is deleted because two owners would each remove the same tree.
class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        static unsigned serial = 0;
        // Creating the directory is itself the test for a free name: a folder left by an earlier
        // process with the same id makes the call fail, and the next serial is tried.
        for (;;) {
            path_ = std::string(base) + "lathe-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(++serial);
            if (CreateDirectoryA(path_.c_str(), nullptr)) break;
        }
        // Added only after creation. file() relies on this backslash, and folder() and removeTree
        // cut off exactly one character.
        path_ += "\\";
    }
    ~TempFolder() { removeTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending with a backslash.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }
    // The folder without its trailing backslash, and a name inside it.
    std::string folder() const { return path_.substr(0, path_.size() - 1); }
    std::string operator/(const std::string& name) const { return path_ + name; }

    // Whole files as strings, by long paths; readFile answers "<missing>"
    // when the file cannot be read.
    static void writeFile(const std::string& path, const std::string& bytes) {
        HANDLE h = CreateFileW(longWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        if (h != INVALID_HANDLE_VALUE) {
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
            CloseHandle(h);
        }
    }
    static std::string readFile(const std::string& path) {
        HANDLE h = CreateFileW(longWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return "<missing>";
        std::string out;
        // At the end of a file ReadFile succeeds with a count of zero, so the loop tests both the
        // result and the count.
        char buffer[65536];
        DWORD done = 0;
        while (ReadFile(h, buffer, sizeof buffer, &done, nullptr) && done) out.append(buffer, done);
        CloseHandle(h);
        return out;
    }
    static bool makeFolder(const std::string& path) { return CreateDirectoryW(longWide(path).c_str(), nullptr) != 0; }
    static bool existsLong(const std::string& path) {
        return GetFileAttributesW(longWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The prefix lifts the length limit but also turns off path normalisation, so callers must
    // pass absolute paths with backslashes. Windows-1252 has one byte a character, so a buffer of
    // s.size() wide characters is enough.
    static std::wstring longWide(const std::string& s) {
        std::wstring out(s.size(), L'\0');
        int n = MultiByteToWideChar(1252, 0, s.data(), static_cast<int>(s.size()), &out[0],
                                    static_cast<int>(out.size()));
        out.resize(static_cast<size_t>(n));
        return L"\\\\?\\" + out;
    }

    static bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        DWORD done = 0;
        // WriteFile is skipped for an empty vector, which counts as success; otherwise a short
        // write counts as failure.
        bool ok = bytes.empty() || (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                                    done == bytes.size());
        CloseHandle(f);
        return ok;
    }

    // The file's bytes; empty when it cannot be read.
    static std::vector<uint8_t> read(const std::string& path) {
        std::vector<uint8_t> bytes;
        HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE) return bytes;
        DWORD size = GetFileSize(f, nullptr), done = 0;
        bytes.resize(size);
        // A failed read sets the count to zero, so the resize below empties the vector; a short
        // read is trimmed to what arrived.
        if (size && !ReadFile(f, bytes.data(), size, &done, nullptr)) done = 0;
        bytes.resize(done);
        CloseHandle(f);
        return bytes;
    }

    static bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    static void removeTree(const std::string& folder) { removeWide(longWide(folder.substr(0, folder.size() - 1))); }
    // Works depth first, since RemoveDirectoryW takes only empty directories. The search handle is
    // closed before that call because an open one keeps the directory in use.
    static void removeWide(const std::wstring& dir) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = found.cFileName;
                // Following these two entries would recurse into the same folder again or climb
                // out of the tree.
                if (name == L"." || name == L"..") continue;
                std::wstring full = dir + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    removeWide(full);
                } else {
                    // DeleteFileW refuses read-only files, so the attribute is cleared first.
                    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(full.c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(dir.c_str());
    }

    std::string path_;
};

}  // namespace toolbox::testing
