// The folder of a transfer set as the checker reaches it: the folder's own
// faults (missing, not a folder, a name outside the ANSI code page, a path
// too long), its "DE" files, and each file opened only when it is a regular
// disk file, so a pipe, a device or a directory is named and never read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace transfer_check {

// What is wrong with the folder itself; empty when it can be checked.
std::string folderFault(const std::wstring& folder);

// A name in the folder that has the form "DE" and three digits.
struct ListedFile {
    std::string name;
    int order = 0;  // 1..999 for DE001..DE999, 1000 for DE000
};

// The "DE###" names the folder lists, in no particular order.
std::vector<ListedFile> listDataFiles(const std::wstring& folder);

// "DE" and three digits: its order (DE000 comes after DE999); -1 otherwise.
int orderOfName(const std::string& name);

// A file of the set, open for reading when it is a regular disk file.
class SetFile {
public:
    SetFile() = default;
    ~SetFile();
    SetFile(const SetFile&) = delete;
    SetFile& operator=(const SetFile&) = delete;

    // Answers "" when the file is open, else what it is instead: missing, a
    // folder, a pipe, a device, a link that leads nowhere, unreadable.
    std::string open(const std::wstring& folder, const std::string& name);
    bool missing() const { return missing_; }
    uint64_t size() const { return size_; }
    // Reads count bytes at offset; false on a read error or a short read.
    bool read(uint64_t offset, void* bytes, uint32_t count);

private:
    void* handle_ = nullptr;
    bool missing_ = false;
    uint64_t size_ = 0;
};

}  // namespace transfer_check
