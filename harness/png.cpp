// PNG files: chunk framing with CRC-32, zlib framing with Adler-32, stored
// deflate blocks for writing, a full inflater for reading, and the five
// row filters.
#include "png.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace harness {

// Turns pixels into PNG bytes and back. encodePng wraps rows in stored deflate blocks and hands
// each part to chunk, which adds length and CRC. decodePng walks the chunks, joins the IDAT data,
// has zlibInflate unpack it, then undoes the row filters and blends alpha. Inflating runs from
// inflateBlocks, which builds the Huffman tables of a block, to codes, which emits its bytes; both
// share one Inflater, whose `failed` flag must be tested after reading bits. Sizes are checked
// before data is used, and the expected image size caps the inflated output.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // 0xEDB88320 is the CRC-32 polynomial with its bits reversed, which is why the
            // register shifts right and the lowest bit decides whether to apply it.
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    // Inverting on entry and exit lets calls be chained: passing an earlier result as `crc` undoes
    // its final inversion, so two pieces give the same value as one run over both.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int64_t kMaxPixels = 16 * 1024 * 1024;

uint32_t adler32(const uint8_t* data, size_t n) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; ++i) {
        // Reducing at every byte keeps both sums below 65521, so neither can overflow 32 bits
        // however long the data is.
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void put32(std::string& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>(v >> shift & 0xFF);
}

// Big-endian, as PNG and zlib store their numbers. The casts come before the shifts because a byte
// of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, while the CRC covers type and data; hence `body` is joined
    // first and the length stays outside it.
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// ---- inflate ----

struct Huffman {
    // A canonical code: count[len] is the number of codes of that length, and `symbol` lists the
    // symbols by length, then by value. No code words are stored, since decode derives them from
    // the counts.
    uint16_t count[16];
    uint16_t symbol[320];
};

struct Inflater {
    const uint8_t* in;
    size_t size, pos = 0;
    // Bits taken from `in` but not yet used, the next one lowest. After a successful bits() fewer
    // than 8 remain, so `pos` is never more than a part of a byte ahead.
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    std::vector<uint8_t> out;
    // Most bytes `out` may reach. It has no default, so it must be set before inflateBlocks runs.
    size_t limit;
    // Set when the input runs out and never cleared, so several reads can be made in a row and
    // tested once.
    bool failed = false;

    // Takes `need` bits, lowest first, fetching a byte only when the buffer is short. A `need` of
    // 0 consumes nothing and gives 0, which the codes without extra bits rely on.
    int bits(int need) {
        uint32_t v = bitBuffer;
        while (bitCount < need) {
            if (pos >= size) {
                failed = true;
                return 0;
            }
            v |= uint32_t(in[pos++]) << bitCount;
            bitCount += 8;
        }
        bitBuffer = v >> need;
        bitCount -= need;
        return static_cast<int>(v & ((1u << need) - 1));
    }

    int decode(const Huffman& h) {
        // `first` is the first code of the current length and `index` the place of its symbol.
        // With lengths 1, 2, 2 for symbols 0, 1, 2, the bits 1, 0 fail at length 1 (1 - 1 is not
        // below 0); then first = 2, index = 1 and code = 2, which gives symbol[1] = 1.
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= bits(1);
            if (failed) return -1;
            int count = h.count[len];
            if (code - count < first) return h.symbol[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return -1;
    }
};

// False for an over-subscribed set of lengths.
bool build(Huffman& h, const uint8_t* lengths, int n) {
    std::memset(h.count, 0, sizeof h.count);
    for (int i = 0; i < n; ++i) h.count[lengths[i]]++;
    // No symbol has a code. The table is accepted, and decode then finds no match and returns -1,
    // so a block of literals alone may have an empty distance table.
    if (h.count[0] == n) return true;
    // `left` counts the codes still free at each length: it doubles with each added bit and falls
    // by the codes used. Below zero the set is over-subscribed; a remainder is allowed, as the
    // fixed distance table uses 30 of 32 codes.
    int left = 1;
    for (int len = 1; len < 16; ++len) {
        left <<= 1;
        left -= h.count[len];
        if (left < 0) return false;
    }
    uint16_t offs[16];
    offs[1] = 0;
    // Gives each length its start in `symbol`: with one code of length 1 and two of length 2, they
    // start at 0 and 1. Filling in order of i then keeps equal lengths sorted by symbol.
    for (int len = 1; len < 15; ++len) offs[len + 1] = offs[len] + h.count[len];
    for (int i = 0; i < n; ++i)
        if (lengths[i]) h.symbol[offs[lengths[i]]++] = static_cast<uint16_t>(i);
    h.count[0] = 0;
    return true;
}

const uint16_t kLengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
                                193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

bool codes(Inflater& s, const Huffman& lit, const Huffman& dist) {
    for (;;) {
        int sym = s.decode(lit);
        if (sym < 0 || s.failed) return false;
        if (sym < 256) {
            if (s.out.size() >= s.limit) return false;
            s.out.push_back(static_cast<uint8_t>(sym));
            continue;
        }
        if (sym == 256) return true;
        sym -= 257;
        // The fixed table also has codes for 286 and 287, which have no entry in the length
        // tables.
        if (sym >= 29) return false;
        // Base plus extra bits: symbol 265 becomes index 8, base 11 with one extra bit, so the
        // length is 11 or 12.
        int len = kLengthBase[sym] + s.bits(kLengthExtra[sym]);
        int d = s.decode(dist);
        if (d < 0 || d >= 30 || s.failed) return false;
        size_t back = kDistBase[d] + s.bits(kDistExtra[d]);
        if (s.failed || back > s.out.size() || s.out.size() + len > s.limit) return false;
        // Copied byte by byte because the source may overlap what is being written: with back = 1
        // and len = 5 the last byte is repeated five times.
        for (int i = 0; i < len; ++i) s.out.push_back(s.out[s.out.size() - back]);
    }
}

bool inflateBlocks(Inflater& s) {
    int last;
    do {
        last = s.bits(1);
        int type = s.bits(2);
        if (s.failed) return false;
        if (type == 0) {
            // A stored block starts on a byte boundary. What is left in the buffer is the rest of
            // a byte already taken, so dropping it leaves `pos` at the length field.
            s.bitBuffer = 0;
            s.bitCount = 0;
            if (s.pos + 4 > s.size) return false;
            unsigned len = s.in[s.pos] | s.in[s.pos + 1] << 8, nlen = s.in[s.pos + 2] | s.in[s.pos + 3] << 8;
            s.pos += 4;
            if ((len ^ 0xFFFF) != nlen || s.pos + len > s.size || s.out.size() + len > s.limit) return false;
            s.out.insert(s.out.end(), s.in + s.pos, s.in + s.pos + len);
            s.pos += len;
        } else if (type == 1) {
            uint8_t lengths[318];
            int i = 0;
            for (; i < 144; ++i) lengths[i] = 8;
            for (; i < 256; ++i) lengths[i] = 9;
            for (; i < 280; ++i) lengths[i] = 7;
            for (; i < 288; ++i) lengths[i] = 8;
            // Only 30 of the 32 five-bit codes are assigned; the two others match nothing in
            // decode and end the block as an error.
            for (; i < 318; ++i) lengths[i] = 5;
            Huffman lit, dist;
            build(lit, lengths, 288);
            build(dist, lengths + 288, 30);
            if (!codes(s, lit, dist)) return false;
        } else if (type == 2) {
            // The three counts must be read in this order; the declarators are evaluated from left
            // to right.
            int nlen = s.bits(5) + 257, ndist = s.bits(5) + 1, ncode = s.bits(4) + 4;
            if (s.failed || nlen > 286 || ndist > 30) return false;
            static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            // Zeroed because only `ncode` lengths are sent and the rest mean unused. The array is
            // then reused: the loop below overwrites these entries once `lencode` has been built
            // from them.
            uint8_t lengths[320] = {0};
            for (int i = 0; i < ncode; ++i) lengths[order[i]] = static_cast<uint8_t>(s.bits(3));
            Huffman lencode, lit, dist;
            if (s.failed || !build(lencode, lengths, 19)) return false;
            int index = 0;
            // Literal and distance lengths form one run, so a repeat may cross from the first set
            // into the second. With at most 286 + 30 = 316 entries, the run fits the array.
            while (index < nlen + ndist) {
                int sym = s.decode(lencode);
                if (sym < 0 || s.failed) return false;
                if (sym < 16) {
                    lengths[index++] = static_cast<uint8_t>(sym);
                    continue;
                }
                uint8_t value = 0;
                int repeat;
                if (sym == 16) {
                    if (index == 0) return false;
                    value = lengths[index - 1];
                    repeat = 3 + s.bits(2);
                } else if (sym == 17) {
                    repeat = 3 + s.bits(3);
                } else {
                    repeat = 11 + s.bits(7);
                }
                if (s.failed || index + repeat > nlen + ndist) return false;
                while (repeat--) lengths[index++] = value;
            }
            // Without a code for 256, the end-of-block symbol, codes could never finish this block
            // successfully.
            if (lengths[256] == 0) return false;
            if (!build(lit, lengths, nlen) || !build(dist, lengths + nlen, ndist)) return false;
            if (!codes(s, lit, dist)) return false;
        } else {
            return false;
        }
    } while (!last);
    return true;
}

bool zlibInflate(const std::string& data, size_t limit, std::vector<uint8_t>* out) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(data.data());
    // Two header bytes and four of checksum are the least possible. The method must be 8
    // (deflate), the header a multiple of 31 (0x7801 is 31 * 991), and a preset dictionary is
    // refused.
    if (data.size() < 6 || (p[0] & 0x0F) != 8 || ((p[0] << 8) | p[1]) % 31 != 0 || (p[1] & 0x20)) return false;
    Inflater s{p + 2, data.size() - 2};
    s.limit = limit;
    if (!inflateBlocks(s)) return false;
    // bits() takes whole bytes only as needed, so `pos` now stands just past the last deflate
    // byte, where the Adler-32 begins.
    if (s.pos + 4 > s.size || get32(s.in + s.pos) != adler32(s.out.data(), s.out.size())) return false;
    *out = std::move(s.out);
    return true;
}

uint8_t paeth(int a, int b, int c) {
    // Picks the neighbour nearest to a + b - c; ties go to a, then b, and this order must hold for
    // the rows to decode correctly.
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

}  // namespace

std::string encodePng(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    std::string out(reinterpret_cast<const char*>(kSignature), 8);
    std::string header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // Depth 8, colour type 2 (RGB), then compression, filter and interlace 0. The explicit length
    // is needed because the bytes include NULs.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(out, "IHDR", header);
    std::vector<uint8_t> raw;
    for (int32_t y = 0; y < height; ++y) {
        // Each row opens with its filter type, 0 for unfiltered bytes.
        raw.push_back(0);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
        }
    }
    std::string z("\x78\x01", 2);
    size_t at = 0;
    // A stored block holds at most 65535 bytes: 70000 bytes give blocks of 65535 and 4465, the
    // second flagged as last. The loop runs at least once, so empty data still gets a final block.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n == raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(reinterpret_cast<const char*>(raw.data()) + at, n);
        at += n;
    } while (at < raw.size());
    put32(z, adler32(raw.data(), raw.size()));
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

bool decodePng(std::string_view bytes, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels,
               std::string* error) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() < 8 || std::memcmp(p, kSignature, 8) != 0) return *error = "not a PNG file", false;
    size_t at = 8;
    uint32_t w = 0, h = 0;
    int depth = 0, colour = -1;
    std::string idat;
    std::vector<uint32_t> palette;
    bool ended = false;
    while (!ended) {
        if (at + 12 > bytes.size()) return *error = "PNG file cut short", false;
        uint32_t len = get32(p + at);
        // Compared by subtraction, which cannot wrap because the line above proved that 12 bytes
        // (length, type and CRC) remain.
        if (len > bytes.size() - at - 12) return *error = "PNG chunk runs past the file", false;
        std::string type(reinterpret_cast<const char*>(p + at + 4), 4);
        const uint8_t* data = p + at + 8;
        if (crc32(p + at + 4, len + 4) != get32(data + len)) return *error = "PNG chunk " + type + ": bad CRC", false;
        if (type == "IHDR") {
            if (len != 13) return *error = "bad PNG header", false;
            w = get32(data);
            h = get32(data + 4);
            depth = data[8];
            colour = data[9];
            if (data[10] || data[11] || data[12]) return *error = "interlaced or unknown PNG method", false;
        } else if (type == "PLTE") {
            palette.clear();
            for (uint32_t i = 0; i + 2 < len; i += 3)
                palette.push_back(uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2]);
        } else if (type == "IDAT") {
            // The zlib stream may be split anywhere between IDAT chunks, so it is inflated only
            // after all of them are joined.
            idat.append(reinterpret_cast<const char*>(data), len);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    // `colour` starts at -1, so a file without IHDR ends with 0 channels and is refused below.
    int channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 3 ? 1 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
    if (depth != 8 || channels == 0) return *error = "only 8-bit PNG images are read", false;
    if (w == 0 || h == 0 || w > 32767 || h > 32767 || int64_t(w) * h > kMaxPixels)
        return *error = "PNG image too large or empty", false;
    size_t stride = static_cast<size_t>(w) * channels;
    std::vector<uint8_t> raw;
    // Each row is one filter byte plus `stride`: a 2 by 2 RGB image needs (6 + 1) * 2 = 14 bytes.
    // More is stopped by the limit, less by the size test.
    if (!zlibInflate(idat, (stride + 1) * h, &raw) || raw.size() != (stride + 1) * h)
        return *error = "PNG image data is damaged", false;
    std::vector<uint8_t> prev(stride, 0), row(stride);
    pixels->assign(static_cast<size_t>(w) * h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* src = &raw[y * (stride + 1)];
        uint8_t filter = src[0];
        if (filter > 4) return *error = "bad PNG row filter", false;
        for (size_t i = 0; i < stride; ++i) {
            // a is the same channel one pixel to the left, b the byte above and c the one above a;
            // outside the image they count as 0. `row` is filled from the left, so a is already
            // unfiltered.
            int a = i >= static_cast<size_t>(channels) ? row[i - channels] : 0, b = prev[i],
                c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
            int x = src[1 + i];
            int pred = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : paeth(a, b, c);
            // The sum wraps modulo 256, as PNG filters require: 250 + 10 gives 4.
            row[i] = static_cast<uint8_t>(x + pred);
        }
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* px = &row[x * channels];
            uint32_t r, g, b, alpha = 255;
            if (colour == 3) {
                if (px[0] >= palette.size()) return *error = "PNG palette index out of range", false;
                uint32_t c = palette[px[0]];
                r = c >> 16;
                g = c >> 8 & 0xFF;
                b = c & 0xFF;
            } else if (channels <= 2) {
                r = g = b = px[0];
                if (channels == 2) alpha = px[1];
            } else {
                r = px[0];
                g = px[1];
                b = px[2];
                if (channels == 4) alpha = px[3];
            }
            // Blends with white and rounds: black at alpha 128 gives (0 + 32385 + 127) / 255 =
            // 127, and alpha 255 leaves v as it is. The result never exceeds 255, so it cannot
            // spill into the next channel.
            auto over = [alpha](uint32_t v) { return (v * alpha + 255 * (255 - alpha) + 127) / 255; };
            (*pixels)[static_cast<size_t>(y) * w + x] = over(r) << 16 | over(g) << 8 | over(b);
        }
        prev = row;
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

}  // namespace harness
