// Calls of plug-in commands, with their arguments laid out as the host lays
// them out: a variable of the declared kind is passed by its own storage, so
// the command can change it; anything else goes through temporary storage of
// the declared kind, copied back afterwards when it names a variable, an
// element or Document.
#include <cstring>

#include "script/crash_report.h"
#include "script/error.h"
#include "script/interpreter.h"
#include "toolbox/testing.h"

namespace harness::script {
namespace {

VarKind storageKind(Kind k) {
    switch (k) {
        case Kind::Longint: return VarKind::Longint;
        case Kind::Integer: return VarKind::Integer;
        case Kind::Real: return VarKind::Real;
        case Kind::String: return VarKind::String;
        case Kind::Text: return VarKind::Text;
        case Kind::Blob: return VarKind::Blob;
        case Kind::Picture: return VarKind::Picture;
        case Kind::Array: return VarKind::Array;
        case Kind::None: break;
    }
    fail("a command argument declared without a kind");
}

}  // namespace

// 4D cuts and converts a value that does not fit the declared kind without a
// word; the test host says so, so that a method does not rely on it unknowingly.
void Interpreter::warnOfConversion(const Expr& e, const Value& given, const Value& passed, const std::string& which,
                                   const char* kind) {
    const bool realForWhole = given.type == Type::Real && passed.type == Type::Longint;
    if (given.type == Type::Text && passed.type == Type::Text && given.bytes.size() != passed.bytes.size()) {
        warn(which + " is declared " + kind + ": '" + e.source() + "' (" + std::to_string(given.bytes.size()) +
             " characters) is cut to " + std::to_string(passed.bytes.size()));
    } else if (given.isNumber() && passed.isNumber() && given.number() != passed.number()) {
        std::string shown = "'" + e.source() + "'";
        if (e.source() != formatNumber(given)) shown += " (" + formatNumber(given) + ")";
        warn(which + " is declared " + kind + ": " + shown + " is passed as " + formatNumber(passed));
    } else if (realForWhole && e.isVariable()) {
        warn(which + " is declared " + kind + ", and " + e.name +
             " is a real variable: it takes the command's whole-number value");
    }
}

Value Interpreter::callCommand(const Expr& call, const Declaration& d) {
    if (call.args.size() != d.arguments.size())
        fail(d.name + " takes " + std::to_string(d.arguments.size()) + " argument(s), got " +
             std::to_string(call.args.size()));
    ensureStarted();

    struct CopyBack {
        const Expr* reference;
        Variable* temporary;
    };
    std::vector<std::unique_ptr<Variable>> temporaries;
    std::vector<CopyBack> copyBacks;
    std::vector<Variable*> strings;  // string variables passed by their own storage
    std::vector<void*> addresses;
    std::vector<const Variable*> passed(call.args.size(), nullptr);  // arguments passed by their own storage
    std::vector<CommandArgument> given(call.args.size());            // each argument's storage, for the observer
    for (size_t i = 0; i < call.args.size(); ++i) {
        const Expr& e = *call.args[i];
        VarKind want = storageKind(d.arguments[i]);
        std::string which = "argument " + std::to_string(i + 1) + " of " + d.name;
        if (e.isVariable()) {
            Variable* v = lookup(e);
            if (!v && want == VarKind::Array) fail(which + " must be an array; " + e.name + " is not defined");
            // An undefined variable becomes an output variable of the declared kind.
            if (!v) v = &define(e, want);
            if (v->kind() == want) {
                if (want == VarKind::String) strings.push_back(v);
                addresses.push_back(v->address());
                passed[i] = v;
                given[i] = {v, true};
                continue;
            }
            if (want == VarKind::Array || v->kind() == VarKind::Array)
                fail("wrong argument kind: " + which + " is declared " + kindName(d.arguments[i]) + ", and " + e.name +
                     (v->kind() == VarKind::Array ? std::string(" is an array")
                                                  : std::string(" is a ") + varKindName(v->kind()) + " variable"));
        } else if (want == VarKind::Array) {
            fail("wrong argument kind: " + which + " must be an array variable");
        }
        Value value = evaluate(e);
        auto temporary = std::make_unique<Variable>(which, want);
        try {
            temporary->set(value);
        } catch (ScriptError&) {
            fail("wrong argument kind: " + which + " is declared " + kindName(d.arguments[i]) + ", got a " +
                 typeName(value.type) + " ('" + e.source() + "')");
        }
        warnOfConversion(e, value, temporary->get(), which, kindName(d.arguments[i]));
        if (e.isReference()) copyBacks.push_back({&e, temporary.get()});
        addresses.push_back(temporary->address());
        given[i] = {temporary.get(), false};
        temporaries.push_back(std::move(temporary));
    }

    // Real and string answers go to the host's storage, whose address is in the slot.
    double realAnswer = 0;
    uint8_t stringAnswer[256] = {0};
    int32_t slot = Host::kUntouchedSlot;
    if (d.result == Kind::Real) slot = static_cast<int32_t>(reinterpret_cast<uintptr_t>(&realAnswer));
    if (d.result == Kind::String) slot = static_cast<int32_t>(reinterpret_cast<uintptr_t>(stringAnswer));
    std::vector<std::string> before;
    if (options_.afterCommand && options_.keepArguments)
        for (const Variable* v : passed) before.push_back(v ? v->contents() : std::string());
    const uint32_t allocationsBefore = TbTestAllocationCount();
    if (options_.observer) options_.observer->before(d, given);
    int32_t answer = 0;
    {
        CommandInProgress running(d.name.c_str());
        answer = host_.call(d.number, addresses, slot);
    }
    if (TbTestAllocationCount() != allocationsBefore) commandRuns_.record(allocationsBefore, line_, d.name);
    if (options_.observer) {
        const int32_t seen = d.result == Kind::Integer ? static_cast<int16_t>(answer) : answer;
        for (const std::string& w : options_.observer->after(d, given, seen, line_)) warn(w);
    }
    if (options_.afterCommand) {
        CommandCall record;
        record.name = d.name;
        record.line = line_;
        record.answersCode = d.result == Kind::Longint || d.result == Kind::Integer;
        record.answer = d.result == Kind::Integer ? static_cast<int16_t>(answer) : answer;
        if (options_.keepArguments) {
            record.variables = passed;
            record.before = std::move(before);
        }
        options_.afterCommand(record);
    }

    // The command may write up to 255 characters into a string's 256 bytes; the
    // variable keeps no more than its declared width, as the host takes it back.
    for (Variable* v : strings) v->set(v->get());
    for (const CopyBack& c : copyBacks) store(*c.reference, c.temporary->get());
    switch (d.result) {
        case Kind::Longint: return Value::ofLongint(answer);
        case Kind::Integer: return Value::ofLongint(static_cast<int16_t>(answer));
        case Kind::Real: return Value::ofReal(realAnswer);
        case Kind::String:
            return Value::ofText(std::string(reinterpret_cast<char*>(stringAnswer + 1), stringAnswer[0]));
        case Kind::None: return Value::none();
        default: fail(d.name + " is declared with a result kind the host cannot receive: " + kindName(d.result));
    }
}

}  // namespace harness::script
