// For tests: a fresh folder under the temporary directory, removed with all
// its files at the end of its scope.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace toolbox_testing {

class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        static unsigned serial = 0;
        for (;;) {
            path_ = std::string(base) + "lathe-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
            if (CreateDirectoryA(path_.c_str(), nullptr)) break;
        }
        path_ += "\\";
    }
    ~TempFolder() { removeTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending with a backslash.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    static bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        DWORD done = 0;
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
        if (size && !ReadFile(f, bytes.data(), size, &done, nullptr)) done = 0;
        bytes.resize(done);
        CloseHandle(f);
        return bytes;
    }

    static bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    static void removeTree(const std::string& folder) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                if (name == "." || name == "..") continue;
                std::string full = folder + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    removeTree(full + "\\");
                } else {
                    SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA(full.c_str());
                }
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder.substr(0, folder.size() - 1).c_str());
    }

    std::string path_;
};

}  // namespace toolbox_testing
