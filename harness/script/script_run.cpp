// A method script's run from load to leak check.
#include "script/script_run.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "script/command_warnings.h"
#include "script/error.h"
#include "script/interpreter.h"
#include "script/leak_report.h"
#include "script/parser.h"
#include "script/method_files.h"
#include "script/name_suggestion.h"
#include "script/script_names.h"
#include "toolbox/clock.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

namespace harness::script {
namespace {

// Ticks the frozen clock of a test run starts at (an hour after start-up).
constexpr uint32_t kTestClockStart = 60 * 60 * 60;

// The run in progress, for runningLocation().
const std::string* runningFile = nullptr;
// Both pointers borrow objects of the running runScript call, so they are set just before the run
// and cleared before the interpreter is destroyed.
const Interpreter* runningInterpreter = nullptr;

std::string at(const std::string& file, int line, const std::string& message) {
    return file + ":" + std::to_string(line) + ": " + message;
}

}  // namespace

namespace {

// The memory manager's and the clock's test settings for the length of a
// run, put back however the run ends.
class TestSettings {
public:
    // The old scramble setting is read in the initializer, before the body overwrites it.
    explicit TestSettings(bool testRun) : scramble_(TbTestScramble()) { TbTestSetScramble(testRun ? 1 : 0); }
    ~TestSettings() {
        TbTestSetScramble(scramble_);
        TbTestSetManualClock(0, 0);  // a run may have frozen it
    }

private:
    int scramble_;
};

}  // namespace

// Loads the host, parses and runs the script, shuts the plug-in down and then checks the heap.
// Each later check acts only while result.ok still holds, so the first failure is the one
// reported. `settings` is declared before the host and so outlives it, which keeps the test
// settings in force through the final heap checks.
RunResult runScript(const std::string& file, const std::string& text, const RunOptions& options) {
    RunResult result;
    TestSettings settings(options.testRun);
    // Taken before the host exists, so that everything the run allocates counts towards the
    // difference at the end.
    int32_t liveBefore = TbTestLiveBlocks();
    uint32_t allocationsBefore = TbTestAllocationCount();
    int lastLine = 1;
    std::vector<int32_t> held;
    std::vector<CommandRun> commandRuns;  // kept past the interpreter, for the leak report
    std::vector<CommandWarnings::Undisposed> undisposed;
    {
        // This inner scope destroys the interpreter, the names and the host before the heap is
        // counted; blocks they still owned would otherwise show up as leaks.
        HostOptions hostOptions;
        hostOptions.pluginPath = options.pluginPath;
        Host host(hostOptions);
        if (options.testRun) {
            // The clock is frozen before the plug-in loads, so its start-up already sees the fixed
            // time.
            TbTestSetManualClock(1, kTestClockStart);
            host.manualClock = true;
        }
        std::string error;
        if (!host.load(&error)) {
            result.message = at(file, 1, error);
            // A failed load returns before the end-of-run checks, so the block counts in the
            // result stay 0.
            return result;
        }
        if (options.configure) options.configure(host);
        Registry registry;
        InterpreterOptions io;
        io.testRun = options.testRun;
        io.print = options.print;
        io.warn = [&file, &options](int line, const std::string& message) {
            if (options.print) options.print(at(file, line, "warning: " + message));
        };
        io.afterCommand = options.afterCommand;
        io.keepArguments = options.keepArguments;
        // If the file cannot be opened the text is simply empty, and the run goes on.
        std::ifstream declaration(host.pluginDirectory() + "Lathe.commands", std::ios::binary);
        std::stringstream declarationText;
        declarationText << declaration.rdbuf();
        CommandWarnings warnings(declarationText.str());
        io.observer = &warnings;
        Interpreter interpreter(host, registry, io);
        host.dialogs.interactive = !options.testRun;
        host.dialogs.notice = [&](const std::string& message) {
            if (options.print) options.print(at(file, interpreter.line(), "warning: " + message));
        };
        // Keeps the trailing separator: "a/b.4dm" gives "a/". Without a separator find_last_of
        // returns npos, which plus 1 wraps to 0, so the folder is empty.
        const std::string folder = file.substr(0, file.find_last_of("\\/") + 1);
        std::unique_ptr<MethodFiles> methods;
        // ScriptNames and MethodFiles need each other. The lambda captures the pointer by
        // reference and follows it only when called, so no name may be looked up as a method until
        // `methods` is filled below.
        ScriptNames names(registry, host.declarations(),
                          [&methods](const std::string& name) { return methods->exists(name); });
        methods = std::make_unique<MethodFiles>(folder, names);
        MethodFiles& methodFiles = *methods;
        methodFiles.install(host, interpreter);
        // Selector -19 reads the running process's variables by name.
        host.readVariable = [&interpreter](const std::string& name, ValueRecord& value) {
            std::string key;
            for (char ch : name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            Variable* v = interpreter.process().variables().find(key);
            if (!v) return false;
            // Only the two whole-number kinds hand over a value; the others report just their
            // kind. The bare numbers match the constants in token_numbers.cpp, such as 8 for "Is
            // integer" and 6 for "Is boolean". An unknown variable returns false, which differs
            // from kind 0.
            switch (v->kind()) {
                case VarKind::Longint:
                    value.kind = kValueLongint;
                    value.longValue = v->get().longint;
                    break;
                case VarKind::Integer:
                    value.kind = 8;
                    value.longValue = v->get().longint;
                    break;
                case VarKind::Real: value.kind = 1; break;
                case VarKind::Text: value.kind = 2; break;
                case VarKind::String: value.kind = kValueString; break;
                case VarKind::Boolean: value.kind = 6; break;
                default: value.kind = 0; break;
            }
            return true;
        };
        try {
            // Must come before parse, which resolves names through the registry that `names`
            // refers to.
            registerAll(registry);
            Program program = parse(text, file, names);
            // End-of-run failures without a line of their own are reported here. If parse throws,
            // it stays 1.
            lastLine = program.lastLine > 0 ? program.lastLine : 1;
            for (const Diagnostic& w : program.warnings)
                if (options.print) options.print(at(file, w.line, "warning: " + w.message));
            runningFile = &file;
            runningInterpreter = &interpreter;
            interpreter.run(program);
            // Reached only when run returns normally; a throw leaves ok false and a catch block
            // fills in the message.
            result.ok = true;
        } catch (ScriptError& e) {
            result.message = at(file, e.line, e.what());
        } catch (const std::exception& e) {
            // Out of memory in the interpreter itself, or a fault of ours.
            result.message = at(file, interpreter.line(), std::string("the interpreter failed: ") + e.what());
        }
        runningFile = nullptr;
        runningInterpreter = nullptr;
        host.forms.closeAll();  // as 4D closes its forms when it quits, started or not
        if (options.beforeShutDown && host.dataHandle()) options.beforeShutDown(host, interpreter.longintValues());
        if (host.dataHandle()) host.shutDown();
        // The host outlives the interpreter, and readVariable holds a reference to it, so the
        // callbacks are dropped first.
        host.methods = {};
        host.readVariable = nullptr;
        // The longints and the undisposed contexts must be collected before clearVariables, which
        // releases what the script held.
        held = interpreter.longintValues();
        undisposed = warnings.undisposedContexts();  // the script's BLOBs still hold them
        interpreter.clearVariables();
        commandRuns = interpreter.commandRuns();
        // Only the first unserved selector is named, and a script that already failed keeps its
        // own message.
        if (result.ok && !host.unservedSelectors().empty()) {
            result.ok = false;
            result.message = at(file, lastLine,
                                "the plug-in called host selector " + std::to_string(host.unservedSelectors().front()) +
                                    ", which the host does not serve");
        }
        if (result.ok && host.dialogs.pending()) {
            result.ok = false;
            result.message = at(file, lastLine,
                                std::to_string(host.dialogs.pending()) + " queued dialog answer(s) were never used");
        }
    }
    // The heap figures are recorded even when the script failed; only the message and ok depend on
    // the earlier outcome.
    int32_t damaged = TbTestCheckHeap();
    int32_t live = TbTestLiveBlocks();
    result.damagedBlocks = damaged;
    result.leakedBlocks = live - liveBefore;
    // Sorting lets unique drop repeats, so a Handle kept in two variables counts once: 5, 0, 5
    // becomes 0, 5, and the 0 is skipped below.
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    for (int32_t v : held)
        if (v != 0 && TbIsLiveHandle(static_cast<uint32_t>(v))) ++result.heldBlocks;
    // Tested for any difference, so a run that ends with fewer live blocks than it began with
    // fails too.
    if (live != liveBefore) {
        char blocks[2000];
        TbTestDescribeBlocks(allocationsBefore, blocks, sizeof blocks);
        result.leaks = blocks;
    }
    if (result.ok && damaged) {
        result.ok = false;
        result.message = at(file, lastLine,
                            "at the end: the guard bytes of " + std::to_string(damaged) + " block(s) are damaged");
    }
    if (result.ok && live != liveBefore) {
        std::vector<std::string> contexts;
        for (const auto& u : undisposed) contexts.push_back(u.message);
        LeakReport leak = describeLeaks(result.leaks, commandRuns, contexts);
        result.ok = false;
        // A line of 0 from the leak report means no command was pinned down, so the script's last
        // line is used.
        result.message = at(file, leak.line ? leak.line : lastLine, "at the end: " + leak.message);
    }
    // Reached with ok still true only if the block count balanced. With three contexts the message
    // gives the first, "and 2 more", then the other two on indented lines.
    if (result.ok && !undisposed.empty()) {
        result.ok = false;
        std::string message = "at the end: " + undisposed.front().message;
        if (undisposed.size() > 1) {
            message += "; and " + std::to_string(undisposed.size() - 1) + " more left at the end:";
            for (size_t i = 1; i < undisposed.size(); ++i) message += "\n  " + undisposed[i].message;
        }
        result.message = at(file, undisposed.front().line, message);
    }
    return result;
}

std::string runningLocation() {
    if (!runningFile || !runningInterpreter) return {};
    return *runningFile + ":" + std::to_string(runningInterpreter->line());
}

RunResult runScriptFile(const std::string& path, const RunOptions& options) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        RunResult r;
        r.message = path + ":1: cannot read the script";
        return r;
    }
    std::stringstream text;
    text << in.rdbuf();
    return runScript(path, text.str(), options);
}

}  // namespace harness::script
