// lathe-fontconv: makes the Toolbox's font table from packaged PCF fonts.
//   lathe-fontconv -o OUTPUT.cpp TEXTFONT SYMBOLFONT [TEXTFONT SYMBOLFONT ...]
// Each pair gives one face: a Unicode-encoded text font and the symbol font
// of the same size, as .pcf or .pcf.gz files. Faces are listed by pixel size.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "face_writer.h"
#include "glyph_set.h"
#include "pcf_font.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "lathe-fontconv: %s\n", message.c_str());
    return 1;
}

// zlib reads plain and gzip-compressed files alike.
bool readFontFile(const std::string& path, fontconv::PcfFont* font, std::string* error) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return *error = path + ": cannot open the font", false;
    std::string bytes;
    char buffer[65536];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    bool damaged = n < 0;
    gzclose(f);
    if (damaged) return *error = path + ": the compressed font is damaged", false;
    if (!fontconv::readPcf(bytes, font, error)) return *error = path + ": " + *error, false;
    return true;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::string(argv[1]) != "-o" || (argc - 3) % 2 != 0) {
        std::fprintf(stderr, "usage: lathe-fontconv -o OUTPUT.cpp TEXTFONT SYMBOLFONT [TEXTFONT SYMBOLFONT ...]\n");
        return 2;
    }
    std::vector<fontconv::HostFace> faces;
    std::vector<std::string> header{"Made by lathe-fontconv at build time from:"};
    std::set<std::string> notices;  // each font's COPYRIGHT and NOTICE, once, in a fixed order
    std::string error;
    for (int i = 3; i + 1 < argc; i += 2) {
        fontconv::PcfFont text, symbols;
        if (!readFontFile(argv[i], &text, &error) || !readFontFile(argv[i + 1], &symbols, &error)) return fail(error);
        auto face = std::make_unique<fontconv::HostFace>();
        if (!fontconv::buildHostFace(text, symbols, face.get(), &error))
            return fail(std::string(argv[i]) + ": " + error);
        faces.push_back(*face);
        header.push_back("  " + baseName(argv[i]) + " with " + baseName(argv[i + 1]));
        for (const fontconv::PcfFont* f : {&text, &symbols})
            for (const char* name : {"COPYRIGHT", "NOTICE"})
                if (!f->property(name).empty()) notices.insert(f->property(name));
    }
    header.insert(header.end(), notices.begin(), notices.end());
    std::sort(faces.begin(), faces.end(),
              [](const fontconv::HostFace& a, const fontconv::HostFace& b) { return a.pixelSize < b.pixelSize; });
    for (size_t i = 1; i < faces.size(); ++i)
        if (faces[i].pixelSize == faces[i - 1].pixelSize) return fail("two faces of the same pixel size");
    std::string table;
    if (!fontconv::writeFaceTable(faces, header, &table, &error)) return fail(error);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) return fail(std::string(argv[2]) + ": cannot create the file");
    bool ok = std::fwrite(table.data(), 1, table.size(), out) == table.size();
    ok = std::fclose(out) == 0 && ok;
    return ok ? 0 : fail(std::string(argv[2]) + ": cannot write the file");
}
