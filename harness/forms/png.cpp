// PNG files: chunk framing and row filters here, deflate and the checksums
// from zlib.
#include "forms/png.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace harness {
namespace {

// Writes and reads PNG files held in memory. Encoding packs pixels into RGB rows, picks a filter
// for each, deflates the lot and wraps it in chunks; decoding checks and gathers the chunks,
// inflates the joined data, undoes the filters and blends alpha over white. Both directions share
// predict, so the encoder subtracts exactly what the decoder adds back. Rows depend on the
// unfiltered row above, so they have to be handled from top to bottom.
const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int64_t kMaxPixels = 16 * 1024 * 1024;
constexpr int kFilterCount = 5;  // None, Sub, Up, Average, Paeth

// PNG integers are big-endian: 13 is written as 00 00 00 0D.
void put32(std::string& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>(v >> shift & 0xFF);
}

uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

uint32_t chunkCrc(const uint8_t* typeAndData, size_t n) {
    return static_cast<uint32_t>(::crc32(::crc32(0, Z_NULL, 0), typeAndData, static_cast<uInt>(n)));
}

// The length counts the data alone, while the CRC covers type and data. An empty chunk therefore
// takes 12 bytes: length, type and CRC.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, chunkCrc(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// What a row filter predicts for a byte from its left (a), upper (b) and
// upper-left (c) neighbours of the same channel.
uint8_t predict(int filter, int a, int b, int c) {
    switch (filter) {
        case 1: return static_cast<uint8_t>(a);
        case 2: return static_cast<uint8_t>(b);
        // The sum is taken in int, so it does not wrap at 256: 200 and 100 average to 150.
        case 3: return static_cast<uint8_t>((a + b) / 2);
        case 4: {
            // Paeth picks the neighbour closest to a + b - c. For a = 10, b = 20, c = 12 the
            // estimate is 18, at distances 8, 2 and 6, so b is used. Ties go to a, then b; a
            // decoder has to break them in the same order.
            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
        }
        default: return 0;
    }
}

// Filters one row of `stride` bytes (prev is the unfiltered row above, zeros
// for the first) into out, which starts with the filter byte.
void filterRow(int filter, const uint8_t* row, const uint8_t* prev, size_t stride, int channels, uint8_t* out) {
    out[0] = static_cast<uint8_t>(filter);
    for (size_t i = 0; i < stride; ++i) {
        // The left neighbour lies one pixel, not one byte, back; the first pixel of a row has none
        // and uses 0.
        int a = i >= size_t(channels) ? row[i - channels] : 0, c = i >= size_t(channels) ? prev[i - channels] : 0;
        // The difference wraps modulo 256: 5 minus a prediction of 10 is stored as 251, and adding
        // 10 again gives 5.
        out[1 + i] = static_cast<uint8_t>(row[i] - predict(filter, a, prev[i], c));
    }
}

// The usual choice: the filter whose output, read as signed bytes, sums
// smallest in magnitude; ties go to the lower filter number.
void bestFilteredRow(const uint8_t* row, const uint8_t* prev, size_t stride, int channels, uint8_t* out,
                     std::vector<uint8_t>& trial) {
    trial.resize(stride + 1);
    // Starting at the maximum makes filter 0 win the first comparison, so out is filled whatever
    // the row holds.
    uint64_t best = UINT64_MAX;
    for (int f = 0; f < kFilterCount; ++f) {
        filterRow(f, row, prev, stride, channels, trial.data());
        uint64_t cost = 0;
        // As a signed byte 251 is -5 and costs 5, so small steps down count as little as small
        // steps up.
        for (size_t i = 1; i <= stride; ++i) cost += static_cast<uint64_t>(std::abs(int(int8_t(trial[i]))));
        if (cost < best) {
            best = cost;
            std::memcpy(out, trial.data(), stride + 1);
        }
    }
}

// zlib's best compression with its default window: the same input and the
// same zlib give the same bytes. False when zlib has no memory.
bool deflateAll(const std::vector<uint8_t>& raw, std::string* out) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound gives a size that is enough for the whole stream, which lets one deflate call
    // with Z_FINISH complete it.
    out->resize(deflateBound(&z, static_cast<uLong>(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(&(*out)[0]);
    z.avail_out = static_cast<uInt>(out->size());
    int status = deflate(&z, Z_FINISH);
    out->resize(z.total_out);
    deflateEnd(&z);
    return status == Z_STREAM_END;
}

// Inflates exactly `expected` bytes: less data, more data, a preset
// dictionary, a damaged stream or a wrong Adler-32 all fail.
bool inflateExactly(const std::string& data, size_t expected, std::vector<uint8_t>* out, std::string* error) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return *error = "no memory to read the PNG image", false;
    out->assign(expected + 1, 0);  // room for one byte too many, to tell it apart
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out->data();
    z.avail_out = static_cast<uInt>(out->size());
    int status = inflate(&z, Z_FINISH);
    size_t produced = z.total_out;
    inflateEnd(&z);
    if (status == Z_MEM_ERROR) return *error = "no memory to read the PNG image", false;
    // With 10 bytes expected, the buffer holds 11. A stream of 11 ends but has the wrong count; a
    // longer one runs out of room before its end. Z_STREAM_END also means that zlib found the
    // Adler-32 correct.
    if (status != Z_STREAM_END || produced != expected) return *error = "PNG image data is damaged", false;
    out->resize(expected);
    return true;
}

}  // namespace

// The caller must supply width * height pixels; the count is not checked here.
std::string encodePng(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    std::string out(reinterpret_cast<const char*>(kSignature), 8);
    std::string header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, standard filters, not interlaced
    chunk(out, "IHDR", header);
    const size_t stride = static_cast<size_t>(width) * 3;
    // Each row in raw is preceded by its filter byte. prev starts as zeros, which is the row above
    // the first one.
    std::vector<uint8_t> raw((stride + 1) * height), prev(stride, 0), row(stride), trial;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            row[3 * x] = static_cast<uint8_t>(p >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(p);
        }
        bestFilteredRow(row.data(), prev.data(), stride, 3, &raw[y * (stride + 1)], trial);
        // The row just packed becomes the row above for the next; the old buffer is overwritten in
        // full.
        prev.swap(row);
    }
    std::string z;
    if (!deflateAll(raw, &z)) return std::string();
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

// Width and height are set on success alone, but pixels may already be resized and partly filled
// when a later row fails.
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
        // 12 bytes are the smallest chunk. Passing this test also keeps the subtraction in the
        // next length check from wrapping.
        if (at + 12 > bytes.size()) return *error = "PNG file cut short", false;
        uint32_t len = get32(p + at);
        if (len > bytes.size() - at - 12) return *error = "PNG chunk runs past the file", false;
        std::string type(reinterpret_cast<const char*>(p + at + 4), 4);
        const uint8_t* data = p + at + 8;
        // Checked before the data is used. Chunk types not handled below are skipped, but their
        // CRC must still match.
        if (chunkCrc(p + at + 4, len + 4) != get32(data + len))
            return *error = "PNG chunk " + type + ": bad CRC", false;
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
            // One zlib stream may be split over several IDAT chunks at any byte, so the parts are
            // joined before inflating.
            idat.append(reinterpret_cast<const char*>(data), len);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    // Without an IHDR chunk colour is still -1, which gives 0 channels and is refused on the next
    // line.
    int channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 3 ? 1 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
    if (depth != 8 || channels == 0) return *error = "only 8-bit PNG images are read", false;
    if (w == 0 || h == 0 || w > 32767 || h > 32767 || int64_t(w) * h > kMaxPixels)
        return *error = "PNG image too large or empty", false;
    size_t stride = static_cast<size_t>(w) * channels;
    std::vector<uint8_t> raw;
    // The header fixes the exact size: 5 x 3 RGBA needs (20 + 1) * 3 = 63 bytes. Later row reads
    // rely on this.
    if (!inflateExactly(idat, (stride + 1) * h, &raw, error)) return false;
    std::vector<uint8_t> prev(stride, 0), row(stride);
    pixels->assign(static_cast<size_t>(w) * h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* src = &raw[y * (stride + 1)];
        uint8_t filter = src[0];
        if (filter >= kFilterCount) return *error = "bad PNG row filter", false;
        for (size_t i = 0; i < stride; ++i) {
            int a = i >= size_t(channels) ? row[i - channels] : 0, c = i >= size_t(channels) ? prev[i - channels] : 0;
            // The left and upper bytes used here are already restored, which is why bytes must be
            // handled in order.
            row[i] = static_cast<uint8_t>(src[1 + i] + predict(filter, a, prev[i], c));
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
            // Blends over white, with 127 added for rounding: value 100 at alpha 128 gives (12800
            // + 32385 + 127) / 255 = 177. Alpha 255 leaves the value unchanged and alpha 0 gives
            // 255.
            auto over = [alpha](uint32_t v) { return (v * alpha + 255 * (255 - alpha) + 127) / 255; };
            (*pixels)[static_cast<size_t>(y) * w + x] = over(r) << 16 | over(g) << 8 | over(b);
        }
        prev.swap(row);
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

}  // namespace harness
