// Runs a parsed method script in a stand-in host: statements, variables, and
// calls of built-ins, HOST directives and plug-in commands.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/ast.h"
#include "script/command_observer.h"
#include "script/command_runs.h"
#include "script/error.h"
#include "script/process.h"
#include "script/registry.h"
#include "stand_in/stand_in_host.h"

namespace harness::script {

// One plug-in command call as the script made it, for observers such as the
// fail sweeps.
struct CommandCall {
    std::string name;
    int line = 0;
    bool answersCode = false;  // declared with a longint or integer result
    int32_t answer = 0;        // the result slot as the command left it
    // With InterpreterOptions::keepArguments: each argument's variable, as
    // the command left it (null for an argument passed as a value; valid only
    // while afterCommand runs), and its contents before the call.
    std::vector<const Variable*> variables;
    std::vector<std::string> before;
};

struct InterpreterOptions {
    bool testRun = false;                                  // lathe-run --test
    std::function<void(const std::string&)> print;         // one line of output (UTF-8)
    std::function<void(const CommandCall&)> afterCommand;  // after each plug-in command
    bool keepArguments = false;  // CommandCall::variables and before (a copy of every argument)
    // A warning about a line that runs on (UTF-8), such as a value cut to
    // fit a command's argument.
    std::function<void(int line, const std::string&)> warn;
    CommandObserver* observer = nullptr;  // told of every plug-in command call; its warnings go to warn
};

class Interpreter {
public:
    Interpreter(Host& host, const Registry& registry, InterpreterOptions options);
    ~Interpreter();

    // Throws ScriptError with the failing line.
    void run(const Program& program);

    // What built-ins and directives use through their Context.
    Host& host() { return host_; }
    // The process the host runs now (an area event runs in its form's process).
    Process& process();
    // Further 4D processes, numbered from 2 on, and which one runs; each has
    // its own process variables.
    Process& newProcess();
    Process* findProcess(int number);
    void switchTo(Process& p) { host_.processes.current = p.number(); }

    // Runs a project method with its parameters as $1, $2, ... (or the names
    // its #DECLARE gives them) in a frame of its own; answers $0 (or its
    // declared result). Throws ScriptError, as "in method NAME, line L: ...".
    Value callMethod(const std::string& name, const Program& method, const std::vector<Value>& parameters);
    // The same for the host, which calls it from inside a plug-in command: a
    // failure is not thrown through the plug-in but kept and raised once the
    // command or directive that led to it returns.
    void runMethod(const std::string& name, const Program& method, const std::vector<Value>& parameters);
    // Where the project methods a script calls by name come from.
    void setMethodSource(std::function<const Program*(const std::string& name)> find) { findMethod_ = std::move(find); }
    // The parameters the running method was given (Count parameters).
    int32_t parameterCount() const { return parameterCount_; }
    // How deep project methods may call each other: past it the run stops
    // with "methods nested more than N deep at FILE:LINE".
    static constexpr int kMaxMethodDepth = 256;
    // Keeps a failure found inside a plug-in command, raised as above.
    void raiseLater(const ScriptError& e) {
        if (!pendingError_) pendingError_ = std::make_unique<ScriptError>(e);
    }
    bool testRun() const { return options_.testRun; }
    int line() const { return line_; }
    // The values every longint variable and longint array element holds now:
    // where a method keeps the objects the plug-in hands it.
    std::vector<int32_t> longintValues() const;
    void print(const std::string& hostText);
    void warn(const std::string& message) {
        if (options_.warn) options_.warn(line_, message);
    }
    void ensureStarted();
    bool startedUp() const { return startedUp_; }
    void noteStartUp() { startedUp_ = true; }

    Value evaluate(const Expr& e);
    // The file of the method that runs now (empty before the run starts).
    const std::string& runningFile() const;
    // The variable a variable expression (a name, <>name, ${n}, pointer->,
    // or a row of a two-dimensional array) stands for; null when not defined.
    Variable* lookup(const Expr& variable);
    // A pointer to what a reference names (->reference).
    Value pointerTo(const Expr& reference);
    // Declares a variable: kept when it already has this kind, replaced otherwise.
    Variable& define(const Expr& variable, VarKind kind, int width = 255);
    // Declares ${n}: the parameters from n on take that kind, as 4D's
    // C_LONGINT(${2}) and var ${2} : Integer declare them.
    void defineParameters(const Expr& parameter, VarKind kind);
    // Declares an array: resized when it already has this kind and width, replaced otherwise.
    Variable& defineArray(const Expr& variable, ArrayKind kind, int32_t count, int width = 255);
    // Declares a two-dimensional array of `rows` rows of `count` elements.
    Variable& defineArray2D(const Expr& variable, ArrayKind kind, int32_t rows, int32_t count, int width = 255);
    // Stores into a variable (creating it with the value's type), an element or Document.
    void store(const Expr& reference, const Value& v);

    // Disposes of every variable's Handles (the end of the run).
    void clearVariables();
    // The plug-in commands run so far that may have made a block still live.
    const std::vector<CommandRun>& commandRuns() const { return commandRuns_.runs(); }

private:
    enum class Flow { Normal, Break, Continue, Return };
    Flow execute(const std::vector<Stmt>& statements);
    Flow executeOne(const Stmt& s);
    void declare(const Stmt& s);
    Value evaluateChain(const Expr& e);
    Variable& pointee(const Value& pointer, const Expr& where);
    Flow executeFor(const Stmt& s);
    bool condition(const Expr& e, const char* what);
    Value call(const Expr& call);
    Value callByName(const Expr& call);
    Value callCommand(const Expr& call, const Declaration& d);
    void warnOfConversion(const Expr& e, const Value& given, const Value& passed, const std::string& which,
                          const char* kind);
    Scope& scopeOf(const Expr& variable);
    int32_t index(const Expr& element);

    Host& host_;
    const Registry& registry_;
    InterpreterOptions options_;
    std::vector<std::unique_ptr<Process>> processes_;
    Scope locals_;        // the running method's local variables
    Scope interprocess_;  // <>name, shared by every process
    int32_t parameterCount_ = 0;
    int methodDepth_ = 0;
    const Program* running_ = nullptr;  // the method (or script) that runs now
    Value returned_;                    // what return gave, until the method ends
    // The longints of method frames a failure ended: objects the method held
    // there are the method's, as those it holds in variables still alive.
    std::vector<int32_t> failedFrameLongints_;
    std::function<const Program*(const std::string&)> findMethod_;
    std::unique_ptr<ScriptError> pendingError_;  // from a method the host ran
    int line_ = 0;
    bool startedUp_ = false;
    CommandRuns commandRuns_;
};

// Binary and unary operators on values (32-bit longint arithmetic).
Value applyBinary(Tok op, const Value& a, const Value& b);
Value negate(const Value& v);

}  // namespace harness::script
