// The test host's warnings about plug-in commands that did nothing, or took
// a value other than the one given, without a word: a cipher command on a
// BLOB that holds no live context, a progress value beyond its total or read
// as unsigned, button flags beyond the three bits, an array of a kind the
// command refuses. 4D says nothing in these cases, and neither does the
// plug-in; the warning tells the developer that the method relies on it.
// Everything is told from what a host sees: the command's declaration and
// its reference lines, the arguments passed, and what the command left in
// them. The plug-in's answers are never changed.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "script/ast.h"
#include "script/command_observer.h"
#include "script/variable.h"

namespace harness::script {

class CommandWarnings : public CommandObserver {
public:
    // `declarationText`: the command declaration with its reference lines,
    // which name the array kinds each array argument takes ("#2 fields: a
    // string array"); empty when there is none.
    explicit CommandWarnings(const std::string& declarationText);

    void before(const Declaration& d, const std::vector<CommandArgument>& arguments) override;
    std::vector<std::string> after(const Declaration& d, const std::vector<CommandArgument>& arguments, int32_t answer,
                                   int line) override;

    // The contexts CipherNew made that are still live contexts (never
    // disposed of): "a cipher context made by CipherNew at line 3 was never
    // disposed of (CipherDispose)", each with its line. Call before the
    // script's variables are cleared.
    struct Undisposed {
        int line = 0;
        std::string message;
    };
    std::vector<Undisposed> undisposedContexts() const;

    // The array kinds argument `argument` (from 0) of `command` takes, as
    // its reference names them; empty when it names none.
    std::set<ArrayKind> arrayKinds(const std::string& command, size_t argument) const;

private:
    // The cipher context argument's bytes before the call; a stack, since
    // a command can lead to another through a method.
    std::vector<std::string> contexts_;
    std::map<uint32_t, int> made_;  // a context's Handle -> the line of the CipherNew that made it
    std::map<std::string, std::map<size_t, std::set<ArrayKind>>> arrayKinds_;  // by lower-case command name
};

// The warning for a HOST OPEN FORM whose area variable is not a longint, or
// "" when it is one.
std::string areaVariableWarning(const Variable& v);

// The warnings for a project method whose declarations ("C_TEXT($1)") give
// its parameters other kinds than the host passes them.
std::vector<std::string> parameterWarnings(const std::string& method, const Program& program,
                                           const std::vector<Value>& passed);

}  // namespace harness::script
