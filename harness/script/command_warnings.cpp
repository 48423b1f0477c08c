// Warnings about silent no-ops and changed values, told from what the host
// sees of a command call.
#include "script/command_warnings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "script/error.h"
#include "script/plugin_objects.h"
#include "toolbox/memory.h"

namespace harness::script {
namespace {

// Turns what can be seen around a command call into warning sentences, never touching the call
// itself. The constructor reads declaration text into a table of accepted array kinds. For a call,
// before() pushes the cipher BLOB's bytes and after() pops them, compares them with what the
// command left, and checks progress values, button flags and arrays too. The two must therefore be
// called in pairs, nested as the commands nest. after() also records the Handles that CipherNew
// filled, which undisposedContexts() tests at the end. The last two functions use none of this
// state and judge only their arguments.
std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// A BLOB argument's bytes as the command holds them (empty for no Handle).
std::string blobBytes(const Variable* v) {
    // Null and a variable of another kind give the same empty string as a BLOB without bytes. A
    // caller that must tell them apart checks the kind itself, as after() does.
    if (!v || v->kind() != VarKind::Blob) return {};
    return handleBytes(v->heldHandle());
}

// A value that can't be read counts as 0, as does a null argument, so that wording a warning can't
// raise a script error the command itself did not cause.
int32_t longintOf(const Variable* v) {
    try {
        return v ? v->get().longint : 0;
    } catch (ScriptError&) {
        return 0;
    }
}

bool isApplyCommand(const std::string& name) { return name == "CipherApplyText" || name == "CipherApplyBlob"; }
// before() and after() must share this test: a command watched only in after() would be judged on
// an empty snapshot and reported as having no context.
bool watchesContext(const std::string& name) { return isApplyCommand(name) || name == "CipherDispose"; }

// Why a BLOB is no live context, in the developer's terms.
std::string whyNoContext(ContextState state, size_t size) {
    switch (state) {
        // An empty BLOB looks the same whether it was never filled or was emptied on disposal, so
        // the text names both.
        case ContextState::Empty: return "it is empty: never made by CipherNew, or disposed of by CipherDispose";
        case ContextState::Disposed: return "it holds a context that was disposed of";
        case ContextState::WrongSize:
            return "it holds " + std::to_string(size) + " bytes, not a context's " + std::to_string(kCipherContextSize);
        case ContextState::NoSignature:
            return "its " + std::to_string(size) + " bytes are not a context made by CipherNew";
        // A live context has nothing to explain and gets the empty string; after() asks only about
        // the other states.
        case ContextState::Live: break;
    }
    return {};
}

// The cast wraps modulo 2^32: -5 becomes 4294967291 and -1 becomes 4294967295.
std::string unsignedText(int32_t v) { return std::to_string(static_cast<uint32_t>(v)); }

// ProgressSetValue(area; current; total) draws current of total, both read
// as unsigned 32-bit numbers, and a full bar from current = total on.
std::string progressValueWarning(int32_t current, int32_t total) {
    const uint32_t c = static_cast<uint32_t>(current), t = static_cast<uint32_t>(total);
    // The zero test comes first and guards the division. The product is taken in 64 bits because
    // current * 100 passes 32 bits from 42949673 on. The percentage is rounded down, so 5 of
    // 4294967295 reads as 0%.
    std::string bar = t == 0   ? "no bar is drawn"
                      : c >= t ? "the bar is drawn full"
                               : "the bar is drawn " + std::to_string(static_cast<uint64_t>(c) * 100 / t) + "% full";
    // Negative input is handled before the comparison below: -5 of 100 is also beyond the total
    // once unsigned, but the sign is the real cause and the one to name.
    if (current < 0 || total < 0) {
        std::string read;
        if (current < 0)
            read = "the current value " + std::to_string(current) + " is taken as " + unsignedText(current);
        if (total < 0)
            read += std::string(read.empty() ? "" : " and ") + "the total " + std::to_string(total) + " as " +
                    unsignedText(total);
        return "ProgressSetValue reads the current value and the total as unsigned numbers: " + read + ", so " + bar;
    }
    // Both numbers are non-negative here. A total of 0 draws no bar whatever the current value is,
    // so 7 of 0 gives no warning, and neither does current equal to total.
    if (t != 0 && c > t)
        return "ProgressSetValue: the current value " + std::to_string(current) + " is beyond the total " +
               std::to_string(total) + ", so " + bar;
    return {};
}

// ProgressSetButtons(area; flags) keeps bits 0 to 2 of its flag word.
std::string buttonFlagsWarning(int32_t flags) {
    // Only the low 16 bits are looked at. For 99, beyond is 96 and the part kept is 3.
    const uint16_t word = static_cast<uint16_t>(flags);
    const uint16_t beyond = word & ~uint16_t{7};
    if (!beyond) return {};
    return "ProgressSetButtons takes the bits 1 (Pause), 2 (Stop) and 4 (Continue): " + std::to_string(flags) +
           " has " + std::to_string(beyond) + " besides, which it ignores (it acts as " + std::to_string(word & 7) +
           ")";
}

const char* arrayDeclaration(ArrayKind k) {
    switch (k) {
        case ArrayKind::Real: return "ARRAY REAL";
        case ArrayKind::Integer: return "ARRAY INTEGER";
        case ArrayKind::Longint: return "ARRAY LONGINT";
        case ArrayKind::Text: return "ARRAY TEXT";
        case ArrayKind::String: return "ARRAY STRING";
        case ArrayKind::Date: return "ARRAY DATE";
        case ArrayKind::Picture: return "ARRAY PICTURE";
        case ArrayKind::Pointer: return "ARRAY POINTER";
        case ArrayKind::Boolean: return "ARRAY BOOLEAN";
        case ArrayKind::Time: return "ARRAY TIME";
        case ArrayKind::Object: return "ARRAY OBJECT";
    }
    return "ARRAY";
}

// "a string array (ARRAY STRING)", "an integer, longint or text array
// (ARRAY INTEGER, ARRAY LONGINT, ARRAY TEXT)".
std::string arrayKindsText(const std::set<ArrayKind>& kinds) {
    std::string words, declarations;
    size_t i = 0;
    // The set decides the order, so the kinds come in the order of the enum and not in that of the
    // reference text. Both lists are built in one pass and so stay parallel.
    for (ArrayKind k : kinds) {
        std::string name = arrayKindName(k);
        // Keeps the first word of the name, since "array" is added once after the whole list.
        name = name.substr(0, name.find(' '));
        // The last of several kinds is joined with "or" and the ones between with commas: three
        // give "integer, longint or text".
        words += (i == 0 ? "" : i + 1 == kinds.size() ? " or " : ", ") + name;
        declarations += (i == 0 ? "" : ", ") + std::string(arrayDeclaration(k));
        ++i;
    }
    const bool vowel = !words.empty() && std::string("aeiou").find(words[0]) != std::string::npos;
    return std::string(vowel ? "an " : "a ") + words + " array (" + declarations + ")";
}

// The kinds named in an array argument's reference text before the word
// "array": "an integer, longint, text or string array" names four.
std::set<ArrayKind> kindsNamedIn(const std::string& meaning) {
    // Only these five words are recognised. An argument whose text names just other kinds ends
    // with an empty set and is never warned about.
    static const std::pair<const char*, ArrayKind> kWords[] = {
        {"integer", ArrayKind::Integer}, {"longint", ArrayKind::Longint}, {"real", ArrayKind::Real},
        {"text", ArrayKind::Text},       {"string", ArrayKind::String},
    };
    std::set<ArrayKind> kinds;
    std::string text = lower(meaning);
    // Anything but a letter becomes a space, so that "longint," is read as the word "longint".
    for (char& ch : text)
        if (!std::isalpha(static_cast<unsigned char>(ch))) ch = ' ';
    std::istringstream words(text);
    std::string word;
    // Reading stops at the first "array", so kind words later in the sentence, such as those
    // describing the contents, don't count.
    while (words >> word && word != "array" && word != "arrays")
        for (const auto& w : kWords)
            if (word == w.first) kinds.insert(w.second);
    if (word != "array" && word != "arrays") kinds.clear();  // the text names no array
    return kinds;
}

bool isNumberKind(VarKind k) { return k == VarKind::Longint || k == VarKind::Integer || k == VarKind::Real; }

}  // namespace

// Works line by line: a line starting with a digit opens a command, and the "#" lines after it
// belong to that command until the next such line. Other lines are skipped.
CommandWarnings::CommandWarnings(const std::string& declarationText) {
    // Declaration lines ("18 DocumentWriteLine(longint; array) : longint")
    // and, after each, its argument lines ("#2 fields: a string array").
    std::istringstream lines(declarationText);
    std::string line;
    Declaration current;
    bool inCommand = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            Declarations one;
            std::string error;
            // Each declaration is parsed alone, so one that fails costs only itself. It also
            // clears inCommand, which keeps its argument lines from being credited to the command
            // before it.
            inCommand = one.parse(line + "\n", "", &error) && !one.all().empty();
            if (inCommand) current = one.all().begin()->second;
            continue;
        }
        if (!inCommand || line.size() < 3 || line[0] != '#' || !std::isdigit(static_cast<unsigned char>(line[1])))
            continue;
        const size_t colon = line.find(':');
        // atoi stops at the first non-digit, so "#2 fields: ..." gives 2. The range is checked
        // before the number becomes an index from 0.
        const int number = std::atoi(line.c_str() + 1);
        if (colon == std::string::npos || number < 1 || static_cast<size_t>(number) > current.arguments.size())
            continue;
        const size_t argument = static_cast<size_t>(number - 1);
        if (current.arguments[argument] != Kind::Array) continue;
        std::set<ArrayKind> kinds = kindsNamedIn(line.substr(colon + 1));
        // Empty sets are not stored, so an argument without named kinds and an unknown command
        // look alike to arrayKinds(). The name is lower-cased here and in the lookup, and both
        // must stay so.
        if (!kinds.empty()) arrayKinds_[lower(current.name)][argument] = kinds;
    }
}

std::set<ArrayKind> CommandWarnings::arrayKinds(const std::string& command, size_t argument) const {
    auto c = arrayKinds_.find(lower(command));
    if (c == arrayKinds_.end()) return {};
    auto a = c->second.find(argument);
    return a == c->second.end() ? std::set<ArrayKind>{} : a->second;
}

void CommandWarnings::before(const Declaration& d, const std::vector<CommandArgument>& given) {
    // Something is pushed for every command, an empty string when it is not watched. Skipping the
    // push would make after() pop the entry of an outer call.
    contexts_.push_back(watchesContext(d.name) && !given.empty() ? blobBytes(given[0].storage) : std::string());
}

std::vector<std::string> CommandWarnings::after(const Declaration& d, const std::vector<CommandArgument>& given,
                                                int32_t answer, int line) {
    // Null storage is kept in the list, so that index i means the same argument here, in given and
    // in d.arguments.
    std::vector<const Variable*> arguments;
    for (const CommandArgument& a : given) arguments.push_back(a.storage);
    std::vector<std::string> warnings;
    std::string contextBefore;
    // The entry is popped before any test on the command, so the stack stays in step even when
    // nothing is reported.
    if (!contexts_.empty()) {
        contextBefore = std::move(contexts_.back());
        contexts_.pop_back();
    }
    // The helpers answer an empty string for "nothing to say", which is dropped here.
    auto add = [&warnings](std::string w) {
        if (!w.empty()) warnings.push_back(std::move(w));
    };
    const bool answersCode = d.result == Kind::Longint || d.result == Kind::Integer;

    // A cipher command works only on a live context: a context always moves
    // on when it is used, so one left as it was did nothing.
    if (watchesContext(d.name) && !arguments.empty() && arguments[0] && arguments[0]->kind() == VarKind::Blob) {
        // The state is taken from the bytes before the call, since the command may have changed
        // the BLOB. Being unchanged is required as well: only then is it certain that the command
        // did nothing to it.
        const ContextState state = cipherContextState(contextBefore);
        const bool untouched = blobBytes(arguments[0]) == contextBefore;
        const std::string& context = arguments[0]->name();
        if (state != ContextState::Live && untouched && isApplyCommand(d.name) && arguments.size() > 1 &&
            arguments[1]) {
            std::string data = d.name == "CipherApplyText" ? "the text" : "the BLOB";
            // Only a script variable has a name worth showing; a literal is called just "the text"
            // or "the BLOB".
            if (given[1].isScriptVariable) data += " " + arguments[1]->name();
            add(d.name + " did nothing: " + context + " holds no cipher context (" +
                whyNoContext(state, contextBefore.size()) + "), so " + data + " was left as it was, not enciphered");
        } else if (state != ContextState::Live && state != ContextState::Empty && untouched &&
                   d.name == "CipherDispose") {
            // The condition above leaves out the empty BLOB, so disposing of a context twice stays
            // quiet.
            add("CipherDispose did nothing: " + context + " holds no cipher context (" +
                whyNoContext(state, contextBefore.size()) + ")");
        }
    }
    // Only a successful CipherNew is recorded. The Handle is the key, so keying the same Handle
    // again replaces the line and leaves one entry.
    if (d.name == "CipherNew" && answer == 0 && !arguments.empty() && arguments[0] &&
        arguments[0]->kind() == VarKind::Blob)
        made_[arguments[0]->heldHandle()] = line;

    // A call that answered an error has already told the script, so only answer 0 is looked into,
    // here and for the buttons.
    if (d.name == "ProgressSetValue" && answer == 0 && arguments.size() == 3)
        add(progressValueWarning(longintOf(arguments[1]), longintOf(arguments[2])));
    if (d.name == "ProgressSetButtons" && answer == 0 && arguments.size() == 2)
        add(buttonFlagsWarning(longintOf(arguments[1])));

    for (size_t i = 0; i < arguments.size() && i < d.arguments.size(); ++i) {
        const Variable* a = arguments[i];
        if (d.arguments[i] != Kind::Array || !a || a->kind() != VarKind::Array) continue;
        std::set<ArrayKind> kinds = arrayKinds(d.name, i);
        // Without documented kinds there is nothing to judge by, so the argument is passed over.
        if (kinds.empty() || kinds.count(a->arrayKind())) continue;
        // The answer is quoted only when the command is declared to return a number; otherwise
        // there is none to show.
        std::string outcome = answersCode ? "it answered " + std::to_string(answer) + " and did nothing"
                                          : "it did nothing";
        add("argument " + std::to_string(i + 1) + " of " + d.name + " must be " + arrayKindsText(kinds) + "; " +
            a->name() + " is " + arrayKindsText({a->arrayKind()}) + ", which it refuses: " + outcome);
    }
    return warnings;
}

std::vector<CommandWarnings::Undisposed> CommandWarnings::undisposedContexts() const {
    std::vector<Undisposed> left;
    // A recorded Handle may since have been freed, or hold other data. Its liveness is tested
    // first, so that handleBytes() is not asked about a dead one, and then its bytes must still
    // form a live context.
    for (const auto& [handle, line] : made_)
        if (TbIsLiveHandle(handle) && cipherContextState(handleBytes(handle)) == ContextState::Live)
            left.push_back({line, "a cipher context made by CipherNew at line " + std::to_string(line) +
                                      " was never disposed of (CipherDispose)"});
    // In the order of the script's lines, not of the Handles' addresses.
    std::stable_sort(left.begin(), left.end(),
                     [](const Undisposed& a, const Undisposed& b) { return a.line < b.line; });
    return left;
}

std::string areaVariableWarning(const Variable& v) {
    // Only the kind counts, so even an integer or real variable is warned about.
    if (v.kind() == VarKind::Longint) return {};
    const std::string kind = v.kind() == VarKind::Array ? std::string("an array")
                                                        : std::string("a ") + varKindName(v.kind()) + " variable";
    return "the area's variable " + v.name() + " is " + kind + ": 4D keeps an area's object in a longint, so " +
           v.name() + " becomes a longint and what it held is lost";
}

// Walks the parsed method without running it, so a declaration inside a branch that would not be
// taken counts too.
std::vector<std::string> parameterWarnings(const std::string& method, const Program& program,
                                           const std::vector<Value>& passed) {
    static const std::pair<const char*, VarKind> kDeclarations[] = {
        {"c_longint", VarKind::Longint}, {"c_integer", VarKind::Integer}, {"c_real", VarKind::Real},
        {"c_boolean", VarKind::Boolean}, {"c_text", VarKind::Text},       {"c_blob", VarKind::Blob},
        {"c_picture", VarKind::Picture}, {"c_string", VarKind::String},
    };
    std::vector<std::string> warnings;
    // The first declaration met for a parameter settles it, whether it fits or not, so each
    // parameter gets at most one warning.
    std::set<std::string> told;
    std::vector<const std::vector<Stmt>*> blocks{&program.statements};
    while (!blocks.empty()) {
        const std::vector<Stmt>& statements = *blocks.back();
        // The reference above is to the statement list itself, not to the entry in blocks, so it
        // survives this pop and the pushes below.
        blocks.pop_back();
        for (const Stmt& s : statements) {
            blocks.push_back(&s.body);
            blocks.push_back(&s.elseBody);
            if (s.kind != Stmt::Call || !s.value || s.value->kind != Expr::Call || s.value->callee != Callee::Builtin)
                continue;
            for (const auto& [key, kind] : kDeclarations) {
                if (s.value->key != key) continue;
                // The first argument of C_STRING is the length, as in C_STRING(20;$1), so its
                // variables start at the second.
                for (size_t i = kind == VarKind::String ? 1 : 0; i < s.value->args.size(); ++i) {
                    const Expr& a = *s.value->args[i];
                    // Parameters are locals with a digit after the "$"; a name such as $lines is
                    // passed over.
                    if (a.kind != Expr::Local || a.name.size() < 2 ||
                        !std::isdigit(static_cast<unsigned char>(a.name[1])))
                        continue;
                    const size_t n = static_cast<size_t>(std::atoi(a.name.c_str() + 1));
                    // $0 and parameters beyond those passed are left alone. The insertion comes
                    // last, so only parameters that were really passed are marked as told.
                    if (n < 1 || n > passed.size() || !told.insert(a.name).second) continue;
                    // A number declared as another kind of number is converted, not lost.
                    const VarKind given = kindFor(passed[n - 1].type);
                    if (given == kind || (isNumberKind(given) && isNumberKind(kind))) continue;
                    warnings.push_back("method " + method + " declares " + a.name + " " + varKindName(kind) +
                                       " at its line " + std::to_string(s.line) + ", but the host passes it a " +
                                       typeName(passed[n - 1].type) + ": the declaration empties " + a.name +
                                       " and the value passed is lost");
                }
            }
        }
    }
    return warnings;
}

}  // namespace harness::script
