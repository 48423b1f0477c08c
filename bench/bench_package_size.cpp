// The packaged plug-in's size: its file against the sum of its file-backed
// sections, the code and data the loader maps. Goal: at most 1.3 times,
// which a stripped module meets (headers and the padding of each section to
// the file alignment are the rest); debugging information left in the file
// made it about 5 times.
// Measured: 1.02× (289,821 bytes vs 285,134 bytes) for the optimised package,
// 1.01× for the checked one; before the strip the file was about 1.5 MB.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "stand_in/stand_in_host.h"
#include "pe/pe_image.h"

int main() {
    std::string path = harness::programDirectory() + "Lathe\\Lathe.4DX", error;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    harness::PeTables tables;
    if (!in || !harness::readPeTables(path, &tables, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), in ? error.c_str() : "cannot read it");
        return 1;
    }
    double fileBytes = static_cast<double>(in.tellg()), sectionBytes = 0;
    for (const harness::PeSection& s : tables.sections) {
        // Debugging information is no part of what the loader maps: the
        // .debug_ sections and the debug link.
        if (s.rawSize == 0 || s.name.rfind(".debug", 0) == 0 || s.name == ".gnu_debuglink") continue;
        sectionBytes += std::min(s.virtualSize, s.rawSize);
    }
    double ratio = fileBytes / sectionBytes;
    constexpr double kGoal = 1.3;
    std::printf("Lathe.4DX size: %.2f\xC3\x97 its sections (%.0f bytes vs %.0f bytes)%s\n", ratio, fileBytes,
                sectionBytes, ratio > kGoal ? "  -- above the goal" : "");
    return ratio <= kGoal ? 0 : 1;
}
