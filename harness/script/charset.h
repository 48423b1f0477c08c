// Script files are UTF-8 (plain ASCII is UTF-8 too); texts in the host are in
// its own character set, as 4D keeps them. String literals are converted on
// the way in, ALERT lines on the way out.
#pragma once
#include <string>

namespace harness::script {

// Bytes that are not valid UTF-8 are taken as Windows-1252. Throws
// ScriptError for a character the host's character set lacks.
std::string sourceToHost(const std::string& utf8);
std::string hostToSource(const std::string& host);
// A path written as a host text, in the Windows character set for the file system.
std::string windowsPath(const std::string& hostPath);

}  // namespace harness::script
