// Reading method files for what would keep them from running.
#include "script/script_check.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "script/parser.h"
#include "script/script_names.h"
#include "stand_in/stand_in_host.h"

namespace harness::script {
namespace {

// A folder's identity (volume and file index), so that a link back to a
// folder already read is not read again.
bool firstVisit(const std::filesystem::path& folder, std::set<std::tuple<DWORD, DWORD, DWORD>>& seen) {
    // Expands the given paths into .4dm files, parses each one without running it, and prints what
    // was found as file:line messages in line order. methodFiles gathers the files and sets aside
    // paths that cannot be read; checkMethodFiles then loads the plug-in for its declarations,
    // builds one registry for all files, and gives each file its own name lookup tied to its
    // folder. The counts gather in one CheckSummary, which is printed last and returned.
    HANDLE h = CreateFileW(folder.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A folder that cannot be opened or identified counts as new, so the walk still tries to enter
    // it.
    if (h == INVALID_HANDLE_VALUE) return true;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return !known || seen.insert({info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow}).second;
}

// The method files named and those in the folders named; what is neither
// a folder nor a regular file goes to *unreadable with what it is.
std::vector<std::string> methodFiles(const std::vector<std::string>& paths,
                                     std::vector<std::pair<std::string, std::string>>* unreadable) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    for (const std::string& p : paths) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            std::vector<std::string> found;
            std::set<std::tuple<DWORD, DWORD, DWORD>> seen;
            // The starting folder is recorded too, so a link below that leads back to it is not
            // entered.
            firstVisit(p, seen);
            for (fs::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
                if (it->is_directory(ec)) {
                    // Cancels only the descent into this folder; it has to happen before the
                    // iterator is incremented.
                    if (!firstVisit(it->path(), seen)) it.disable_recursion_pending();
                } else if (it->path().extension() == ".4dm") {
                    if (it->is_regular_file(ec)) found.push_back(it->path().string());
                    else unreadable->push_back({it->path().string(), "not a regular file"});
                }
            }
            // Directory order is unspecified, so each folder's files are sorted; the paths
            // themselves keep the order they were given in.
            std::sort(found.begin(), found.end());
            out.insert(out.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(p, ec)) {
            out.push_back(p);
        } else {
            // Wine gives a pipe or a device no attributes, but not "not found" either.
            const DWORD error = GetFileAttributesW(fs::path(p).wstring().c_str()) == INVALID_FILE_ATTRIBUTES
                                    ? GetLastError()
                                    : 0;
            // Other failures, such as access denied, mean that something is there, so they do not
            // count as absent.
            const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                                error == ERROR_INVALID_NAME;
            unreadable->push_back({p, absent ? "no such file or folder" : "not a regular file"});
        }
    }
    return out;
}

}  // namespace

CheckSummary checkMethodFiles(const std::vector<std::string>& paths, const std::string& pluginPath,
                              const std::function<void(const std::string&)>& print) {
    CheckSummary summary;
    HostOptions hostOptions;
    hostOptions.pluginPath = pluginPath;
    Host host(hostOptions);
    std::string error;
    // Without the plug-in its commands are unknown names: say so once.
    if (!host.load(&error)) print("lathe-run: the plug-in did not load (" + error + "): its commands count as unknown");
    Registry registry;
    registerAll(registry);
    std::vector<std::pair<std::string, std::string>> unreadable;
    // The range is evaluated once before the first pass, so unreadable is already filled while the
    // files are read.
    for (const std::string& file : methodFiles(paths, &unreadable)) {
        ++summary.files;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            print(file + ":1: the file cannot be read");
            ++summary.errors;
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        // With no separator, npos + 1 wraps to 0 and the folder is empty, so methods are looked up
        // in the current directory; src/A.4dm gives src/.
        const std::string folder = file.substr(0, file.find_last_of("\\/") + 1);
        ScriptNames names(registry, host.declarations(), [&folder](const std::string& name) {
            // A separator, a colon or a leading dot would make this a path, and methods are looked
            // for only beside the script.
            if (name.empty() || name.find_first_of("/\\:") != std::string::npos || name[0] == '.') return false;
            std::ifstream method(folder + name + ".4dm", std::ios::binary);
            return static_cast<bool>(method);
        });
        ParseOptions options;
        // Without this the first syntax error would throw and end the check of the remaining
        // files.
        options.collect = true;
        Program p = parse(text.str(), file, names, options);
        std::vector<std::pair<int, std::string>> lines;
        for (const Diagnostic& d : p.errors) lines.push_back({d.line, d.message});
        for (const Diagnostic& d : p.lacks) lines.push_back({d.line, "lacks: " + d.message});
        for (const Diagnostic& d : p.warnings) lines.push_back({d.line, "warning: " + d.message});
        // Stable, so messages on one line keep the order of the pushes above: errors, then lacks,
        // then warnings.
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& l : lines) print(file + ":" + std::to_string(l.first) + ": " + l.second);
        summary.errors += static_cast<int>(p.errors.size());
        summary.lacks += static_cast<int>(p.lacks.size());
        if (p.errors.empty()) ++summary.readable;
        // Runnable files are a subset of readable ones: no errors but two lacks counts as readable
        // only, while warnings affect neither count.
        if (p.errors.empty() && p.lacks.empty()) ++summary.runnable;
    }
    // These paths never reached the parser; each adds one file and one error, so two good files
    // and one missing path give 3 files, 2 readable, 1 error.
    for (const auto& [p, why] : unreadable) {
        print(p + ":1: " + why);
        ++summary.files;
        ++summary.errors;
    }
    print(std::to_string(summary.files) + " file(s): " + std::to_string(summary.readable) +
          " read without a syntax error, " + std::to_string(summary.runnable) +
          " of them using nothing the stand-in host lacks; " + std::to_string(summary.errors) + " syntax error(s), " +
          std::to_string(summary.lacks) + " thing(s) the host lacks");
    return summary;
}

}  // namespace harness::script
