// Which documented answers the plug-in really gives: the answers that a test
// run noted (harness/stand_in/answer_log.h), held against the reference.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "reference.h"

namespace command_reference {

using Observed = std::map<int, std::set<int32_t>>;  // command number -> answers seen

// Reads every answers-*.txt file of a folder; false when there is none.
bool readObserved(const std::string& folder, Observed* observed);

// Problems: a documented answer that no test saw, and a command marked as not
// yet built that answers now (its mark must go, and its answers are checked).
std::vector<std::string> checkAnswers(const Reference& ref, const Observed& observed, const std::string& source);

}  // namespace command_reference
