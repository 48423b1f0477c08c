// What the tests of the operating-system commands share: a started plug-in
// whose temporary items folder and scratch files live in a folder of the
// test's own, file helpers and the tests' child program.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "lathe/command_params.h"
#include "testing/plugin_fixture.h"
#include "testing/text_argument.h"

namespace lathe::testing {

// Whole-file helpers; readFile answers "" for a missing file.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// Names of the files in a folder, sorted.
std::vector<std::string> filesIn(const std::string& folder);
// Polls for a file to appear with content, up to `seconds`.
bool waitForFile(const std::string& path, double seconds = 20);
// Sets or (value null) removes an environment variable of this process, which
// the children inherit.
void setEnvironment(const char* name, const char* value);
// The tests' child program (see harness/testing/test_child.cpp).
std::string childProgram();

// A resource file of "MapC" character maps (ID, 128 bytes), open on top of
// the resource chain for its lifetime.
class ResourceFile {
public:
    ResourceFile(const std::string& path, const std::vector<std::pair<int16_t, std::string>>& maps);
    ~ResourceFile();
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

private:
    int16_t file_ = -1;
};

class SystemTest : public harness::PluginTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // RunCommand with its six arguments, any of which may be missing.
    int32_t runCommand(TextParam* command, int32_t services, TextParam* input, TextParam* output, TextParam* errors,
                       int32_t noWait = 0);

    std::string folder;     // the test's own folder, with a trailing backslash
    std::string temporary;  // the temporary items folder the plug-in sees, with a trailing backslash

private:
    std::string savedTmp_, savedTemp_;
};

}  // namespace lathe::testing
