// Statements, variables and calls of a running method script.
#include "script/interpreter.h"

#include "script/charset.h"
#include "script/error.h"
#include "script/name_suggestion.h"

namespace harness::script {

Interpreter::Interpreter(Host& host, const Registry& registry, InterpreterOptions options)
    : host_(host), registry_(registry), options_(std::move(options)) {
    // Process 1 runs the script; process variables belong to the running process.
    processes_.push_back(std::make_unique<Process>(1));
    host_.processes.current = 1;
}

Interpreter::~Interpreter() { clearVariables(); }

Process& Interpreter::newProcess() {
    processes_.push_back(std::make_unique<Process>(host_.processes.add()));
    return *processes_.back();
}

Process& Interpreter::process() {
    if (Process* p = findProcess(host_.processes.current)) return *p;
    return *processes_.front();
}

void Interpreter::runMethod(const std::string& name, const Program& method, const std::vector<Value>& parameters) {
    if (pendingError_) return;  // the run is failing already
    Scope caller = std::move(locals_);
    locals_ = Scope();
    int callerLine = line_;
    try {
        for (size_t i = 0; i < parameters.size(); ++i) {
            std::string key = "$" + std::to_string(i + 1);
            locals_.put(key, std::make_unique<Variable>(key, kindFor(parameters[i].type))).set(parameters[i]);
        }
        execute(method.statements);
    } catch (ScriptError& e) {
        pendingError_ = std::make_unique<ScriptError>("in method " + name + ", line " + std::to_string(line_) + ": " + e.what());
    } catch (const std::exception& e) {
        pendingError_ = std::make_unique<ScriptError>("in method " + name + ": " + e.what());
    }
    locals_ = std::move(caller);
    line_ = callerLine;
}

Process* Interpreter::findProcess(int number) {
    for (auto& p : processes_)
        if (p->number() == number) return p.get();
    return nullptr;
}

void Interpreter::clearVariables() {
    locals_.clear();
    for (auto& p : processes_) p->variables().clear();
}

std::vector<int32_t> Interpreter::longintValues() const {
    std::vector<int32_t> values;
    auto collect = [&values](const Variable& v) {
        if (v.kind() == VarKind::Longint) values.push_back(v.get().longint);
        if (v.kind() != VarKind::Array || v.arrayKind() != ArrayKind::Longint) return;
        try {
            for (int32_t i = 0; i <= v.count(); ++i) values.push_back(v.element(i).longint);
        } catch (ScriptError&) {
            // An array whose data a failed command left short holds nothing more.
        }
    };
    locals_.forEach(collect);
    for (const auto& p : processes_) p->variables().forEach(collect);
    return values;
}

void Interpreter::run(const Program& program) {
    try {
        execute(program.statements);
    } catch (ScriptError& e) {
        if (e.line == 0) e.line = line_;
        throw;
    }
}

void Interpreter::print(const std::string& hostText) {
    if (options_.print) options_.print(hostToSource(hostText));
}

void Interpreter::ensureStarted() {
    if (startedUp_) return;
    startedUp_ = true;
    int32_t answer = host_.startUp(true);
    if (answer != 1022) fail("the plug-in answered start-up with " + std::to_string(answer) + ", not 1022");
}

void Interpreter::execute(const std::vector<Stmt>& statements) {
    for (const Stmt& s : statements) {
        line_ = s.line;
        switch (s.kind) {
            case Stmt::Assign: store(*s.target, evaluate(*s.value)); break;
            case Stmt::Call: call(*s.value); break;
            case Stmt::If:
                if (condition(*s.value, "If")) execute(s.body);
                else execute(s.elseBody);
                break;
            case Stmt::While:
                while (condition(*s.value, "While")) {
                    execute(s.body);
                    line_ = s.line;
                }
                break;
            case Stmt::For: executeFor(s); break;
        }
    }
}

bool Interpreter::condition(const Expr& e, const char* what) {
    Value v = evaluate(e);
    if (v.type != Type::Boolean) fail(std::string(what) + " needs a boolean condition, got a " + typeName(v.type));
    return v.boolean;
}

void Interpreter::executeFor(const Stmt& s) {
    auto bound = [&](const Expr& e) -> int64_t {
        Value v = evaluate(e);
        int32_t n;
        if (v.type == Type::Longint) return v.longint;
        if (v.type != Type::Real || !realToLongint(v.real, &n)) fail("For needs longint bounds, got '" + e.source + "'");
        return n;
    };
    // As in 4D, the bounds and the step are evaluated once; the body may change the counter.
    int64_t i = bound(*s.value), end = bound(*s.end), step = s.step ? bound(*s.step) : 1;
    if (step == 0) fail("For with a step of 0 never ends");
    while (step > 0 ? i <= end : i >= end) {
        store(*s.target, Value::ofLongint(static_cast<int32_t>(i)));
        execute(s.body);
        line_ = s.line;
        Value now = evaluate(*s.target);
        i = (now.type == Type::Real ? static_cast<int64_t>(now.real) : now.longint) + step;
    }
    store(*s.target, Value::ofLongint(static_cast<int32_t>(static_cast<uint32_t>(i))));
}

Scope& Interpreter::scopeOf(const Expr& variable) {
    return variable.kind == Expr::Local ? locals_ : process().variables();
}

Variable* Interpreter::lookup(const Expr& variable) {
    if (!variable.isVariable()) return nullptr;
    return scopeOf(variable).find(variable.key);
}

Variable& Interpreter::define(const Expr& variable, VarKind kind, int width) {
    if (!variable.isVariable()) fail("'" + variable.source + "' is not a variable");
    Variable* v = lookup(variable);
    if (v && v->kind() == kind && v->width() == width) return *v;
    return scopeOf(variable).put(variable.key, std::make_unique<Variable>(variable.name, kind, width));
}

Variable& Interpreter::defineArray(const Expr& variable, ArrayKind kind, int32_t count, int width) {
    if (!variable.isVariable()) fail("'" + variable.source + "' is not a variable");
    Variable* v = lookup(variable);
    if (v && v->kind() == VarKind::Array && v->arrayKind() == kind && v->width() == width) {
        v->resize(count);
        return *v;
    }
    return scopeOf(variable).put(variable.key, std::make_unique<Variable>(variable.name, kind, count, width));
}

int32_t Interpreter::index(const Expr& element) {
    Value i = evaluate(*element.left);
    int32_t n;
    if (i.type == Type::Longint) return i.longint;
    if (i.type != Type::Real || !realToLongint(i.real, &n)) fail("an array index must be a number, got '" + element.left->source + "'");
    return n;
}

void Interpreter::store(const Expr& reference, const Value& v) {
    if (v.type == Type::None) fail("'" + reference.source + "' cannot take a value from something that answers nothing");
    switch (reference.kind) {
        case Expr::Local:
        case Expr::Process: {
            Variable* var = lookup(reference);
            if (!var) var = &define(reference, kindFor(v.type));
            var->set(v);
            return;
        }
        case Expr::Element: {
            Variable* var = lookup(*reference.target);
            if (!var) fail("array " + reference.target->name + " is not defined");
            var->setElement(index(reference), v);
            return;
        }
        case Expr::Document:
            if (v.type != Type::Text) fail(std::string("cannot assign a ") + typeName(v.type) + " to Document");
            host_.document = v.bytes;
            return;
        default: fail("cannot assign to '" + reference.source + "'");
    }
}

Value Interpreter::evaluate(const Expr& e) {
    switch (e.kind) {
        case Expr::Literal: return e.literal;
        case Expr::Local:
        case Expr::Process: {
            Variable* v = lookup(e);
            if (!v) {
                // A process variable read before it was set is most often a
                // mistyped command name.
                std::string nearest = e.kind == Expr::Process ? nearestCommand(e.name, registry_, host_.declarations()) : "";
                fail("variable " + e.name + " is not defined" + (nearest.empty() ? "" : "; did you mean the command '" + nearest + "'?"));
            }
            return v->get();
        }
        case Expr::Document: return Value::ofText(host_.document);
        case Expr::Element: {
            Variable* v = lookup(*e.target);
            if (!v) fail("array " + e.target->name + " is not defined");
            return v->element(index(e));
        }
        case Expr::Unary: return negate(evaluate(*e.left));
        case Expr::Binary: {
            Value a = evaluate(*e.left);
            Value b = evaluate(*e.right);
            return applyBinary(e.op, a, b);
        }
        case Expr::Call: return call(e);
    }
    return {};
}

Value Interpreter::call(const Expr& c) {
    Value answer;
    if (c.callee == Callee::Command) {
        const Declaration* d = host_.declarations().byName(c.key);
        if (!d) fail("unknown command '" + c.name + "'");
        answer = callCommand(c, *d);
    } else {
        const Function* f = c.callee == Callee::Directive ? registry_.findDirective(c.key) : registry_.findBuiltin(c.key);
        if (!f) fail("unknown command '" + c.name + "'");
        Arguments args(*this, c.name, c.args);
        Context context(*this);
        answer = (*f)(context, args);
    }
    if (pendingError_) {
        ScriptError e = *pendingError_;
        pendingError_.reset();
        throw e;
    }
    return answer;
}

}  // namespace harness::script
