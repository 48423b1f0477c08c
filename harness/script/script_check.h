// lathe-run --check: reads method files without running them and reports
// every syntax error and every thing the stand-in host lacks, FILE:LINE each.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace harness::script {

struct CheckSummary {
    int files = 0;
    int readable = 0;  // files without a syntax error
    int runnable = 0;  // of those, files that use nothing the host lacks
    int errors = 0, lacks = 0;
};

// `paths` are files or folders (whose .4dm files are read, subfolders too);
// `print` gets one line each.
CheckSummary checkMethodFiles(const std::vector<std::string>& paths, const std::string& pluginPath,
                              const std::function<void(const std::string&)>& print);

}  // namespace harness::script
