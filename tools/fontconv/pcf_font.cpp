// The PCF layout: a table of contents, then tables each opening with a format
// word (always little-endian) that says the byte order of the rest, the
// padding of bitmap rows and the bit order of their bytes.
#include "pcf_font.h"

#include <cstring>

namespace fontconv {
namespace {

// Turns the bytes of a PCF file into a PcfFont, refusing input that is cut short or inconsistent.
// readPcf maps table types to views of the file and hands each view to its own reader function,
// which walks it with a TableReader that checks bounds on every read. The order matters: the
// metrics give the glyph sizes that the bitmaps are cut by, and the encodings then copy the
// finished glyphs to their codes. Nothing is copied out of the file until a reader function has
// checked it.
constexpr uint32_t kProperties = 1u << 0, kAccelerators = 1u << 1, kMetrics = 1u << 2, kBitmaps = 1u << 3,
                   kEncodings = 1u << 5, kBdfAccelerators = 1u << 8;
constexpr uint32_t kCompressedMetrics = 0x100;
constexpr uint32_t kMostSignificantByteFirst = 1u << 2, kMostSignificantBitFirst = 1u << 3;
// These bounds keep a forged count or size from causing a huge allocation: a glyph has at most
// 1024 × 1024 pixels.
constexpr int32_t kMaxGlyphs = 65536, kMaxGlyphSide = 1024;

// One table's bytes, read in the byte order its format word gives.
class TableReader {
public:
    explicit TableReader(std::string_view table) : table_(table) {}

    // Must be the first read of a table, because it sets the byte order for i16 and i32. A reader
    // that skips it stays little-endian, which is what the table of contents in readPcf relies on.
    bool format(uint32_t* f) {
        if (!little32(f)) return false;
        bigEndian_ = (*f & kMostSignificantByteFirst) != 0;
        return true;
    }
    bool u8(uint8_t* v) {
        if (pos_ + 1 > table_.size()) return false;
        *v = static_cast<uint8_t>(table_[pos_++]);
        return true;
    }
    // The cast brings back the sign: bytes FF FE in big-endian order give 0xFFFE, that is -2. A
    // failed read may already have consumed a byte, so callers give up the table.
    bool i16(int16_t* v) {
        uint8_t a, b;
        if (!u8(&a) || !u8(&b)) return false;
        *v = static_cast<int16_t>(bigEndian_ ? a << 8 | b : b << 8 | a);
        return true;
    }
    bool i32(int32_t* v) {
        uint8_t b[4];
        for (uint8_t& x : b)
            if (!u8(&x)) return false;
        // Put together unsigned, because shifting a high top byte into the sign bit of an int
        // would overflow.
        uint32_t u = bigEndian_ ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                                : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
        *v = static_cast<int32_t>(u);
        return true;
    }
    bool skip(size_t n) {
        // pos_ never passes the size, so the subtraction can't wrap, whereas pos_ + n could for a
        // huge n.
        if (n > table_.size() - pos_) return false;
        pos_ += n;
        return true;
    }
    size_t pos() const { return pos_; }
    std::string_view rest() const { return table_.substr(pos_); }

private:
    bool little32(uint32_t* v) {
        uint8_t b[4];
        for (uint8_t& x : b)
            if (!u8(&x)) return false;
        *v = uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
        return true;
    }

    std::string_view table_;
    size_t pos_ = 0;
    bool bigEndian_ = false;
};

struct Metric {
    int16_t left, right, advance, ascent, descent;
};

bool readMetric(TableReader& r, bool compressed, Metric* m) {
    if (compressed) {
        uint8_t v[5];
        for (uint8_t& x : v)
            if (!r.u8(&x)) return false;
        *m = Metric{int16_t(v[0] - 0x80), int16_t(v[1] - 0x80), int16_t(v[2] - 0x80), int16_t(v[3] - 0x80),
                    int16_t(v[4] - 0x80)};
        return true;
    }
    // The full form ends with two bytes of attributes. They are read only to reach the next entry,
    // 12 bytes on.
    int16_t attributes;
    return r.i16(&m->left) && r.i16(&m->right) && r.i16(&m->advance) && r.i16(&m->ascent) && r.i16(&m->descent) &&
           r.i16(&attributes);
}

bool readProperties(std::string_view table, PcfFont* font) {
    TableReader r(table);
    uint32_t format;
    int32_t count;
    if (!r.format(&format) || !r.i32(&count) || count < 0 || count > 4096) return false;
    struct Raw {
        int32_t name;
        uint8_t isString;
        int32_t value;
    };
    // The entries point into a string block that follows them, so they are kept raw until that
    // block has been found.
    std::vector<Raw> raw(static_cast<size_t>(count));
    for (Raw& p : raw)
        if (!r.i32(&p.name) || !r.u8(&p.isString) || !r.i32(&p.value)) return false;
    int32_t stringsSize;
    // Entries of 9 bytes are padded to a multiple of four before the size of the string block: 3
    // entries take 27 bytes, so one is skipped.
    if (!r.skip((4 - (count & 3)) & 3) || !r.i32(&stringsSize) || stringsSize < 0) return false;
    std::string_view strings = r.rest();
    if (static_cast<size_t>(stringsSize) > strings.size()) return false;
    strings = strings.substr(0, static_cast<size_t>(stringsSize));
    // Offsets come from the file, so both the start and the closing zero must lie inside the
    // string block; a text running off its end fails the whole table.
    auto text = [&](int32_t at, std::string* out) {
        if (at < 0 || static_cast<size_t>(at) >= strings.size()) return false;
        size_t end = strings.find('\0', static_cast<size_t>(at));
        if (end == std::string_view::npos) return false;
        *out = std::string(strings.substr(static_cast<size_t>(at), end - static_cast<size_t>(at)));
        return true;
    };
    for (const Raw& p : raw) {
        std::string name, value;
        if (!text(p.name, &name)) return false;
        if (p.isString) {
            if (!text(p.value, &value)) return false;
        } else {
            value = std::to_string(p.value);
        }
        // A name that occurs twice keeps its last value.
        font->properties[name] = value;
    }
    return true;
}

// Skips the 8 bytes of flags and reads the font's ascent and descent; whatever follows is ignored.
// Both must lie between 0 and kMaxGlyphSide.
bool readAccelerators(std::string_view table, PcfFont* font) {
    TableReader r(table);
    uint32_t format;
    int32_t ascent, descent;
    if (!r.format(&format) || !r.skip(8) || !r.i32(&ascent) || !r.i32(&descent)) return false;
    if (ascent < 0 || descent < 0 || ascent > kMaxGlyphSide || descent > kMaxGlyphSide) return false;
    font->ascent = ascent;
    font->descent = descent;
    return true;
}

bool readMetrics(std::string_view table, std::vector<Metric>* metrics) {
    TableReader r(table);
    uint32_t format;
    if (!r.format(&format)) return false;
    bool compressed = (format & kCompressedMetrics) != 0;
    int32_t count;
    if (compressed) {
        int16_t n;
        if (!r.i16(&n)) return false;
        count = n;
    } else if (!r.i32(&count)) {
        return false;
    }
    if (count < 0 || count > kMaxGlyphs) return false;
    metrics->resize(static_cast<size_t>(count));
    for (Metric& m : *metrics) {
        if (!readMetric(r, compressed, &m)) return false;
        // Later code relies on these checks: width and height are never negative, and rowBytes *
        // height stays small. Ascent or descent alone may be negative, as for a glyph wholly below
        // the baseline: ascent -1 and descent 3 make two rows.
        if (m.right < m.left || m.right - m.left > kMaxGlyphSide || m.ascent + m.descent < 0 ||
            m.ascent + m.descent > kMaxGlyphSide || m.ascent < -kMaxGlyphSide || m.descent < -kMaxGlyphSide)
            return false;
    }
    return true;
}

// Mirrors the byte, so 0x06 becomes 0x60 and the leftmost pixel moves to the high bit.
uint8_t reversedBits(uint8_t b) {
    uint8_t out = 0;
    for (int i = 0; i < 8; ++i)
        if (b >> i & 1) out |= static_cast<uint8_t>(0x80 >> i);
    return out;
}

// Each glyph's rows, padded to the format's glyph padding, are turned into
// pixels; scan units whose byte order differs from their bit order are
// swapped first, as the X server does.
bool readBitmaps(std::string_view table, const std::vector<Metric>& metrics, std::vector<PcfGlyph>* glyphs) {
    TableReader r(table);
    uint32_t format;
    int32_t count;
    // Bitmaps and metrics are paired by index, so the counts must agree. This also bounds the
    // offsets allocated next.
    if (!r.format(&format) || !r.i32(&count) || count != static_cast<int32_t>(metrics.size())) return false;
    std::vector<int32_t> offsets(static_cast<size_t>(count));
    for (int32_t& o : offsets)
        if (!r.i32(&o)) return false;
    int32_t sizes[4];
    for (int32_t& s : sizes)
        if (!r.i32(&s)) return false;
    // Bits 0-1 hold the padding and bits 4-5 the scan unit, both as powers of two: 0x2E gives a
    // pad of 4 and a unit of 4 bytes. The padding also selects which of the four sizes applies.
    const uint32_t padIndex = format & 3, unit = 1u << (format >> 4 & 3), pad = 1u << padIndex;
    if (sizes[padIndex] < 0 || static_cast<size_t>(sizes[padIndex]) > r.rest().size()) return false;
    std::string_view data = r.rest().substr(0, static_cast<size_t>(sizes[padIndex]));
    const bool msbFirst = (format & kMostSignificantBitFirst) != 0;
    const bool swapUnits = unit > 1 && msbFirst != ((format & kMostSignificantByteFirst) != 0);
    glyphs->resize(metrics.size());
    for (size_t g = 0; g < metrics.size(); ++g) {
        const Metric& m = metrics[g];
        PcfGlyph& out = (*glyphs)[g];
        out.left = m.left;
        out.right = m.right;
        out.advance = m.advance;
        out.ascent = m.ascent;
        out.descent = m.descent;
        const int32_t width = m.right - m.left, height = m.ascent + m.descent;
        // Rounds up to whole pad units: 33 columns with a pad of 4 give (33 + 31) / 32 * 4 = 8
        // bytes.
        const size_t rowBytes = (static_cast<size_t>(width) + 8 * pad - 1) / (8 * pad) * pad;
        // The glyph's size is compared first so that the subtraction after it can't wrap. An empty
        // glyph may have an offset equal to the data's size, since it needs no bytes.
        if (offsets[g] < 0 || rowBytes * height > data.size() ||
            static_cast<size_t>(offsets[g]) > data.size() - rowBytes * height)
            return false;
        out.pixels.assign(static_cast<size_t>(width) * height, false);
        for (int32_t y = 0; y < height; ++y) {
            // A copy, because the swap below changes the row and the table is a read-only view.
            std::string row(data.substr(static_cast<size_t>(offsets[g]) + rowBytes * y, rowBytes));
            if (swapUnits)
                for (size_t u = 0; u + unit <= row.size(); u += unit)
                    for (size_t k = 0; k < unit / 2; ++k) std::swap(row[u + k], row[u + unit - 1 - k]);
            for (int32_t x = 0; x < width; ++x) {
                // With the high bit leftmost, column 9 is bit 6 of byte 1.
                uint8_t byte = static_cast<uint8_t>(row[x / 8]);
                if (!msbFirst) byte = reversedBits(byte);
                out.pixels[static_cast<size_t>(y) * width + x] = (byte >> (7 - x % 8) & 1) != 0;
            }
        }
    }
    return true;
}

// Codes are byte1 × 256 + byte2 over the table's two ranges; 0xFFFF marks a
// code without a glyph.
bool readEncodings(std::string_view table, std::vector<PcfGlyph>& glyphs, PcfFont* font) {
    TableReader r(table);
    uint32_t format;
    int16_t min2, max2, min1, max1, defaultChar;
    if (!r.format(&format) || !r.i16(&min2) || !r.i16(&max2) || !r.i16(&min1) || !r.i16(&max1) || !r.i16(&defaultChar))
        return false;
    if (min2 < 0 || max2 > 255 || min2 > max2 || min1 < 0 || max1 > 255 || min1 > max1) return false;
    font->defaultChar = static_cast<uint16_t>(defaultChar);
    for (int32_t b1 = min1; b1 <= max1; ++b1)
        for (int32_t b2 = min2; b2 <= max2; ++b2) {
            int16_t index;
            if (!r.i16(&index)) return false;
            // Read as unsigned, so indexes from 32768 up work too. The 0xFFFF marker must be
            // tested before the range check, which would otherwise refuse the font.
            uint16_t i = static_cast<uint16_t>(index);
            if (i == 0xFFFF) continue;
            if (i >= glyphs.size()) return false;
            // Row 0x20 and column 0xAC give code 8364, or 0x20AC. The glyph is copied, so several
            // codes may share one index and glyphs that no code names are dropped.
            font->glyphs[static_cast<uint32_t>(b1 * 256 + b2)] = glyphs[i];
        }
    return true;
}

}  // namespace

// Resets the font first; after a failure it may hold the parts read so far, so use it only on
// true. Each failing return sets the error and then yields false through the comma operator.
bool readPcf(std::string_view bytes, PcfFont* font, std::string* error) {
    *font = PcfFont();
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "\1fcp", 4) != 0) return *error = "not a PCF font", false;
    TableReader toc(bytes.substr(4));
    int32_t count;
    if (!toc.i32(&count) || count < 0 || count > 64) return *error = "bad PCF table of contents", false;
    // The views point into bytes and are used only during this call. If a type is listed twice,
    // the later entry replaces the earlier one.
    std::map<uint32_t, std::string_view> tables;
    for (int32_t i = 0; i < count; ++i) {
        // The format given here only has to be present; the readers go by the word at the start of
        // each table.
        int32_t type, format, size, offset;
        if (!toc.i32(&type) || !toc.i32(&format) || !toc.i32(&size) || !toc.i32(&offset))
            return *error = "PCF table of contents cut short", false;
        // substr throws for a start past the end, so this check must come before it. A start
        // exactly at the end is let through as an empty table, whose first read then fails.
        if (size < 0 || offset < 0 || static_cast<size_t>(offset) > bytes.size())
            return *error = "PCF table starts past the file", false;
        // Fonts made by the X tools may declare their last table a little
        // longer than the file: a table ends at the file's end at the latest,
        // and each read below checks that its bytes are there.
        tables[static_cast<uint32_t>(type)] = bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(size));
    }
    // Checked before the lookups with tables[...] below, which would silently add an empty table
    // for a missing type.
    for (uint32_t needed : {kProperties, kMetrics, kBitmaps, kEncodings})
        if (!tables.count(needed)) return *error = "PCF font lacks a table it needs", false;
    if (!tables.count(kAccelerators) && !tables.count(kBdfAccelerators))
        return *error = "PCF font lacks its accelerators", false;
    std::vector<Metric> metrics;
    std::vector<PcfGlyph> glyphs;
    if (!readProperties(tables[kProperties], font)) return *error = "bad PCF properties", false;
    // When both accelerator tables are present, the BDF one wins and the other isn't read.
    if (!readAccelerators(tables.count(kBdfAccelerators) ? tables[kBdfAccelerators] : tables[kAccelerators], font))
        return *error = "bad PCF accelerators", false;
    if (!readMetrics(tables[kMetrics], &metrics)) return *error = "bad PCF metrics", false;
    if (!readBitmaps(tables[kBitmaps], metrics, &glyphs)) return *error = "bad PCF bitmaps", false;
    if (!readEncodings(tables[kEncodings], glyphs, font)) return *error = "bad PCF encodings", false;
    return true;
}

}  // namespace fontconv
