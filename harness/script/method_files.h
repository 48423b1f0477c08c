// The project methods of a method script's application: the file NAME.4dm
// beside the script is the method NAME. The host finds and runs them for the
// plug-in (kHostMethodReference and kHostCallMethod).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/ast.h"
#include "script/parser.h"

namespace harness {
class Host;
}

namespace harness::script {

class Interpreter;

class MethodFiles {
public:
    MethodFiles(std::string folder, const Names& names) : folder_(std::move(folder)), names_(names) {}

    // Serves the host's method look-ups and calls from these files, running
    // them in the interpreter.
    void install(Host& host, Interpreter& interpreter);
    // Whether the method NAME (as the script writes it) has a file.
    bool exists(const std::string& name) const;

private:
    int32_t find(const std::string& hostName, Interpreter& interpreter);
    // The reference of the method (1 on), read on first use; 0 with `error`
    // set when its file does not parse, 0 alone when there is none.
    int32_t load(const std::string& hostName, std::string* error);

    struct Method {
        std::string name;
        Program program;
        bool parametersChecked = false;  // its declarations were held against what the host passes
    };
    std::string folder_;  // with a trailing separator, or empty for the working folder
    const Names& names_;
    std::vector<std::unique_ptr<Method>> methods_;  // reference n is methods_[n - 1]
};

}  // namespace harness::script
