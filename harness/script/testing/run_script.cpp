/*
 * Runs script text through runScript with test settings and collects what it prints; the table
 * checks put each case through runText and use EXPECT macros, so one failed case does not stop the
 * rest.
 */
#include "script/testing/run_script.h"

#include <gtest/gtest.h>

namespace harness::script::testing {

std::string ScriptOutcome::output() const {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

ScriptOutcome runText(const std::string& text, const std::string& plugin) {
    ScriptOutcome outcome;
    RunOptions options;
    options.testRun = true;
    options.pluginPath = plugin;
    // The callback writes into the local outcome by reference, which is sound because runScript is
    // done with it before outcome is returned.
    options.print = [&](const std::string& line) { outcome.lines.push_back(line); };
    RunResult r = runScript("t.4dm", text, options);
    outcome.ok = r.ok;
    outcome.message = r.message;
    return outcome;
}

void expectOutputs(const std::vector<OutputCase>& cases, const std::string& plugin) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = runText(c.script, plugin);
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.output(), c.output);
    }
}

void expectFailures(const std::vector<FailureCase>& cases, const std::string& plugin) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto r = runText(c.script, plugin);
        EXPECT_FALSE(r.ok);
        // Without a line break find gives npos, and the whole message is compared.
        EXPECT_EQ(r.message.substr(0, r.message.find('\n')), c.message);
    }
}

std::string echoPlugin() { return programDirectory() + "echo\\Lathe.4DX"; }

}  // namespace harness::script::testing
