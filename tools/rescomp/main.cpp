// lathe-rescomp: builds a resource file from its text description, or lists
// what a resource file holds.
//   lathe-rescomp -o OUTPUT DESCRIPTION
//   lathe-rescomp --dump FILE
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "description.h"
#include "dump.h"
#include "writer.h"

namespace {

// The status 2 sets a wrong command line apart from a failed build or dump, which ends with 1
// through fail().
int usage() {
    std::fprintf(stderr,
                 "usage: lathe-rescomp -o OUTPUT DESCRIPTION   builds a resource file\n"
                 "       lathe-rescomp --dump FILE             lists its types, IDs, sizes, attributes and names\n");
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "lathe-rescomp: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    // argc counts the program name, so "--dump FILE" is 3 and "-o OUTPUT DESCRIPTION" is 4.
    if (argc == 3 && std::string(argv[1]) == "--dump") {
        std::string listing;
        if (!rescomp::dumpResourceFile(argv[2], listing, &error)) return fail(error);
        // Written by length, so the listing goes out whole whatever bytes a resource name puts
        // into it.
        std::fwrite(listing.data(), 1, listing.size(), stdout);
        return 0;
    }
    if (argc != 4 || std::string(argv[1]) != "-o") return usage();
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) return fail(std::string(argv[3]) + ": cannot read the description");
    std::stringstream text;
    // An empty description inserts nothing and sets the fail bit of text, but str() still answers
    // an empty string for the parser.
    text << in.rdbuf();
    std::vector<rescomp::ResourceSpec> resources;
    // The whole description is parsed before the writer runs, so a faulty one leaves OUTPUT
    // untouched.
    if (!rescomp::parseDescription(text.str(), argv[3], resources, &error)) return fail(error);
    if (!rescomp::writeResourceFile(argv[2], resources, &error)) return fail(error);
    return 0;
}
