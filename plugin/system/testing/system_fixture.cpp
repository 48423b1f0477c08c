// The shared fixture of the operating-system command tests.
#include "testing/system_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "toolbox/resources.h"

namespace lathe::testing {

// Sharing reads, writes and deletion lets a test look at a file that a child still holds open,
// provided the child's own sharing mode permits it. An empty file and one that cannot be opened
// give the same answer.
std::string readFile(const std::string& path) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string s;
    char buffer[65536];
    DWORD n;
    while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0) s.append(buffer, n);
    CloseHandle(f);
    return s;
}

void writeFile(const std::string& path, const std::string& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    // With no bytes to write, CREATE_ALWAYS has already left an empty file.
    if (!bytes.empty()) WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(f);
}

bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    // The pattern is appended directly, so the folder must end with a backslash. Names of
    // subfolders are listed as well.
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = data.cFileName;
        // removeFolder descends into each folder listed here; these two entries would lead it back
        // into the same folder or up into its parent.
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

bool waitForFile(const std::string& path, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // An empty file counts as not yet there. The first bytes end the wait, so the writer may
        // still be adding more.
        if (!readFile(path).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void setEnvironment(const char* name, const char* value) {
    // _putenv keeps the C runtime's copy and the process environment alike.
    std::string assignment = std::string(name) + "=" + (value ? value : "");
    // "NAME=" with nothing after it removes the variable, so an empty value has the same effect as
    // null.
    _putenv(assignment.c_str());
}

std::string childProgram() { return harness::programDirectory() + "test_child.exe"; }

constexpr FourCC kMapC = 0x4D617043;  // "MapC"

ResourceFile::ResourceFile(const std::string& path, const std::vector<std::pair<int16_t, std::string>>& maps) {
    TbCreateResFile(path.c_str());
    file_ = TbOpenResFile(path.c_str(), kResReadWritePermission);
    // A failed expectation marks the test as failed but does not stop the constructor.
    EXPECT_GT(file_, 0) << "resource file " << path;
    for (const auto& m : maps) {
        Handle h = nullptr;
        TbPtrToHandle(m.second.data(), &h, static_cast<int32_t>(m.second.size()));
        TbAddResource(h, kMapC, m.first, nullptr);
        EXPECT_EQ(TbResError(), 0) << "adding MapC " << m.first;
    }
}

ResourceFile::~ResourceFile() {
    // After a failed open there is no file of this object's to close.
    if (file_ > 0) TbCloseResFile(file_);
}

namespace {

// Answers a copy, because a later _putenv may invalidate the pointer from getenv. An unset
// variable reads as "", which setEnvironment turns back into an unset one on restoring.
std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

void removeFolder(const std::string& folder) {
    for (const std::string& name : filesIn(folder)) {
        std::string path = folder + name;
        if (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) removeFolder(path + "\\");
        else
            // A finished child's handles may close a moment after it ends.
            for (int i = 0; i < 100 && !DeleteFileA(path.c_str()); ++i) Sleep(10);
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

void SystemTest::SetUp() {
    char base[MAX_PATH];
    // Asked before TMP is redirected below; otherwise the test's folder would be placed inside a
    // temporary folder of its own.
    GetTempPathA(sizeof base, base);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test and process ID together keep tests, and test programs running side by side, out
    // of each other's files.
    folder = std::string(base) + "lathe-" + info->test_suite_name() + "-" + info->name() + "-" +
             std::to_string(GetCurrentProcessId()) + "\\";
    // Clears what an earlier run under the same name may have left, so that the test starts with
    // empty folders.
    removeFolder(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    temporary = folder + "temporary\\";
    CreateDirectoryA(temporary.c_str(), nullptr);
    savedTmp_ = environment("TMP");
    savedTemp_ = environment("TEMP");
    setEnvironment("TMP", temporary.c_str());
    setEnvironment("TEMP", temporary.c_str());
    // Comes after the redirection, so that whatever the base fixture starts already finds the
    // test's temporary folder in the environment.
    harness::PluginTest::SetUp();
}

void SystemTest::TearDown() {
    harness::PluginTest::TearDown();
    host.reset();  // unloads the plug-in, which may have been loaded from the test's folder
    setEnvironment("TMP", savedTmp_.c_str());
    setEnvironment("TEMP", savedTemp_.c_str());
    // Comes last: Windows does not delete a library that is still loaded, so the host has to be
    // gone first.
    removeFolder(folder);
}

int32_t SystemTest::runCommand(TextParam* command, int32_t services, TextParam* input, TextParam* output,
                               TextParam* errors, int32_t noWait) {
    return callNamed("RunCommand", {command, &services, input, output, errors, &noWait});
}

}  // namespace lathe::testing
