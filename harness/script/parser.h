// Reads a method script into statements. Names of commands and built-ins are
// resolved here, so an unknown command fails before anything runs.
#pragma once
#include <string>

#include "script/ast.h"
#include "script/lexer.h"

namespace harness::script {

class Names : public NameSet {
public:
    // What a lower-case name calls; false when it is not a command or built-in.
    virtual bool resolve(const std::string& lowerName, Callee* callee) const = 0;
    // The known name nearest to an unknown one, as it is spelled; empty when
    // none is near enough to suggest.
    virtual std::string nearest(const std::string& name) const { return {}; }
};

// Throws ScriptError with the line of the first error.
Program parse(const std::string& text, const std::string& file, const Names& names);

}  // namespace harness::script
