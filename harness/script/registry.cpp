// The registries of built-ins and directives, and what their functions see:
// the call's arguments and the running script.
#include "script/registry.h"

#include <cctype>

#include "script/error.h"
#include "script/interpreter.h"

namespace harness::script {
namespace {

// Stores built-ins and directives under lower-case keys and gives their functions a view of one
// call. Arguments evaluates an expression on first demand and keeps the value, checks its type,
// and reaches variables through the interpreter; Context forwards to that same interpreter. The
// find functions expect a key already in lower case. A function should call expectCount before it
// asks for an argument, since the indexes are not checked later.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void Registry::note(const std::string& key) {
    size_t words = 1;
    // Words are counted by their spaces: a name with two spaces counts as three words, and
    // longest_ keeps the highest count.
    for (char c : key) words += c == ' ';
    if (words > longest_) longest_ = words;
}

void Registry::builtin(const std::string& name, Function f) {
    std::string key = lower(name);
    // Tested before anything is stored, so a refused name leaves names_, longest_ and the map as
    // they were.
    if (builtins_.count(key)) fail("internal: the built-in '" + name + "' is registered twice");
    note(key);
    names_.push_back(name);
    builtins_[key] = std::move(f);
}

void Registry::directive(const std::string& name, Function f) {
    std::string key = lower(name);
    // A search from position 0 backwards can match only at the start; the key is in lower case, so
    // HOST passes in any casing.
    if (key.rfind("host ", 0) != 0) fail("internal: directive '" + name + "' must start with HOST");
    if (directives_.count(key)) fail("internal: the directive '" + name + "' is registered twice");
    note(key);
    names_.push_back(name);
    directives_[key] = std::move(f);
}

const Function* Registry::findBuiltin(const std::string& key) const {
    auto it = builtins_.find(key);
    return it == builtins_.end() ? nullptr : &it->second;
}

const Function* Registry::findDirective(const std::string& key) const {
    auto it = directives_.find(key);
    return it == directives_.end() ? nullptr : &it->second;
}

bool Registry::hasSpacedName(const std::string& key) const {
    return key.find(' ') != std::string::npos && (builtins_.count(key) || directives_.count(key));
}

// Keeps references to callee and args, so both must outlive this object.
Arguments::Arguments(Interpreter& interpreter, const std::string& callee,
                     const std::vector<std::unique_ptr<Expr>>& args)
    : interpreter_(interpreter), callee_(callee), args_(args) {}

void Arguments::expectCount(size_t min, size_t max) const {
    if (args_.size() >= min && args_.size() <= max) return;
    std::string want = min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
    fail(callee_ + " takes " + want + " argument(s), got " + std::to_string(args_.size()));
}

std::string Arguments::source(size_t i) const { return args_[i]->source(); }

Value Arguments::value(size_t i) {
    auto it = values_.find(i);
    if (it != values_.end()) return it->second;
    // Runs once per argument, so side effects are not repeated when a function asks again, say
    // with text(0) after value(0).
    Value v = interpreter_.evaluate(*args_[i]);
    values_[i] = v;
    return v;
}

int32_t Arguments::longint(size_t i) {
    Value v = value(i);
    int32_t n;
    if (v.type == Type::Longint) return v.longint;
    // A real is taken only when realToLongint accepts it, and n is read only after that success.
    if (v.type == Type::Real && realToLongint(v.real, &n)) return n;
    fail("argument " + std::to_string(i + 1) + " of " + callee_ + " must be a longint, got '" + source(i) + "'");
}

double Arguments::real(size_t i) {
    Value v = value(i);
    if (!v.isNumber())
        fail("argument " + std::to_string(i + 1) + " of " + callee_ + " must be a number, got '" + source(i) + "'");
    return v.number();
}

bool Arguments::boolean(size_t i) {
    Value v = value(i);
    if (v.type != Type::Boolean)
        fail("argument " + std::to_string(i + 1) + " of " + callee_ + " must be a boolean, got '" + source(i) + "'");
    return v.boolean;
}

std::string Arguments::text(size_t i) {
    Value v = value(i);
    if (v.type != Type::Text)
        fail("argument " + std::to_string(i + 1) + " of " + callee_ + " must be a text, got '" + source(i) + "'");
    return v.bytes;
}

bool Arguments::isVariable(size_t i) const { return args_[i]->isVariable(); }

// When lookup finds nothing for an element, control falls through to the tests for a plain
// variable.
Variable& Arguments::variable(size_t i) {
    // A row of a two-dimensional array is an array variable too.
    if (args_[i]->kind == Expr::Element)
        if (Variable* row = interpreter_.lookup(*args_[i])) return *row;
    if (!isVariable(i))
        fail("argument " + std::to_string(i + 1) + " of " + callee_ + " must be a variable, got '" + source(i) + "'");
    Variable* v = interpreter_.lookup(*args_[i]);
    if (!v) fail("variable " + args_[i]->name + " is not defined");
    return *v;
}

Variable& Arguments::variable(size_t i, VarKind kind, int width) {
    if (!isVariable(i))
        fail("argument " + std::to_string(i + 1) + " of " + callee_ + " must be a variable, got '" + source(i) + "'");
    Variable* v = interpreter_.lookup(*args_[i]);
    // An existing variable comes back whatever its kind; kind and width serve only a new one, so a
    // caller that depends on the type must test it.
    if (v) return *v;
    return interpreter_.define(*args_[i], kind, width);
}

void Arguments::assign(size_t i, const Value& v) {
    if (!args_[i]->isReference())
        fail("argument " + std::to_string(i + 1) + " of " + callee_ + " must be a variable, got '" + source(i) + "'");
    interpreter_.store(*args_[i], v);
    // Drops the value evaluated before the store, so that a later value(i) evaluates again instead
    // of returning the old one.
    values_.erase(i);
}

Host& Context::host() { return interpreter_.host(); }
Process& Context::process() { return interpreter_.process(); }
bool Context::testRun() const { return interpreter_.testRun(); }
int Context::line() const { return interpreter_.line(); }
void Context::print(const std::string& hostText) { interpreter_.print(hostText); }
void Context::ensureStarted() { interpreter_.ensureStarted(); }
bool Context::startedUp() const { return interpreter_.startedUp(); }
void Context::noteStartUp() { interpreter_.noteStartUp(); }

}  // namespace harness::script
