// What names mean in a method script: the registry's built-ins and
// directives, the plug-in's commands, 4D's constants and token numbers, and
// the project methods beside the script.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "script/parser.h"
#include "script/registry.h"
#include "stand_in/declarations.h"

namespace harness::script {

class ScriptNames : public Names {
public:
    ScriptNames(const Registry& registry, const Declarations& declarations,
                std::function<bool(const std::string&)> methodExists = nullptr)
        : registry_(registry), declarations_(declarations), methodExists_(std::move(methodExists)) {}
    bool hasSpacedName(const std::string& key) const override;
    size_t longestSpacedName() const override;
    bool resolve(const std::string& key, Callee* callee) const override;
    bool constant(const std::string& key, Value* value) const override;
    bool isMethod(const std::string& name) const override { return methodExists_ && methodExists_(name); }
    std::string nearest(const std::string& name) const override;
    std::string tokenName(char token, int32_t number, int32_t subNumber) const override;
    int32_t tokenNumber(char token, const std::string& key, int32_t* subNumber) const override;
    bool knowsName(const std::string& key) const override;

private:
    const Registry& registry_;
    const Declarations& declarations_;
    std::function<bool(const std::string&)> methodExists_;
    mutable std::map<std::string, bool> spacedMethods_;
};

}  // namespace harness::script
