// For tests: small PCF fonts written in any of the format's byte orders, bit
// orders and paddings, from glyphs drawn as text ('#' ink, '.' none).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontconv::testing {

// Builds a whole PCF file in memory, so that tests can compare what a reader returns with the
// glyphs they put in. buildPcf fills one string per table in the byte order, bit order, padding
// and scan unit of a PcfLayout, then writes the table of contents and appends the tables. Offsets
// come from the finished sizes, so the tables must be complete before the contents are written.
struct BuiltGlyph {
    uint32_t code;
    int16_t left, advance, ascent;
    std::vector<std::string> rows;  // from the top; all of one width
};

struct PcfLayout {
    bool bigEndian = true, msbFirst = true, compressedMetrics = false;
    int pad = 4;   // glyph rows padded to 1, 2, 4 or 8 bytes
    int unit = 1;  // scan unit of 1, 2 or 4 bytes
};

inline std::string buildPcf(const std::vector<BuiltGlyph>& glyphs, const std::map<std::string, std::string>& strings,
                            const std::map<std::string, int32_t>& numbers, int32_t ascent, int32_t descent,
                            const PcfLayout& layout = PcfLayout()) {
    const uint32_t padBits = layout.pad == 1 ? 0 : layout.pad == 2 ? 1 : layout.pad == 4 ? 2 : 3;
    const uint32_t unitBits = layout.unit == 1 ? 0 : layout.unit == 2 ? 1 : 2;
    // Padding and scan unit are stored as powers of two: a pad of 4 and a unit of 4 with both
    // orders set give 2 | 4 | 8 | 2 << 4 = 0x2E.
    const uint32_t format = padBits | (layout.bigEndian ? 4u : 0u) | (layout.msbFirst ? 8u : 0u) | unitBits << 4;
    auto put = [&](std::string& s, uint32_t v, int n) {
        for (int k = 0; k < n; ++k) {
            int shift = layout.bigEndian ? 8 * (n - 1 - k) : 8 * k;
            s += static_cast<char>(v >> shift & 0xFF);
        }
    };
    // Little-endian in every layout, since a reader learns the byte order of the rest from this
    // word.
    auto putFormat = [](std::string& s, uint32_t f) {
        for (int k = 0; k < 4; ++k) s += static_cast<char>(f >> (8 * k) & 0xFF);
    };
    // Properties.
    std::string props, names;
    putFormat(props, format);
    put(props, static_cast<uint32_t>(strings.size() + numbers.size()), 4);
    std::string entries;
    for (const auto& p : strings) {
        put(entries, static_cast<uint32_t>(names.size()), 4);
        names += p.first + '\0';
        entries += '\1';
        put(entries, static_cast<uint32_t>(names.size()), 4);
        names += p.second + '\0';
    }
    for (const auto& p : numbers) {
        put(entries, static_cast<uint32_t>(names.size()), 4);
        names += p.first + '\0';
        entries += '\0';
        put(entries, static_cast<uint32_t>(p.second), 4);
    }
    props += entries;
    // An entry takes 4 + 1 + 4 = 9 bytes, so the count modulo 4 tells how far the entries overrun
    // a 4-byte boundary: three entries take 27 bytes and get one zero.
    props.append((4 - ((strings.size() + numbers.size()) & 3)) & 3, '\0');
    put(props, static_cast<uint32_t>(names.size()), 4);
    props += names;
    // Accelerators: flags, then ascent and descent (the rest unused here).
    std::string accel;
    putFormat(accel, format);
    accel.append(8, '\0');
    put(accel, static_cast<uint32_t>(ascent), 4);
    put(accel, static_cast<uint32_t>(descent), 4);
    accel.append(4 + 24, '\0');
    // Metrics and bitmaps.
    std::string metrics, bits, offsets;
    putFormat(metrics, format | (layout.compressedMetrics ? 0x100u : 0u));
    if (layout.compressedMetrics) put(metrics, static_cast<uint32_t>(glyphs.size()), 2);
    else put(metrics, static_cast<uint32_t>(glyphs.size()), 4);
    for (const BuiltGlyph& g : glyphs) {
        int width = g.rows.empty() ? 0 : static_cast<int>(g.rows[0].size()), height = static_cast<int>(g.rows.size());
        // Right edge and descent are derived: left -1 and four columns end at 3, and three rows
        // with ascent 1 leave a descent of 2.
        int values[5] = {g.left, g.left + width, g.advance, g.ascent, height - g.ascent};
        for (int v : values) {
            // One byte biased by 0x80 holds -128 to 127, so -1 is stored as 0x7F; metrics outside
            // that range need the uncompressed form.
            if (layout.compressedMetrics) metrics += static_cast<char>(v + 0x80);
            else put(metrics, static_cast<uint32_t>(v), 2);
        }
        if (!layout.compressedMetrics) put(metrics, 0, 2);
        put(offsets, static_cast<uint32_t>(bits.size()), 4);
        size_t rowBytes = (width + 8 * layout.pad - 1) / (8 * layout.pad) * layout.pad;
        for (const std::string& row : g.rows) {
            std::string packed(rowBytes, '\0');
            for (int x = 0; x < width; ++x)
                if (row[x] == '#')
                    packed[x / 8] = static_cast<char>(packed[x / 8] |
                                                      (layout.msbFirst ? 0x80 >> (x % 8) : 1 << (x % 8)));
            // Bytes within a scan unit are reversed when byte and bit order differ, which
            // readBitmaps undoes. The unit must not exceed the pad, or a row's end would stay
            // unswapped.
            if (layout.unit > 1 && layout.msbFirst != layout.bigEndian)
                for (size_t u = 0; u + layout.unit <= packed.size(); u += layout.unit)
                    for (int k = 0; k < layout.unit / 2; ++k) std::swap(packed[u + k], packed[u + layout.unit - 1 - k]);
            bits += packed;
        }
    }
    std::string bitmaps;
    putFormat(bitmaps, format);
    put(bitmaps, static_cast<uint32_t>(glyphs.size()), 4);
    bitmaps += offsets;
    // There is a size slot for each of the four paddings; only the one the format word selects is
    // filled.
    for (int i = 0; i < 4; ++i)
        put(bitmaps, i == static_cast<int>(padBits) ? static_cast<uint32_t>(bits.size()) : 0, 4);
    bitmaps += bits;
    // Encodings: one byte-1 row, byte 2 from 0 to 255.
    std::string enc;
    putFormat(enc, format);
    put(enc, 0, 2);
    put(enc, 255, 2);
    uint32_t high = 0;
    for (const BuiltGlyph& g : glyphs) high = std::max(high, g.code >> 8);
    put(enc, 0, 2);
    put(enc, high, 2);
    put(enc, 0, 2);  // default character
    // The table is dense: a highest code of 0x20AC gives 33 rows of 256 entries, 0xFFFF where no
    // glyph has the code. Among glyphs sharing a code the last wins.
    for (uint32_t code = 0; code < (high + 1) * 256; ++code) {
        uint32_t index = 0xFFFF;
        for (size_t i = 0; i < glyphs.size(); ++i)
            if (glyphs[i].code == code) index = static_cast<uint32_t>(i);
        put(enc, index, 2);
    }
    const std::pair<uint32_t, std::string*> tables[] = {
        {1, &props}, {2, &accel}, {4, &metrics}, {8, &bitmaps}, {32, &enc}};
    std::string out("\1fcp", 4);
    auto le = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) out += static_cast<char>(v >> (8 * k) & 0xFF);
    };
    le(5);
    // The first table starts at 88, after 8 bytes of magic and count and five 16-byte entries. The
    // tables are later appended in this same order, which keeps the offsets true.
    uint32_t at = 8 + 5 * 16;
    for (const auto& t : tables) {
        le(t.first);
        le(format);
        le(static_cast<uint32_t>(t.second->size()));
        le(at);
        at += static_cast<uint32_t>(t.second->size());
    }
    for (const auto& t : tables) out += *t.second;
    return out;
}

}  // namespace fontconv::testing
