// The interpreter's extension points. A feature adds its built-ins (4D's own
// commands) and its HOST directives (actions on the stand-in host) in a file
// of its own, harness/script/directives_<feature>.cpp or builtins_<...>.cpp,
// with a function `void registerXxx(Registry&)` named once in
// registrations.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <string>

#include "script/value.h"
#include "script/variable.h"

namespace harness {
class Host;
}

namespace harness::script {

struct Expr;
class Interpreter;
class Process;

// The arguments of one call, as written: each can be evaluated, or taken as a
// reference to a variable (an output argument).
class Arguments {
public:
    Arguments(Interpreter& interpreter, const std::string& callee, const std::vector<std::unique_ptr<Expr>>& args);

    size_t size() const { return args_.size(); }
    // Fails unless there are min ... max arguments.
    void expectCount(size_t min, size_t max) const;
    void expectCount(size_t n) const { expectCount(n, n); }

    Value value(size_t i);  // evaluates argument i (once)
    int32_t longint(size_t i);
    double real(size_t i);
    bool boolean(size_t i);
    std::string text(size_t i);
    std::string source(size_t i) const;  // as written

    bool isVariable(size_t i) const;
    // The variable named by argument i; fails when it is not a variable or is
    // not defined yet.
    Variable& variable(size_t i);
    // The same, creating it with `kind` (and string width) when it is not
    // defined yet, as an output argument does.
    Variable& variable(size_t i, VarKind kind, int width = 255);
    // Argument i as something to store into: a variable, an element or Document.
    void assign(size_t i, const Value& v);

    const std::string& callee() const { return callee_; }
    const Expr& expr(size_t i) const { return *args_[i]; }

private:
    Interpreter& interpreter_;
    const std::string& callee_;
    const std::vector<std::unique_ptr<Expr>>& args_;
    std::map<size_t, Value> values_;
};

// What a built-in or directive sees of the running script.
class Context {
public:
    explicit Context(Interpreter& interpreter) : interpreter_(interpreter) {}
    Host& host();
    Interpreter& interpreter() { return interpreter_; }
    Process& process();                       // the 4D process the script runs in
    bool testRun() const;                     // lathe-run --test
    int line() const;                         // the statement running
    void print(const std::string& hostText);  // one line of output
    // Starts the plug-in up unless the script has started it already (or shut it down).
    void ensureStarted();
    bool startedUp() const;  // a start-up has happened, explicit or automatic
    void noteStartUp();

private:
    Interpreter& interpreter_;
};

using Function = std::function<Value(Context&, Arguments&)>;

class Registry {
public:
    // 4D's own commands, by their 4D names (case does not matter; names may hold spaces).
    void builtin(const std::string& name, Function f);
    // Actions on the stand-in host; names start with "HOST ".
    void directive(const std::string& name, Function f);

    const Function* findBuiltin(const std::string& lowerName) const;
    const Function* findDirective(const std::string& lowerName) const;
    bool hasSpacedName(const std::string& lowerName) const;
    size_t longestSpacedName() const { return longest_; }
    // Every built-in and directive, as registered (for suggestions).
    const std::vector<std::string>& names() const { return names_; }

private:
    void note(const std::string& lowerName);
    std::map<std::string, Function> builtins_, directives_;
    std::vector<std::string> names_;
    size_t longest_ = 1;
};

// Every feature's built-ins and directives.
void registerAll(Registry& registry);

}  // namespace harness::script
