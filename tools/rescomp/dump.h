// The compiler's dump: one line for each resource of a file, by type in the
// order the file holds them:  "TYPE" ID size N [attributes] ["name"]
#pragma once
#include <string>

namespace rescomp {

// Answers false with a message when the file cannot be read as a resource file.
// The file is opened and closed here: it must not be open in this process already.
bool dumpResourceFile(const std::string& path, std::string& listing, std::string* error);

}  // namespace rescomp
