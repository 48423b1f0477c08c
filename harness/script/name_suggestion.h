// The "did you mean" of an unknown name: the known name it is nearest to.
#pragma once
#include <string>
#include <vector>

#include "script/registry.h"
#include "stand_in/declarations.h"

namespace harness::script {

// The candidate with the fewest edits (insertions, deletions, changes of a
// character; case and runs of spaces do not count) from `name`, when it is
// within a quarter of the name's length (at least 1, at most 3 edits); empty
// otherwise. The first of equally near candidates wins.
std::string nearestName(const std::string& name, const std::vector<std::string>& candidates);

// The nearest built-in, directive or plug-in command.
std::string nearestCommand(const std::string& name, const Registry& registry, const Declarations& declarations);

}  // namespace harness::script
