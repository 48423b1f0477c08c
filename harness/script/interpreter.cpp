// Statements, variables and calls of a running method script.
#include "script/interpreter.h"

#include "script/charset.h"
#include "script/error.h"
#include "script/name_suggestion.h"

namespace harness::script {

// Runs a parsed method script by walking its statement and expression trees against a Host. run()
// starts the main program; execute() walks a statement list and hands a Flow value upward, so
// Break, Continue and Return leave nested bodies as return values while errors travel as
// ScriptError. evaluate() reads and store() writes, both finding variables through lookup() and
// scopeOf() among the method's locals, the current process's variables and the interprocess ones.
// callMethod() swaps in a new frame (locals_, line_, parameterCount_, running_) and puts the old
// one back. Error messages take their place from line_, so it must be current before anything that
// can fail.
Interpreter::Interpreter(Host& host, const Registry& registry, InterpreterOptions options)
    : host_(host), registry_(registry), options_(std::move(options)) {
    // Process 1 runs the script; process variables belong to the running process.
    processes_.push_back(std::make_unique<Process>(1));
    host_.processes.current = 1;
}

// Clearing in the destructor's body drops the variables while all members are still alive, in
// clearVariables()' order rather than the order the members are declared in.
Interpreter::~Interpreter() { clearVariables(); }

// The host hands out the number, so both sides know the process by the same one. The current
// process does not change here. The reference stays good when processes_ grows, because the vector
// holds pointers and not the processes themselves.
Process& Interpreter::newProcess() {
    processes_.push_back(std::make_unique<Process>(host_.processes.add()));
    return *processes_.back();
}

// Looked up on each use, since the host's current number can change between two statements. A
// number with no Process here falls back to the first one, which the constructor made.
Process& Interpreter::process() {
    if (Process* p = findProcess(host_.processes.current)) return *p;
    return *processes_.front();
}

namespace {

// Declared kinds as variable kinds (a variant takes the kind of its first value).
bool variableKind(Declared d, VarKind* kind) {
    // On false, *kind is left untouched. callMethod() relies on this: it fills kind from the
    // parameter's value first, and a variant parameter then keeps that kind.
    switch (d) {
        case Declared::Longint: *kind = VarKind::Longint; return true;
        case Declared::Real: *kind = VarKind::Real; return true;
        case Declared::Boolean: *kind = VarKind::Boolean; return true;
        case Declared::Text: *kind = VarKind::Text; return true;
        case Declared::Blob: *kind = VarKind::Blob; return true;
        case Declared::Picture: *kind = VarKind::Picture; return true;
        case Declared::Date: *kind = VarKind::Date; return true;
        case Declared::Time: *kind = VarKind::Time; return true;
        case Declared::Pointer: *kind = VarKind::Pointer; return true;
        case Declared::Object: *kind = VarKind::Object; return true;
        case Declared::Variant: return false;
    }
    return false;
}

// 4D's truth of a value for && and ||: false, 0, an empty text, a null date
// or pointer are false.
bool truthy(const Value& v) {
    switch (v.type) {
        case Type::Boolean: return v.boolean;
        case Type::Longint:
        case Type::Date:
        case Type::Time: return v.longint != 0;
        case Type::Real: return v.real != 0;
        case Type::Text:
        case Type::Blob:
        case Type::Picture: return !v.bytes.empty();
        // A pointer whose variable has since been destroyed counts as false too, the same as a nil
        // one.
        case Type::Pointer: return !v.pointee.expired();
        case Type::Object: return v.object != nullptr;
        case Type::None: return false;
    }
    return false;
}

}  // namespace

Value Interpreter::callMethod(const std::string& name, const Program& method, const std::vector<Value>& parameters) {
    // Each nested method also nests C++ calls, so the depth is capped before the native stack runs
    // out. The check comes before the frame is swapped, so running_ and line_ still name the place
    // of the call.
    if (methodDepth_ >= kMaxMethodDepth) {
        ScriptError e("methods nested more than " + std::to_string(kMaxMethodDepth) + " deep at " +
                      (running_ ? running_->file : name) + ":" + std::to_string(line_) + " (calling " + name + ")");
        // A located error passes up through every enclosing callMethod() unwrapped, and Try does
        // not catch it. Otherwise the message would gain one "in method" prefix per level.
        e.located = true;
        throw e;
    }
    // The caller's locals move aside into this C++ frame, so a name in the called method cannot
    // reach them; a pointer passed as a parameter still can, since it refers to the variable
    // itself.
    Scope caller = std::move(locals_);
    locals_ = Scope();
    int callerLine = line_;
    int32_t callerCount = parameterCount_;
    const Program* callerProgram = running_;
    ++methodDepth_;
    // Puts the caller's frame back however the method ends.
    struct Restore {
        Interpreter& in;
        Scope& caller;
        int line;
        int32_t count;
        const Program* program;
        ~Restore() {
            in.locals_ = std::move(caller);
            in.line_ = line;
            in.parameterCount_ = count;
            in.running_ = program;
            --in.methodDepth_;
            // A return expression is copied out before destructors run, so clearing returned_ here
            // does not lose the answer callMethod() gives, and the caller's own later Return
            // starts from an empty value.
            in.returned_ = Value();
        }
    } restore{*this, caller, callerLine, callerCount, callerProgram};
    parameterCount_ = static_cast<int32_t>(parameters.size());
    // Only the address is kept, so the Program must stay alive until the call ends.
    running_ = &method;
    Value result;
    try {
        // A parameter that does not fit its declaration is told at the #DECLARE line.
        if (method.declares) line_ = method.declareLine;
        // Parameters are numbered from 1. With #DECLARE($a) and two values passed, the first is
        // stored under the declared key and the second under "$2"; without #DECLARE they are "$1"
        // and "$2".
        for (size_t i = 0; i < parameters.size(); ++i) {
            std::string key = "$" + std::to_string(i + 1), shown = key;
            VarKind kind = kindFor(parameters[i].type);
            // Past what #DECLARE names, parameters are $n: the variadic ones
            // a method reaches with ${n} (and declares with var ${n}).
            if (method.declares && i < method.parameters.size()) {
                key = method.parameters[i].key;
                shown = method.parameters[i].name;
                variableKind(method.parameters[i].kind, &kind);
            }
            Variable& v = locals_.put(key, std::make_unique<Variable>(shown, kind));
            try {
                v.set(parameters[i]);
            } catch (ScriptError& e) {
                // Thrown from inside the outer try, so the handler below still adds the method's
                // name and line to it.
                fail("parameter " + std::to_string(i + 1) + " (" + shown + "): " + e.what());
            }
        }
        if (method.declares) {
            // Declared parameters the caller left out exist with their kind's initial value, so
            // reading them does not fail. A variant one is not created and stays undefined until
            // something is assigned to it.
            for (size_t i = parameters.size(); i < method.parameters.size(); ++i) {
                VarKind kind;
                if (variableKind(method.parameters[i].kind, &kind))
                    locals_.put(method.parameters[i].key, std::make_unique<Variable>(method.parameters[i].name, kind));
            }
            VarKind kind;
            if (!method.result.key.empty() && variableKind(method.result.kind, &kind))
                locals_.put(method.result.key, std::make_unique<Variable>(method.result.name, kind));
        }
        // A Return that carried a value wins. Otherwise the answer is what the result variable
        // holds at the end: the one #DECLARE names, or $0. With neither, the method answers
        // nothing, which store() and callByName() refuse.
        if (execute(method.statements) == Flow::Return && returned_.type != Type::None) return returned_;
        std::string resultKey = method.declares ? method.result.key : "$0";
        if (!resultKey.empty())
            if (Variable* r = locals_.find(resultKey)) result = r->get();
    } catch (ScriptError& e) {
        // The handler runs before Restore, so locals_ and line_ are still those of the failed
        // method. Its longints are kept because the frame is about to go, and longintValues() must
        // still report them after the run. This happens even when a Try further up catches the
        // error.
        locals_.forEach([this](const Variable& v) {
            if (v.kind() == VarKind::Longint) failedFrameLongints_.push_back(v.get().longint);
        });
        if (e.located) throw;
        ScriptError wrapped("in method " + name + ", line " + std::to_string(line_) + ": " + e.what());
        // Without this copy, a Try around the method call would catch something the host lacks.
        wrapped.hostLacks = e.hostLacks;
        throw wrapped;
    }
    return result;
}

// Lets no script error or standard exception out to its caller: the error is parked in
// pendingError_, and call() throws it once the command or function it is running has returned. The
// method's answer is dropped.
void Interpreter::runMethod(const std::string& name, const Program& method, const std::vector<Value>& parameters) {
    // The first error is the one kept; a later method neither runs nor overwrites it.
    if (pendingError_) return;  // the run is failing already
    try {
        callMethod(name, method, parameters);
    } catch (ScriptError& e) {
        pendingError_ = std::make_unique<ScriptError>(e);
        pendingError_->line = 0;
    } catch (const std::exception& e) {
        pendingError_ = std::make_unique<ScriptError>("in method " + name + ": " + e.what());
    }
}

Process* Interpreter::findProcess(int number) {
    for (auto& p : processes_)
        if (p->number() == number) return p.get();
    return nullptr;
}

// The Process objects and their numbers stay; their variables go.
void Interpreter::clearVariables() {
    locals_.clear();
    interprocess_.clear();
    for (auto& p : processes_) p->variables().clear();
}

// Gathers longints from variables and longint arrays, plus those saved from failed methods, whose
// frames no longer exist. A value may appear more than once, and nothing here tells a handle from
// a plain number, so the caller has to check each one.
std::vector<int32_t> Interpreter::longintValues() const {
    std::vector<int32_t> values;
    auto collect = [&values](const Variable& v) {
        if (v.kind() == VarKind::Longint) values.push_back(v.get().longint);
        if (v.kind() != VarKind::Array || v.arrayKind() != ArrayKind::Longint) return;
        try {
            // Starts at element 0, which an array has besides its count elements: a count of 2
            // gives three values.
            for (int32_t i = 0; i <= v.count(); ++i) values.push_back(v.element(i).longint);
        } catch (ScriptError&) {
            // An array whose data a failed command left short holds nothing more.
        }
    };
    locals_.forEach(collect);
    interprocess_.forEach(collect);
    values.insert(values.end(), failedFrameLongints_.begin(), failedFrameLongints_.end());
    for (const auto& p : processes_) p->variables().forEach(collect);
    return values;
}

void Interpreter::run(const Program& program) {
    // Stays set after run() returns, so runningFile() goes on naming this program; the Program
    // must outlive those uses.
    running_ = &program;
    try {
        execute(program.statements);
    } catch (ScriptError& e) {
        // An error that already has a line keeps it. Otherwise line_ is the main program's current
        // statement, since any called method has restored it by now.
        if (e.line == 0) e.line = line_;
        throw;
    }
}

void Interpreter::print(const std::string& hostText) {
    // Text arrives in the host's character set and leaves in the source's. Without a print option
    // it is dropped.
    if (options_.print) options_.print(hostToSource(hostText));
}

void Interpreter::ensureStarted() {
    if (startedUp_) return;
    // Set before the call, so start-up is tried once: neither a call made during start-up nor one
    // after a failed start-up repeats it.
    startedUp_ = true;
    int32_t answer = host_.startUp(true);
    if (answer != kStartUpAnswer)
        fail("the plug-in answered start-up with " + std::to_string(answer) + ", not " +
             std::to_string(kStartUpAnswer));
}

Interpreter::Flow Interpreter::execute(const std::vector<Stmt>& statements) {
    for (const Stmt& s : statements) {
        Flow f = executeOne(s);
        // The first flow that is not Normal skips the rest of the list and goes up to the loop or
        // method that handles it.
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::executeOne(const Stmt& s) {
    line_ = s.line;
    switch (s.kind) {
        case Stmt::Assign:
            // Tok::End marks a plain assignment; another operator marks a compound one. The
            // compound form works through the target twice, once to read and once to store, so a
            // call inside its index runs twice.
            if (s.op == Tok::End) store(*s.target, evaluate(*s.value));
            else store(*s.target, applyBinary(s.op, evaluate(*s.target), evaluate(*s.value)));
            return Flow::Normal;
        case Stmt::Call:
            if (s.value->kind == Expr::Call) call(*s.value);
            else evaluate(*s.value);  // something the host lacks: its message
            return Flow::Normal;
        case Stmt::If: return execute(condition(*s.value, "If") ? s.body : s.elseBody);
        case Stmt::Case:
            for (const Branch& b : s.branches) {
                // Each branch's condition is on a line of its own, so a failure in it is reported
                // there and not at the Case. The first true branch runs and the others are not
                // evaluated.
                line_ = b.line;
                if (condition(*b.condition, "Case of")) return execute(b.body);
            }
            return execute(s.elseBody);
        case Stmt::While:
            while (condition(*s.value, "While")) {
                Flow f = execute(s.body);
                // The body moved line_; it goes back before the condition is evaluated again.
                // Continue needs no test here, because it has already ended the body and the loop
                // simply goes on.
                line_ = s.line;
                if (f == Flow::Break) break;
                if (f == Flow::Return) return f;
            }
            return Flow::Normal;
        case Stmt::Repeat:
            while (true) {
                Flow f = execute(s.body);
                if (f == Flow::Break) break;
                if (f == Flow::Return) return f;
                // The body has run once before the condition is first looked at. After a Continue
                // the condition is still tested, and a failure in it is reported at the Until
                // line.
                line_ = s.endLine;
                if (condition(*s.value, "Until")) break;
            }
            return Flow::Normal;
        case Stmt::For: return executeFor(s);
        case Stmt::Try: try { return execute(s.body);
            } catch (ScriptError& e) {
                // These errors go past the script's own handling. Any other has already restored
                // the frames of the methods it left, so the else body runs with this method's
                // locals.
                if (e.hostLacks || e.located) throw;
                return execute(s.elseBody);
            }
        // A Return without a value clears returned_, and callMethod() then answers with the result
        // variable instead.
        case Stmt::Return: returned_ = s.value ? evaluate(*s.value) : Value(); return Flow::Return;
        case Stmt::Break: return Flow::Break;
        case Stmt::Continue: return Flow::Continue;
        case Stmt::Declare: declare(s); return Flow::Normal;
        case Stmt::Unavailable: {
            ScriptError e(s.message);
            e.hostLacks = true;
            throw e;
        }
    }
    return Flow::Normal;
}

void Interpreter::declare(const Stmt& s) {
    VarKind kind;
    for (const ExprPtr& t : s.targets) {
        if (!variableKind(s.declared, &kind)) continue;  // a variant takes the kind of its first value
        // ${n} in a declaration stands for parameter n and all after it, so it takes a loop of its
        // own instead of define(), which handles one variable.
        if (t->kind == Expr::Parameter) defineParameters(*t, kind);
        else define(*t, kind);
    }
    // An initial value goes to the first target alone. For a variant, which the loop skipped, this
    // store is what creates the variable.
    if (s.value) store(*s.targets.front(), evaluate(*s.value));
}

bool Interpreter::condition(const Expr& e, const char* what) {
    Value v = evaluate(e);
    // Strict on purpose of kind: a number or text is refused here, whereas && and || accept them
    // through truthy().
    if (v.type != Type::Boolean) fail(std::string(what) + " needs a boolean condition, got a " + typeName(v.type));
    return v.boolean;
}

Interpreter::Flow Interpreter::executeFor(const Stmt& s) {
    auto bound = [&](const Expr& e) -> int64_t {
        Value v = evaluate(e);
        int32_t n;
        if (v.type == Type::Longint) return v.longint;
        if (v.type != Type::Real || !realToLongint(v.real, &n))
            fail("For needs longint bounds, got '" + e.source() + "'");
        return n;
    };
    // As in 4D, the bounds and the step are evaluated once; the body may change the counter.
    int64_t i = bound(*s.value), end = bound(*s.end), step = s.step ? bound(*s.step) : 1;
    if (step == 0) fail("For with a step of 0 never ends");
    while (step > 0 ? i <= end : i >= end) {
        store(*s.target, Value::ofLongint(static_cast<int32_t>(i)));
        Flow f = execute(s.body);
        line_ = s.line;
        if (f == Flow::Return) return f;
        // Read back even after a Break or a Continue, so an assignment in the body counts. A real
        // counter is cut to a whole number first: 2.9 with a step of 1 goes on at 3.
        Value now = evaluate(*s.target);
        i = (now.type == Type::Real ? static_cast<int64_t>(now.real) : now.longint) + step;
        // Leaves before the store below, so after a Break the counter keeps the value the body
        // left.
        if (f == Flow::Break) return Flow::Normal;
    }
    // The counter ends one step past the last pass: 1 to 3 leaves 4, and a loop that never ran
    // leaves its start value. Past the longint range it wraps, so an end of 2147483647 leaves
    // -2147483648.
    store(*s.target, Value::ofLongint(static_cast<int32_t>(static_cast<uint32_t>(i))));
    return Flow::Normal;
}

// Picks the scope by the kind of name. Process variables come from whichever process is current
// now, so the same name can mean another variable after a switch.
Scope& Interpreter::scopeOf(const Expr& variable) {
    if (variable.kind == Expr::Interprocess) return interprocess_;
    return variable.kind == Expr::Local || variable.kind == Expr::Parameter ? locals_ : process().variables();
}

namespace {

// The key of ${n} in the running method's frame.
std::string parameterKey(int32_t n) { return "$" + std::to_string(n); }

}  // namespace

Variable& Interpreter::pointee(const Value& pointer, const Expr& where) {
    if (pointer.type != Type::Pointer)
        fail("'" + where.source() + "' is not a pointer; '->' needs one, got a " + typeName(pointer.type));
    // The pointer does not keep its variable alive. The lock is released on return, so the
    // reference holds only as long as the scope or array keeps the variable: do not store it
    // across something that may redeclare it.
    std::shared_ptr<Variable> v = pointer.pointee.lock();
    if (!v) {
        // No variable and no name means the pointer was never set; a name without a variable means
        // its target is gone.
        if (pointer.pointeeName.empty()) fail("'" + where.source() + "' is a nil pointer");
        fail("'" + where.source() + "' points to " + pointer.pointeeName + ", which no longer exists");
    }
    return *v;
}

// Null means there is no such variable, and the caller words that error. It can still throw,
// because a ${n}, a pointer or an index has to be evaluated on the way.
Variable* Interpreter::lookup(const Expr& variable) {
    switch (variable.kind) {
        case Expr::Local:
        case Expr::Process:
        case Expr::Interprocess: return scopeOf(variable).find(variable.key);
        case Expr::Parameter: {
            Value n = evaluate(*variable.left);
            int32_t i;
            if (!n.isNumber() || !realToLongint(n.number(), &i))
                fail("${n} needs a number, got '" + variable.left->source() + "'");
            return locals_.find(parameterKey(i));
        }
        case Expr::Deref: {
            Value p = evaluate(*variable.left);
            Variable& v = pointee(p, *variable.left);
            // store() and evaluate() treat a pointer to an element themselves before they would
            // come here.
            if (p.pointeeIndex >= 0) return nullptr;  // an element: not a variable
            return &v;
        }
        case Expr::Element: {
            // A row of a two-dimensional array.
            Variable* array = lookup(*variable.target);
            if (!array || array->kind() != VarKind::Array2D) return nullptr;
            return &array->row(index(variable));
        }
        default: return nullptr;
    }
}

Value Interpreter::pointerTo(const Expr& reference) {
    Value p;
    p.type = Type::Pointer;
    p.pointeeName = reference.source();
    const Expr* variable = &reference;
    if (reference.kind == Expr::Element && reference.target->kind == Expr::Element) {
        // ->$a{i}{j}: element j of row i of a two-dimensional array.
        const Expr& row = *reference.target;
        Variable* array = lookup(*row.target);
        if (!array) fail("array " + row.target->name + " is not defined: '->' needs a variable that exists");
        if (array->kind() != VarKind::Array2D) fail("'" + row.source() + "' is not a row of a two-dimensional array");
        // Shares the row, not the whole array, so the pointer looks like one to an element of an
        // ordinary array and needs a single index. ->$a{2}{5} holds row 2 with index 5.
        p.pointee = array->shareRow(index(row));
        p.pointeeIndex = index(reference);
        if (p.pointeeIndex < 0) fail("index " + std::to_string(p.pointeeIndex) + " of '" + reference.source() + "'");
        return p;
    }
    if (reference.kind == Expr::Element) {
        variable = reference.target.get();
        p.pointeeIndex = index(reference);
        if (p.pointeeIndex < 0) fail("index " + std::to_string(p.pointeeIndex) + " of '" + reference.source() + "'");
    } else if (!reference.isVariable()) {
        fail("'->' needs a variable or an array element, got '" + reference.source() + "'");
    }
    switch (variable->kind) {
        case Expr::Local:
        case Expr::Process:
        case Expr::Interprocess: p.pointee = scopeOf(*variable).share(variable->key); break;
        case Expr::Parameter: {
            Variable* v = lookup(*variable);
            if (v) p.pointee = locals_.share(parameterKey(parameterCount_));
            for (int32_t i = 1; v && i <= parameterCount_; ++i)
                if (locals_.find(parameterKey(i)) == v) p.pointee = locals_.share(parameterKey(i));
            break;
        }
        // ->$p-> answers the pointer in $p itself, and ->$p->{3} answers it with index 3 added. A
        // pointer already aimed at an element cannot take a second index. The pointee() call is
        // there for its checks; its result is not used.
        case Expr::Deref: {
            Value inner = evaluate(*variable->left);
            pointee(inner, *variable->left);
            if (inner.pointeeIndex >= 0 && p.pointeeIndex >= 0)
                fail("'" + reference.source() + "' names an element of an element");
            inner.pointeeIndex = inner.pointeeIndex >= 0 ? inner.pointeeIndex : p.pointeeIndex;
            return inner;
        }
        default: fail("'->' cannot point to '" + reference.source() + "'");
    }
    // One check for all the cases above: a name that was not found has left the shared reference
    // empty.
    if (p.pointee.expired()) fail("variable " + variable->name + " is not defined: '->' needs a variable that exists");
    return p;
}

Variable& Interpreter::define(const Expr& variable, VarKind kind, int width) {
    if (!variable.isVariable()) fail("'" + variable.source() + "' is not a variable");
    Variable* v = lookup(variable);
    // The same kind and width keep the variable and its value, so pointers to it stay good and a
    // repeated declaration clears nothing.
    if (v && v->kind() == kind && v->width() == width) return *v;
    if (variable.kind == Expr::Deref || variable.kind == Expr::Parameter) {
        if (!v) fail("'" + variable.source() + "' names no variable");
        // The variable behind a pointer cannot be replaced from here, since its scope and key are
        // not known; a declaration through a pointer can only confirm the kind.
        if (variable.kind == Expr::Deref)
            fail("'" + variable.source() + "' is a " + varKindName(v->kind()) + " variable");
    }
    std::string key = variable.kind == Expr::Parameter ? std::string() : variable.key;
    // A ${n} reference has no fixed key. The key is found by comparing variables, which avoids
    // evaluating n a second time.
    if (key.empty()) {
        for (int32_t i = 1; i <= parameterCount_ && key.empty(); ++i)
            if (locals_.find(parameterKey(i)) == v) key = parameterKey(i);
    }
    auto fresh = std::make_unique<Variable>(variable.name, kind, width);
    // A declaration of another kind keeps the value where it converts
    // (C_LONGINT($1) of a real parameter), as 4D's typing does.
    if (v && !v->isArray()) {
        try {
            // Reads the old variable, so it must come before put() installs the new one under the
            // same key.
            fresh->set(v->get());
        } catch (ScriptError&) {
        }
    }
    return scopeOf(variable).put(key, std::move(fresh));
}

const std::string& Interpreter::runningFile() const {
    // Static, so the reference returned when nothing has run yet does not dangle.
    static const std::string none;
    return running_ ? running_->file : none;
}

void Interpreter::defineParameters(const Expr& parameter, VarKind kind) {
    // With four parameters, ${2} retypes $2, $3 and $4. A start below 1 is skipped up to the
    // first, and a start past the last does nothing.
    for (int32_t i = index(parameter); i <= parameterCount_; ++i) {
        if (i < 1) continue;
        Variable* v = locals_.find(parameterKey(i));
        // Parameters stored under a #DECLARE name are not found under $n and keep their declared
        // kind.
        if (!v || v->kind() == kind) continue;
        auto fresh = std::make_unique<Variable>(v->name(), kind, 255);
        try {
            fresh->set(v->get());
        } catch (ScriptError&) {
        }
        locals_.put(parameterKey(i), std::move(fresh));
    }
}

Variable& Interpreter::defineArray(const Expr& variable, ArrayKind kind, int32_t count, int width) {
    if (!variable.isVariable() || variable.kind == Expr::Deref) fail("'" + variable.source() + "' is not a variable");
    Variable* v = lookup(variable);
    // The same kind and width resize the array in place, so pointers to it stay good. Any other
    // declaration puts a new array under the name, and the old elements are not carried over.
    if (v && v->kind() == VarKind::Array && v->arrayKind() == kind && v->width() == width) {
        v->resize(count);
        return *v;
    }
    return scopeOf(variable).put(variable.key, std::make_unique<Variable>(variable.name, kind, count, width));
}

Variable& Interpreter::defineArray2D(const Expr& variable, ArrayKind kind, int32_t rows, int32_t count, int width) {
    if (!variable.isVariable() || variable.kind == Expr::Deref) fail("'" + variable.source() + "' is not a variable");
    Variable* v = lookup(variable);
    if (v && v->kind() == VarKind::Array2D && v->arrayKind() == kind && v->width() == width) {
        v->resize(rows);
        // Rows count from 1 here; the resize above must come first, so that the added rows exist.
        for (int32_t i = 1; i <= rows; ++i) v->row(i).resize(count);
        return *v;
    }
    return scopeOf(variable).put(variable.key, std::make_unique<Variable>(variable.name, kind, rows, count, width));
}

int32_t Interpreter::index(const Expr& element) {
    Value i = evaluate(*element.left);
    int32_t n;
    // Gives the number without a range check; the callers or the array's own access judge it.
    if (i.type == Type::Longint) return i.longint;
    if (i.type != Type::Real || !realToLongint(i.real, &n))
        fail("an array index must be a number, got '" + element.left->source() + "'");
    return n;
}

void Interpreter::store(const Expr& reference, const Value& v) {
    // Checked before the target is looked up, so a failed assignment does not create a variable.
    if (v.type == Type::None)
        fail("'" + reference.source() + "' cannot take a value from something that answers nothing");
    switch (reference.kind) {
        case Expr::Local:
        case Expr::Process:
        case Expr::Interprocess:
        case Expr::Parameter: {
            Variable* var = lookup(reference);
            if (!var && reference.kind == Expr::Parameter) fail("'" + reference.source() + "' names no parameter");
            // The first assignment creates the variable, with the kind of its value. Parameters
            // are excluded above: ${n} can only name one that was passed.
            if (!var) var = &define(reference, kindFor(v.type));
            var->set(v);
            return;
        }
        case Expr::Deref: {
            Value p = evaluate(*reference.left);
            Variable& var = pointee(p, *reference.left);
            if (p.pointeeIndex >= 0) var.setElement(p.pointeeIndex, v);
            else var.set(v);
            return;
        }
        case Expr::Element: {
            // Going through lookup() makes one path serve $a{i}, $p->{i} and $a{i}{j}, where the
            // target is itself a row.
            Variable* var = lookup(*reference.target);
            if (!var) fail("array " + reference.target->name + " is not defined");
            var->setElement(index(reference), v);
            return;
        }
        case Expr::CharAt: {
            Value text = evaluate(*reference.target);
            Value i = evaluate(*reference.left);
            if (text.type != Type::Text) fail("'[[...]]' needs a text, got a " + std::string(typeName(text.type)));
            if (v.type != Type::Text || v.bytes.size() != 1) fail("'" + reference.source() + "' takes one character");
            int32_t n;
            if (!i.isNumber() || !realToLongint(i.number(), &n) || n < 1 || n > static_cast<int32_t>(text.bytes.size()))
                fail("character " + (i.isNumber() ? formatNumber(i) : reference.left->source()) + " out of range: '" +
                     reference.target->source() + "' has " + std::to_string(text.bytes.size()));
            // Positions count bytes from 1: setting character 2 of "cat" to "u" changes index 1
            // and gives "cut". The text cannot grow this way. The changed copy is then stored
            // whole, so the target may be a variable, an element or what a pointer leads to.
            text.bytes[static_cast<size_t>(n - 1)] = v.bytes[0];
            store(*reference.target, text);
            return;
        }
        case Expr::Document:
            if (v.type != Type::Text) fail(std::string("cannot assign a ") + typeName(v.type) + " to Document");
            host_.document = v.bytes;
            return;
        case Expr::Unavailable: fail(reference.name);
        default: fail("cannot assign to '" + reference.source() + "'");
    }
}

Value Interpreter::evaluateChain(const Expr& e) {
    // Works strictly from left to right with no precedence, as 4D does: operands 2, 3, 4 with +
    // and * give 5, then 20. Operator i joins the result so far with operand i+1.
    Value a = evaluate(*e.args[0]);
    for (size_t i = 0; i < e.ops.size(); ++i) {
        Tok op = e.ops[i];
        // && and || stop at the first operand that decides, and answer it.
        if (op == Tok::AndThen || op == Tok::OrElse) {
            // Skips this one operand, not the rest of the chain: with 0 && x || y, x is not
            // evaluated, the 0 stays, and || then goes on to y.
            if (truthy(a) == (op == Tok::OrElse)) continue;
            a = evaluate(*e.args[i + 1]);
            continue;
        }
        a = applyBinary(op, a, evaluate(*e.args[i + 1]));
    }
    return a;
}

Value Interpreter::evaluate(const Expr& e) {
    switch (e.kind) {
        case Expr::Literal: return e.literal;
        case Expr::Local:
        case Expr::Process:
        case Expr::Interprocess:
        case Expr::Parameter:
        case Expr::Deref: {
            // Kept apart from lookup(), which answers null for a pointer to an element.
            if (e.kind == Expr::Deref) {
                Value p = evaluate(*e.left);
                Variable& target = pointee(p, *e.left);
                return p.pointeeIndex >= 0 ? target.element(p.pointeeIndex) : target.get();
            }
            Variable* v = lookup(e);
            if (!v) {
                if (e.kind == Expr::Parameter)
                    fail("'" + e.source() + "' names no parameter: the method has " + std::to_string(parameterCount_));
                // A process variable read before it was set is most often a
                // mistyped command name.
                std::string nearest = e.kind == Expr::Process ? nearestCommand(e.name, registry_, host_.declarations())
                                                              : "";
                fail("variable " + e.name + " is not defined" +
                     (nearest.empty() ? "" : "; did you mean the command '" + nearest + "'?"));
            }
            return v->get();
        }
        case Expr::Document: return Value::ofText(host_.document);
        case Expr::Element: {
            Variable* v = lookup(*e.target);
            if (!v) fail("array " + e.target->name + " is not defined");
            return v->element(index(e));
        }
        case Expr::CharAt: {
            Value text = evaluate(*e.target);
            if (text.type != Type::Text) fail("'[[...]]' needs a text, got a " + std::string(typeName(text.type)));
            Value i = evaluate(*e.left);
            int32_t n;
            if (!i.isNumber() || !realToLongint(i.number(), &n) || n < 1 || n > static_cast<int32_t>(text.bytes.size()))
                fail("character " + (i.isNumber() ? formatNumber(i) : e.left->source()) + " out of range: '" +
                     e.target->source() + "' has " + std::to_string(text.bytes.size()));
            return Value::ofText(text.bytes.substr(static_cast<size_t>(n - 1), 1));
        }
        case Expr::Pointer: return pointerTo(*e.target);
        case Expr::Unary: return negate(evaluate(*e.left));
        case Expr::Chain: return evaluateChain(e);
        case Expr::Ternary: {
            Value c = evaluate(*e.args[0]);
            if (c.type != Type::Boolean) fail("'?' needs a boolean condition, got a " + std::string(typeName(c.type)));
            // Only the chosen side is evaluated, so the other may hold something that would fail.
            return evaluate(*e.args[c.boolean ? 1 : 2]);
        }
        case Expr::Call: return call(e);
        case Expr::Star: fail("'*' stands alone only as an argument");
        case Expr::Unavailable: {
            ScriptError lacks(e.name);
            lacks.hostLacks = true;
            throw lacks;
        }
    }
    return {};
}

Value Interpreter::callByName(const Expr& c) {
    // Looked up at the time of the call, so a method that cannot be read fails only when it is
    // reached.
    const Program* method = findMethod_ ? findMethod_(c.name) : nullptr;
    if (!method) fail("project method " + c.name + " cannot be read (" + c.name + ".4dm)");
    std::vector<Value> parameters;
    for (size_t i = 0; i < c.args.size(); ++i) {
        if (c.args[i]->kind == Expr::Star) fail("'*' is not a parameter a project method takes");
        // Evaluated from left to right in the caller's frame, before callMethod() sets its locals
        // aside.
        parameters.push_back(evaluate(*c.args[i]));
        if (parameters.back().type == Type::None)
            fail("argument " + std::to_string(i + 1) + " of " + c.name + " answers nothing");
    }
    return callMethod(c.name, *method, parameters);
}

Value Interpreter::call(const Expr& c) {
    Value answer;
    if (c.callee == Callee::Method) {
        answer = callByName(c);
    } else if (c.callee == Callee::Command) {
        const Declaration* d = host_.declarations().byName(c.key);
        if (!d) fail("unknown command '" + c.name + "'");
        answer = callCommand(c, *d);
    } else {
        const Function* f = c.callee == Callee::Directive ? registry_.findDirective(c.key)
                                                          : registry_.findBuiltin(c.key);
        if (!f) fail("unknown command '" + c.name + "'");
        Arguments args(*this, c.name, c.args);
        Context context(*this);
        answer = (*f)(context, args);
    }
    // An error parked by runMethod() during this call surfaces here, in place of the answer.
    if (pendingError_) {
        // Copied before the reset frees it. The reset must precede the throw, or a Try that
        // catches the error would see it again at the next call.
        ScriptError e = *pendingError_;
        pendingError_.reset();
        throw e;
    }
    return answer;
}

}  // namespace harness::script
