// The lathe-run program as ctest and users run it: its exit codes, its
// FILE:LINE message on a failure, and one line per ALERT.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "pe/pe_image.h"
#include "script/testing/run_script.h"
#include "stand_in/stand_in_host.h"
#include "test_support/child_process.h"
#include "toolbox_binding.h"

namespace {

struct Outcome {
    DWORD exitCode = 99;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs lathe-run.exe (the one in `folder`, beside the tests by default) with
// `arguments` on a script holding `text`.
Outcome runLathe(const std::string& arguments, const std::string& text, std::string* scriptPath,
                 const std::string& folder = harness::programDirectory()) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string base = std::string(temp) + "lathe_run_test";
    *scriptPath = base + ".4dm";
    std::ofstream(*scriptPath, std::ios::binary) << text;
    std::string command = "\"" + folder + "lathe-run.exe\" " + arguments + " \"" + *scriptPath + "\"";
    Outcome o;
    o.exitCode = toolbox::testing::runChild(command, base + ".out", base + ".err", 60000).exitCode;
    o.out = slurp(base + ".out");
    o.err = slurp(base + ".err");
    DeleteFileA((base + ".out").c_str());
    DeleteFileA((base + ".err").c_str());
    DeleteFileA(scriptPath->c_str());
    return o;
}

TEST(LatheRun, ExitsZeroAtTheEndAndPrintsEachAlert) {
    std::string path;
    Outcome o = runLathe("--test", "ALERT(\"one\")\nALERT(\"two\")\n", &path);
    EXPECT_EQ(o.exitCode, 0u) << o.err;
    EXPECT_EQ(o.out, "one\ntwo\n");
    EXPECT_EQ(o.err, "");
}

TEST(LatheRun, ExitsOneWithFileAndLineOnAFailedAssert) {
    std::string path;
    Outcome o = runLathe("--test", "ALERT(\"before\")\nASSERT(1=2;\"no\")\nALERT(\"after\")\n", &path);
    EXPECT_EQ(o.exitCode, 1u);
    EXPECT_EQ(o.out, "before\n");
    EXPECT_EQ(o.err, path + ":2: ASSERT failed: no\n");
}

// A fault ends the run with exit code 3 and one line that names the fault,
// the module and offset where it happened, the command and the script line;
// the output printed before it stays.
TEST(LatheRun, ReportsACrashWithTheFaultTheModuleTheCommandAndTheLine) {
    struct Case {
        const char* script;  // run after a first line that prints "before"
        const char* report;  // a regular expression; PATH stands for the script
    } cases[] = {
        {"$x:=EchoCrash(16)",
         "the plug-in crashed: access violation reading 0x00000010 in Lathe\\.4DX\\+0x[0-9A-F]+ during EchoCrash at PATH:2"},
        {"$x:=EchoOverflow(0)",
         "the plug-in crashed: stack overflow in Lathe\\.4DX\\+0x[0-9A-F]+ during EchoOverflow at PATH:2"},
        // The Toolbox hands the copy to the C runtime: the fault is there,
        // charged to the nearest caller of ours on the stack.
        {"$x:=EchoToolboxCrash(16)",
         "the (plug-in|Toolbox) crashed: access violation reading 0x00000010 in msvcrt\\.dll\\+0x[0-9A-F]+ "
         "called from (Lathe\\.4DX|toolbox\\.dll)\\+0x[0-9A-F]+ during EchoToolboxCrash at PATH:2"},
        // The host's own code, given a bad block by the plug-in.
        {"$x:=EchoHostCrash",
         "lathe-run crashed: access violation reading 0x000000[0-9A-F]{2} in lathe-run\\.exe\\+0x[0-9A-F]+ during EchoHostCrash at PATH:2"},
        // Not a command: an event the host sends an area.
        {"$w:=HOST OPEN FORM(\"f\";320;200;11;area)\n$n:=HOST AREA EVENT($w;98;32)",
         "the plug-in crashed: access violation reading 0x00000020 in Lathe\\.4DX\\+0x[0-9A-F]+ during an event of the area "
         "procedure 11 at PATH:3"},
    };
    SetEnvironmentVariableA("LATHE_PLUGIN", harness::script::testing::echoPlugin().c_str());
    for (const Case& c : cases) {
        std::string path;
        Outcome o = runLathe("--test", std::string("ALERT(\"before\")\n") + c.script + "\n", &path);
        std::string escaped = std::regex_replace(path, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)");
        std::string expected = std::regex_replace(c.report, std::regex("PATH"), escaped) + "\n";
        EXPECT_EQ(o.exitCode, 3u) << c.script << ": " << o.err;
        EXPECT_EQ(o.out, "before\n") << c.script;
        EXPECT_TRUE(std::regex_match(o.err, std::regex(expected))) << c.script << ": " << o.err;
    }
    SetEnvironmentVariableA("LATHE_PLUGIN", nullptr);
}

TEST(LatheRun, RunsInteractivelyWithoutTest) {
    std::string path;
    Outcome o = runLathe("", "ALERT(\"interactive\")\n", &path);
    EXPECT_EQ(o.exitCode, 0u) << o.err;
    EXPECT_EQ(o.out, "interactive\n");
}

TEST(LatheRun, ExitsOneForAScriptItCannotRead) {
    std::string path;
    Outcome o = runLathe("--test C:\\no\\such.4dm", "", &path);
    EXPECT_EQ(o.exitCode, 2u) << "two scripts named: a usage error";
    o = runLathe("--test", "", &path);
    EXPECT_EQ(o.exitCode, 0u) << "an empty script runs to its end";
}

TEST(LatheRun, HelpPrintsTheUsageAndUnknownOptionsAreUsageErrors) {
    std::string path;
    Outcome o = runLathe("--help", "ASSERT(False)\n", &path);
    EXPECT_EQ(o.exitCode, 0u) << "--help runs nothing";
    EXPECT_EQ(o.out.rfind("usage: lathe-run [--test] FILE.4dm\n", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("--test"), std::string::npos);
    o = runLathe("--tset", "", &path);
    EXPECT_EQ(o.exitCode, 2u) << "a mistyped option is no script name";
    EXPECT_EQ(o.err.rfind("lathe-run: unknown option --tset\n", 0), 0u) << o.err;
}

// Beside a Toolbox library that lacks one ordinal the plug-in imports (the
// stand-in built without it), the host refuses the load and names the
// ordinal; Wine's loader alone would bind it to a stub that faults when called.
TEST(LatheRun, RefusesAPlugInWhoseToolboxLacksAnOrdinal) {
    std::string folder = harness::programDirectory() + "lacking-one\\";
    std::string plugin = harness::programDirectory() + "Lathe\\Lathe.4DX";
    auto importsLacking = [](const std::string& module) {
        harness::PeTables tables;
        std::string error;
        EXPECT_TRUE(harness::readPeTables(module, &tables, &error)) << module << ": " << error;
        for (const harness::PeImport& i : tables.imports)
            if (i.byOrdinal && i.ordinal == TOOLBOX_BINDING_LACKING_ORDINAL) return true;
        return false;
    };
    ASSERT_TRUE(importsLacking(plugin)) << "the plug-in must import " TOOLBOX_BINDING_LACKING " for this test";
    ASSERT_FALSE(importsLacking(folder + "lathe-run.exe"))
        << "lathe-run itself must not import " TOOLBOX_BINDING_LACKING;

    SetEnvironmentVariableA("LATHE_PLUGIN", plugin.c_str());
    std::string path;
    Outcome o = runLathe("--test", "ALERT(\"never\")\n", &path, folder);
    SetEnvironmentVariableA("LATHE_PLUGIN", nullptr);
    EXPECT_EQ(o.exitCode, 1u);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, path + ":1: " + plugin +
                         ": cannot load the plug-in: it needs " TOOLBOX_BINDING_LIBRARY " ordinal " +
                         std::to_string(TOOLBOX_BINDING_LACKING_ORDINAL) +
                         ", which " TOOLBOX_BINDING_LIBRARY " does not export\n");
}

}  // namespace
