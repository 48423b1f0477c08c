// Checks a plug-in's imports before it is loaded: every library it imports
// from must be at hand and export every ordinal and name it imports. Windows
// refuses such a plug-in at load time (error 127); Wine binds a missing
// import to a stub that faults when called. The stand-in host checks first,
// so that both refuse the load and the message names what is missing.
#pragma once
#include <string>

namespace harness {

// False, with the reason in `error`, when an import cannot be resolved. A
// file that is not a readable module passes: loading it gives Windows' own error.
bool checkPluginImports(const std::string& path, std::string* error);

}  // namespace harness
