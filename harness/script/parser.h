// Reads a method script into statements. Names of commands and built-ins are
// resolved here, so an unknown command fails before anything runs; what the
// stand-in host lacks (a 4D command it does not provide, tables, object
// notation) is read into a node that fails when it runs.
#pragma once
#include <string>

#include "script/ast.h"
#include "script/lexer.h"

namespace harness::script {

class Names : public NameSet {
public:
    // What a lower-case name calls; false when it is not a command or built-in.
    virtual bool resolve(const std::string& lowerName, Callee* callee) const = 0;
    // The value of a 4D constant the host knows by that name (lower case).
    virtual bool constant(const std::string& lowerName, Value* value) const { return false; }
    // Whether a project method of that name (as written) exists: NAME.4dm beside the script.
    virtual bool isMethod(const std::string& name) const { return false; }
    // The known name nearest to an unknown one, as it is spelled; empty when
    // none is near enough to suggest.
    virtual std::string nearest(const std::string& name) const { return {}; }
};

struct ParseOptions {
    // Read on after a syntax error and keep every one in Program::errors
    // (lathe-run --check); otherwise the first error throws.
    bool collect = false;
};

// Throws ScriptError with the line of the first error (unless collecting).
Program parse(const std::string& text, const std::string& file, const Names& names, const ParseOptions& options = {});

// The control words that begin or end a block ("case of", "end if", ...), lower case.
bool isControlWord(const std::string& lowerName);

}  // namespace harness::script
