// Names of a method script resolved against the host.
#include "script/script_names.h"

#include <algorithm>
#include <cctype>

#include "lathe/server_request.h"
#include "script/name_suggestion.h"
#include "script/token_numbers.h"

namespace harness::script {
namespace {

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Sources are asked in order: registry, constants, then method files. A key without a space stops
// after the registry, so one-word names never reach the method lookup or its cache.
bool ScriptNames::hasSpacedName(const std::string& key) const {
    if (registry_.hasSpacedName(key)) return true;
    if (key.find(' ') == std::string::npos) return false;
    if (constantByName(key)) return true;
    // A project method of several words ("Progress SET TITLE"): its file
    // beside the script, looked up once for each name.
    auto known = spacedMethods_.find(key);
    // A miss is stored as well as a hit, so a method file created after the first question stays
    // unseen by this object.
    if (known == spacedMethods_.end()) known = spacedMethods_.emplace(key, isMethod(key)).first;
    return known->second;
}

// Counted in words on the constants' side; the names of project methods do not raise the limit.
size_t ScriptNames::longestSpacedName() const { return std::max(registry_.longestSpacedName(), longestConstantName()); }

bool ScriptNames::resolve(const std::string& key, Callee* callee) const {
    // The order decides when a name is in several places: directive, then built-in, then plug-in
    // command. On false, *callee is left as it was.
    if (registry_.findDirective(key)) *callee = Callee::Directive;
    else if (registry_.findBuiltin(key)) *callee = Callee::Builtin;
    else if (declarations_.byName(key)) *callee = Callee::Command;
    else return false;
    return true;
}

bool ScriptNames::constant(const std::string& key, Value* value) const {
    const ConstantToken* c = constantByName(key);
    if (!c) return false;
    *value = constantValue(*c);
    return true;
}

std::string ScriptNames::nearest(const std::string& name) const {
    return nearestCommand(name, registry_, declarations_);
}

// For 'K', number is the theme and subNumber the constant within it. An empty answer means the
// token is unknown here.
std::string ScriptNames::tokenName(char token, int32_t number, int32_t subNumber) const {
    Callee callee;
    if (token == 'C') {
        const CommandToken* c = commandByNumber(number);
        // Being in the token table is not enough: the name must also resolve, or the number gives
        // no name.
        if (c && resolve(lower(c->name), &callee)) return lower(c->name);
    } else if (token == 'K') {
        if (const ConstantToken* c = constantByNumber(number, subNumber)) return lower(c->name);
    } else if (token == 'P' && number == kPluginNumber) {
        // Name:P21749:15 is the plug-in's command 15, whatever the name says.
        if (const Declaration* d = declarations_.byNumber(subNumber)) return lower(d->name);
    }
    return {};
}

// The reverse of tokenName, with 0 for no number. "tab" under 'K' returns theme 15 and sets
// *subNumber to 37.
int32_t ScriptNames::tokenNumber(char token, const std::string& key, int32_t* subNumber) const {
    *subNumber = 0;
    if (token == 'C') {
        const CommandToken* c = commandByName(key);
        return c ? c->number : 0;
    }
    if (token == 'P') {
        const Declaration* d = declarations_.byName(key);
        if (!d) return 0;
        *subNumber = d->number;
        return kPluginNumber;
    }
    if (token == 'K') {
        const ConstantToken* c = constantByName(key);
        if (!c) return 0;
        *subNumber = c->number;
        return c->theme;
    }
    return 0;
}

// Project methods do not count here; only resolve's three sources and the constants do.
bool ScriptNames::knowsName(const std::string& key) const {
    Callee callee;
    return resolve(key, &callee) || constantByName(key);
}

}  // namespace harness::script
