// Project methods read from the files beside a script.
#include "script/method_files.h"

#include <fstream>
#include <sstream>

#include "script/charset.h"
#include "script/command_warnings.h"
#include "script/error.h"
#include "script/interpreter.h"
#include "stand_in/stand_in_host.h"

namespace harness::script {

// Turns method names into small integer references and runs the program behind a reference. Both
// routes that install sets up go through load: the interpreter's look-up by name throws when a
// file does not parse, while the host's look-up comes through find, which hands the error to
// raiseLater and returns 0. The host later passes the reference to the run callback, which
// converts its records to Values and starts the method in the interpreter. The routes share
// methods_, which only grows, so a reference stays valid as long as this object.
int32_t MethodFiles::find(const std::string& hostName, Interpreter& interpreter) {
    std::string error;
    int32_t n = load(hostName, &error);
    if (!error.empty()) interpreter.raiseLater(ScriptError(error));
    return n;
}

int32_t MethodFiles::load(const std::string& hostName, std::string* error) {
    for (size_t i = 0; i < methods_.size(); ++i)
        if (methods_[i]->name == hostName) return static_cast<int32_t>(i + 1);
    // A name that could leave the folder names no method.
    if (hostName.empty() || hostName.find_first_of("/\\:") != std::string::npos || hostName[0] == '.') return 0;
    std::string file = folder_ + hostToSource(hostName) + ".4dm";
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    std::stringstream text;
    text << in.rdbuf();
    auto method = std::make_unique<Method>();
    method->name = hostName;
    try {
        method->program = parse(text.str(), file, names_);
    } catch (ScriptError& e) {
        *error = file + ":" + std::to_string(e.line) + ": " + e.what();
        // Nothing is stored for a file that does not parse, so the next look-up of the name reads
        // the file again.
        return 0;
    }
    // Each Method is held by pointer so that its Program keeps its address when the vector grows.
    // A running method may load further ones while its own Program is in use.
    methods_.push_back(std::move(method));
    return static_cast<int32_t>(methods_.size());
}

bool MethodFiles::exists(const std::string& name) const {
    if (name.empty() || name.find_first_of("/\\:") != std::string::npos || name[0] == '.') return false;
    std::ifstream in(folder_ + name + ".4dm", std::ios::binary);
    return static_cast<bool>(in);
}

void MethodFiles::install(Host& host, Interpreter& interpreter) {
    // The methods the script calls by name: a file that does not read fails the call.
    interpreter.setMethodSource([this](const std::string& name) -> const Program* {
        std::string error;
        int32_t n = load(sourceToHost(name), &error);
        if (!error.empty()) {
            ScriptError e(error);
            // The message already carries the file and line of the parse error.
            e.located = true;
            throw e;
        }
        return n ? &methods_[static_cast<size_t>(n - 1)]->program : nullptr;
    });
    host.methods.find = [this, &interpreter](const std::string& name) { return find(name, interpreter); };
    host.methods.run = [this, &interpreter](int32_t reference, const std::vector<ValueRecord>& records) {
        if (reference < 1 || reference > static_cast<int32_t>(methods_.size())) return;
        Method& m = *methods_[static_cast<size_t>(reference - 1)];
        std::vector<Value> parameters;
        for (const ValueRecord& r : records) {
            if (r.kind == kValueLongint) {
                parameters.push_back(Value::ofLongint(r.longValue));
            } else if (r.kind == kValueString) {
                // The record holds a length-prefixed string: byte 0 is the length and the text
                // follows, so 3 'a' 'b' 'c' gives "abc".
                parameters.push_back(
                    Value::ofText(std::string(reinterpret_cast<const char*>(r.string + 1), r.string[0])));
            } else {
                interpreter.raiseLater(ScriptError("method " + m.name + " was passed a parameter of kind " +
                                                   std::to_string(r.kind) + ", which the host does not take"));
                return;
            }
        }
        // Declarations are compared with the parameters of the first call only, so a method called
        // repeatedly does not repeat its warnings.
        if (!m.parametersChecked) {
            m.parametersChecked = true;
            for (const std::string& w : parameterWarnings(m.name, m.program, parameters)) interpreter.warn(w);
        }
        interpreter.runMethod(m.name, m.program, parameters);
    };
}

}  // namespace harness::script
