// The fail sweeps judge what each run left: a leak, a command that answered
// 0 after its allocation or file call failed while the script then went
// wrong, and not a failed ASSERT after an error was answered. The echo
// plug-in's careless commands give them something to find.
#include "script/fail_sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/testing/run_script.h"
#include "test_support/temp_folder.h"

namespace {

using namespace harness::script;

struct Swept {
    SweepResult result;
    std::vector<std::string> lines;
};

Swept sweep(toolbox::testing::TempFolder& folder, const std::string& text, SweepKind kind,
            const std::string& plugin = harness::script::testing::echoPlugin(), uint32_t maxRuns = 0) {
    std::string path = folder / "swept.4dm";
    toolbox::testing::TempFolder::writeFile(path, text);
    SweepOptions options;
    options.kind = kind;
    options.maxRuns = maxRuns;
    options.run.pluginPath = plugin;
    Swept s;
    options.report = [&s](const std::string& line) { s.lines.push_back(line); };
    s.result = runFailSweep(path, options);
    return s;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(FailSweep, FindsLeaksAndFailuresReportedAsSuccess) {
    toolbox::testing::TempFolder folder;
    const struct {
        const char* name;
        const char* script;
        uint32_t points, failures;
        const char* finding;
    } cases[] = {
        // Point 1 answers -108 and the ASSERT stops the script, as it should.
        {"a leak when the second block cannot be had", "ASSERT(EchoCareless=0)\n", 2, 1,
         "allocation 2, EchoCareless at "},
        {"0 answered and the BLOB missing",
         "C_BLOB($b)\nASSERT(EchoMakeBlob($b)=0)\nASSERT(BLOB size($b)=8;\"made\")\n", 1, 1,
         "it answered 0 after the failure, and the script then stopped: "},
        // No result: its arguments must be whole or as they were.
        {"half the outputs set", "C_LONGINT($a;$b)\nEchoHalfDone($a;$b)\n", 1, 1, "allocation 1, EchoHalfDone at "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Swept s = sweep(folder, c.script, SweepKind::Allocation);
        EXPECT_EQ(s.result.points, c.points);
        EXPECT_EQ(s.result.failures, c.failures) << joined(s.lines);
        EXPECT_NE(joined(s.lines).find(c.finding), std::string::npos) << joined(s.lines);
    }
}

TEST(FailSweep, AFailedFileWriteAnsweredAsSuccessIsFound) {
    toolbox::testing::TempFolder folder;
    std::string script = "C_BLOB($b)\nC_TEXT($path)\n$path:=\"" + folder / "written.txt" +
                         "\"\nASSERT(EchoWriteFile($path)=0)\nDOCUMENT TO BLOB($path;$b)\nASSERT(BLOB size($b)=1)\n";
    std::string escaped;
    for (char ch : script) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    Swept s = sweep(folder, escaped, SweepKind::InputOutput);
    // A failed open goes unseen: the file of the counting run is still there.
    EXPECT_EQ(s.result.points, 3u) << "the open, the write and the close";
    EXPECT_EQ(s.result.failures, 1u) << joined(s.lines);
    EXPECT_NE(joined(s.lines).find("input/output call 2, EchoWriteFile at "), std::string::npos) << joined(s.lines);
}

TEST(FailSweep, ADocumentWrittenAndReadBackSweepsClean) {
    // Lathe's own commands answer their errors: a document written with
    // conversion and read back survives every allocation and file failure.
    toolbox::testing::TempFolder folder;
    const char* script =
        "C_LONGINT($doc)\nC_TEXT($path)\n$path:=Temporary folder+\"lathe sweep test.txt\"\n"
        "ARRAY STRING(20;$line;2)\n$line{1}:=\"caf\xC3\xA9\"\n$line{2}:=\"two\"\n"
        "ASSERT(DocumentCreate($doc;\"\";256+128;$path)=0)\nASSERT(DocumentWriteLine($doc;$line)=0)\n"
        "ASSERT(DocumentClose($doc)=0)\nASSERT(DocumentOpen($doc;\"\";256+128;$path)=0)\nARRAY STRING(20;$read;0)\n"
        "ASSERT(DocumentReadLine($doc;$read)=0)\nASSERT($read{1}=\"caf\xC3\xA9\")\nASSERT(DocumentClose($doc)=0)\n"
        "DELETE DOCUMENT($path)\n";
    for (SweepKind kind : {SweepKind::Allocation, SweepKind::InputOutput, SweepKind::SilentInputOutput}) {
        Swept s = sweep(folder, script, kind, "");
        EXPECT_GT(s.result.points, 0u);
        EXPECT_EQ(s.result.failures, 0u) << joined(s.lines);
    }
}

TEST(FailSweep, CountsThePointsOfAreaEventsAndTheProgressCallback) {
    // The entries the host makes that no command makes: a form's area events
    // and the progress callback of a host operation; Lathe survives each.
    toolbox::testing::TempFolder folder;
    const std::string base = "ASSERT(ProgressHookHost(1)=0)\n";
    Swept alone = sweep(folder, base, SweepKind::Allocation, "");
    Swept form = sweep(
        folder, base + "C_LONGINT(area)\n$w:=HOST OPEN FORM(\"P\";320;200;33;area)\nHOST IDLE\nHOST CLOSE FORM($w)\n",
        SweepKind::Allocation, "");
    Swept operation = sweep(folder,
                            base +
                                "$op:=HOST BEGIN OPERATION(\"Sorting\";100;0)\n$s:=HOST STEP OPERATION($op;50;100)\n"
                                "HOST END OPERATION($op)\n",
                            SweepKind::Allocation, "");
    EXPECT_GT(form.result.points, alone.result.points) << "the creation's block, buttons and drawing";
    EXPECT_GT(operation.result.points, alone.result.points) << "the operation's record and window";
    for (const Swept* s : {&alone, &form, &operation}) EXPECT_EQ(s->result.failures, 0u) << joined(s->lines);
}

TEST(FailSweep, ASampleKeepsTheFirstAndLastPoints) {
    toolbox::testing::TempFolder folder;
    std::string script;
    for (int i = 0; i < 30; ++i) script += "ASSERT(EchoCareless=0)\n";
    Swept s = sweep(folder, script, SweepKind::Allocation, harness::script::testing::echoPlugin(), 5);
    EXPECT_EQ(s.result.points, 60u);
    EXPECT_EQ(s.result.runs, 6u) << "the run that counts, then five points";
    EXPECT_NE(joined(s.lines).find("sampled 5 of 60 allocation points (seed 1)"), std::string::npos) << joined(s.lines);
    EXPECT_NE(joined(s.lines).find("allocation 60, "), std::string::npos) << "the last point is swept";
}

}  // namespace
