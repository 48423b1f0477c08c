// Picture resources handed to a method: the picture variable refers to the
// resource's Handle and leaves it to its file, whatever the method does with
// the variable, up to the run's end with the file still open.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lathe/basics.h"
#include "script/testing/run_script.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

using harness::script::testing::expectFailures;
using harness::script::testing::expectOutputs;

// OPEN_FILE and two of the scripts' second file names spell this name out again inside string
// literals, so a change here must be made in the macro too, or the scripts open a file the fixture
// never wrote.
constexpr char kFileName[] = "lathe_picture_resources.rsrc";

// A resource file with the purgeable picture resource 128 (its bytes need
// not draw: the directives only carry them).
class PictureResourceDirectives : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[MAX_PATH + 1];
        DWORD n = GetTempPathA(sizeof folder, folder);
        // GetTempPathA answers 0 on failure and the size it needs when the buffer is too small, so
        // only a length in 1 to MAX_PATH means that the folder was filled in.
        ASSERT_TRUE(n > 0 && n <= MAX_PATH);
        path_ = std::string(folder, n) + kFileName;
        // A run that broke off may have left the file behind; when there is none, the failed
        // delete does no harm.
        DeleteFileA(path_.c_str());
        TbCreateResFile(path_.c_str());
        ASSERT_EQ(TbResError(), 0);
        int16_t file = TbOpenResFile(path_.c_str(), kResReadWritePermission);
        ASSERT_GT(file, 0);
        Handle h = TbNewHandle(10);
        std::memcpy(*h, "0123456789", 10);
        const uint8_t noName[1] = {0};
        // From here the Handle belongs to the resource file, so the fixture doesn't dispose of it.
        TbAddResource(h, fourCC("PICT"), 128, noName);
        TbSetResAttrs(h, kResPurgeable);
        // Closing writes the resource to disk, so each script loads it afresh through a reference
        // of its own.
        TbCloseResFile(file);
        ASSERT_EQ(TbResError(), 0);
    }
    // GoogleTest calls this even after a fatal failure in SetUp, when the file may not exist.
    void TearDown() override { DeleteFileA(path_.c_str()); }
    std::string path_;
};

#define OPEN_FILE "C_PICTURE($none)\n$f:=HOST OPEN RESOURCE FILE(Temporary folder+\"lathe_picture_resources.rsrc\")\n"

// A second look-up into $q shows that the resource outlived what was done to $p. For ID 129 the
// file is found but the picture is not, giving -192; for file 999 making it current already fails,
// giving -193, and no look-up is tried. In the case with two files, $g is current when the picture
// is fetched from $f, so the directive has to switch to $f and back.
TEST_F(PictureResourceDirectives, LeaveTheHandleToItsFile) {
    expectOutputs({
        {"left referring to it with the file open, the run ends without a leak or a misuse",
         OPEN_FILE "ALERT(String(HOST GET PICTURE RESOURCE($f;128;$p)))\nALERT(String($p#$none))", "0\nTrue"},
        {"assigning the variable gives it a Handle of its own and leaves the resource as it was",
         OPEN_FILE "ASSERT(HOST GET PICTURE RESOURCE($f;128;$p)=0)\n$p:=$none\n"
                   "ASSERT(HOST GET PICTURE RESOURCE($f;128;$q)=0)\nALERT(String($q#$none))\nALERT(String($p=$none))",
         "True\nTrue"},
        {"HOST NO HANDLE drops the reference, not the resource",
         OPEN_FILE "ASSERT(HOST GET PICTURE RESOURCE($f;128;$p)=0)\nHOST NO HANDLE($p)\n"
                   "ASSERT(HOST GET PICTURE RESOURCE($f;128;$q)=0)\nALERT(String($q#$none))",
         "True"},
        {"after the file's close the variable reads as empty and takes a new value",
         OPEN_FILE "ASSERT(HOST GET PICTURE RESOURCE($f;128;$p)=0)\nASSERT(HOST CLOSE RESOURCE FILE($f)=0)\n"
                   "ALERT(String($p=$none))\nHOST PURGE($p)\n$p:=$none",
         "True"},
        {"no such resource, no such file: the Toolbox's codes, and the variable as it was",
         OPEN_FILE "ALERT(String(HOST GET PICTURE RESOURCE($f;129;$p)))\n"
                   "ALERT(String(HOST GET PICTURE RESOURCE(999;128;$p)))\nALERT(String($p=$none))",
         "-192\n-193\nTrue"},
        {"the file current before stays current",
         OPEN_FILE
         "$g:=HOST CREATE RESOURCE FILE(Temporary folder+\"lathe_picture_resources_2.rsrc\")\n"
         "ASSERT(HOST GET PICTURE RESOURCE($f;128;$p)=0)\nALERT(String(HOST CURRENT RESOURCE FILE=$g))\n"
         "ASSERT(HOST CLOSE RESOURCE FILE($g)=0)\nDELETE DOCUMENT(Temporary folder+\"lathe_picture_resources_2.rsrc\")",
         "True"},
        {"a file opened for reading takes no picture",
         OPEN_FILE "ASSERT(HOST GET PICTURE RESOURCE($f;128;$p)=0)\n$copy:=$p\n"
                   "ALERT(String(HOST ADD PICTURE RESOURCE($f;130;$copy)))",
         "-61"},
    });
}

TEST_F(PictureResourceDirectives, RefuseWhatIsNoPictureResource) {
    expectFailures({
        {OPEN_FILE "HOST GET PICTURE RESOURCE($f;70000;$p)",
         "t.4dm:3: HOST GET PICTURE RESOURCE takes a 16-bit resource ID, got 70000"},
        {OPEN_FILE "C_BLOB($b)\nHOST GET PICTURE RESOURCE($f;128;$b)",
         "t.4dm:4: HOST GET PICTURE RESOURCE: $b is not a picture variable"},
        {OPEN_FILE "C_BLOB($b)\nHOST ADD PICTURE RESOURCE($f;128;$b)",
         "t.4dm:4: HOST ADD PICTURE RESOURCE: $b is not a picture"},
    });
}

}  // namespace
