#include "script/testing/run_script.h"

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
    options.print = [&](const std::string& line) { outcome.lines.push_back(line); };
    RunResult r = runScript("t.4dm", text, options);
    outcome.ok = r.ok;
    outcome.message = r.message;
    return outcome;
}

std::string echoPlugin() { return programDirectory() + "echo\\Lathe.4DX"; }

}  // namespace harness::script::testing
