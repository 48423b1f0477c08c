// A 4D process as the script sees it: its number and its process variables.
// A method's local variables are a scope of the same kind, held by the frame
// that runs the method.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "script/variable.h"

namespace harness::script {

class Scope {
public:
    Variable* find(const std::string& key) const {
        auto it = variables_.find(key);
        return it == variables_.end() ? nullptr : it->second.get();
    }
    // The variable itself, for a pointer to it (which must not keep it alive).
    std::shared_ptr<Variable> share(const std::string& key) const {
        auto it = variables_.find(key);
        return it == variables_.end() ? nullptr : it->second;
    }
    // Replaces any variable of that name (disposing of its Handles).
    Variable& put(const std::string& key, std::unique_ptr<Variable> v) {
        auto& slot = variables_[key];
        slot = std::move(v);
        return *slot;
    }
    void clear() { variables_.clear(); }
    template <class F>
    void forEach(F f) const {
        for (const auto& v : variables_) f(*v.second);
    }

private:
    std::map<std::string, std::shared_ptr<Variable>> variables_;
};

class Process {
public:
    explicit Process(int number) : number_(number) {}
    int number() const { return number_; }
    Scope& variables() { return variables_; }

private:
    int number_;
    Scope variables_;
};

}  // namespace harness::script
