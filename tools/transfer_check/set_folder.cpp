// The set's folder through the Windows file calls: attributes first, then an
// open that is kept only for a disk file. A pipe opened for reading is never
// read (a read would wait for a writer); a device is never read (a link to
// an endless device would never end).
#include "tools/transfer_check/set_folder.h"

#include <windows.h>

namespace transfer_check {
namespace {

// A file path must fit MAX_PATH with its terminator.
constexpr size_t kLongestPath = MAX_PATH - 1;
// The longest name the folder gets: "\DE001".
constexpr size_t kNameRoom = 6;

std::wstring joined(const std::wstring& folder, const std::string& name) {
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    for (char c : name) path += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

// The folder without the separators that may end it (a drive's root keeps its own).
std::wstring trimmed(const std::wstring& folder) {
    std::wstring path = folder;
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/') && path[path.size() - 2] != L':')
        path.pop_back();
    return path;
}

bool fitsAnsi(const std::wstring& text) {
    if (text.empty()) return true;
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, &usedDefault);
    return n > 0 && !usedDefault;
}

}  // namespace

std::string folderFault(const std::wstring& folder) {
    if (folder.empty()) return "no folder named";
    if (!fitsAnsi(folder))
        return "the path has characters outside the ANSI code page (" + std::to_string(GetACP()) +
               "), which the plug-in's paths cannot hold";
    std::wstring path = trimmed(folder);
    if (path.size() + kNameRoom > kLongestPath)
        return "the path is " + std::to_string(path.size()) + " characters long: with \"\\DE001\" it passes the " +
               std::to_string(kLongestPath) + " characters a Windows file path may have";
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME)
            return "no such folder";
        return "the folder cannot be reached (Windows error " + std::to_string(error) + ")";
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return "not a folder: it is a file";
    return "";
}

int orderOfName(const std::string& name) {
    if (name.size() != 5 || name.compare(0, 2, "DE") != 0) return -1;
    for (int i = 2; i < 5; ++i)
        if (name[i] < '0' || name[i] > '9') return -1;
    int n = (name[2] - '0') * 100 + (name[3] - '0') * 10 + (name[4] - '0');
    return n == 0 ? 1000 : n;
}

std::vector<ListedFile> listDataFiles(const std::wstring& folder) {
    std::vector<ListedFile> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(joined(trimmed(folder), "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        const wchar_t* w = found.cFileName;
        std::string name;
        bool ascii = true;
        for (; *w; ++w) {
            if (*w > 127) ascii = false;
            name += static_cast<char>(*w);
        }
        int order = ascii ? orderOfName(name) : -1;
        if (order > 0) files.push_back(ListedFile{name, order});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

SetFile::~SetFile() {
    if (handle_) CloseHandle(handle_);
}

std::string SetFile::open(const std::wstring& folder, const std::string& name) {
    std::wstring path = joined(trimmed(folder), name);
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            missing_ = true;
            return "is missing";
        }
        if (error == ERROR_CANT_RESOLVE_FILENAME)
            return "is a symbolic link that leads to no file (a loop of links), not a regular file";
        // Wine answers no attributes for pipes and devices: the open below names them.
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return "is a folder, not a regular file";
    }
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_CANT_RESOLVE_FILENAME)
            return "is a symbolic link that leads to no file (a loop of links), not a regular file";
        return "cannot be opened (Windows error " + std::to_string(error) + ")";
    }
    DWORD type = GetFileType(h);
    BY_HANDLE_FILE_INFORMATION info;
    LARGE_INTEGER size;
    std::string fault;
    if (type == FILE_TYPE_PIPE) {
        fault = "is a pipe (FIFO), not a regular file";
    } else if (type == FILE_TYPE_CHAR) {
        fault = "is a device, not a regular file";
    } else if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
               (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        fault = "is not a regular file";
    } else if (!GetFileSizeEx(h, &size)) {
        fault = "cannot be read (Windows error " + std::to_string(GetLastError()) + ")";
    }
    if (!fault.empty()) {
        CloseHandle(h);
        return fault;
    }
    handle_ = h;
    size_ = static_cast<uint64_t>(size.QuadPart);
    return "";
}

bool SetFile::read(uint64_t offset, void* bytes, uint32_t count) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!handle_ || !SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN)) return false;
    uint8_t* p = static_cast<uint8_t*>(bytes);
    while (count) {
        DWORD done = 0;
        if (!ReadFile(handle_, p, count, &done, nullptr) || done == 0) return false;
        p += done;
        count -= done;
    }
    return true;
}

}  // namespace transfer_check
