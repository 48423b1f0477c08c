// Reading binary items and fixed-length strings: commands 28 to 32.
//
// Short of bytes at the end of the file, each reader stores what the bytes it
// did read give with the missing ones taken as zero (the integer readers and
// the packed real), or the characters it read (the real as text), and
// answers -39: 4D methods compare with -39 to detect the end of the file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "documents/commands.h"
#include "documents/document_map.h"
#include "documents/document_ref.h"
#include "documents/space_rules.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

// -39 at the end of the file, -36 after an input error, else 0.
int32_t indicators(const Stream* s) { return s->endOfFile() ? kEndOfFile : s->error() ? kIOError : 0; }

int32_t readBigEndian(uint32_t value, int32_t* out, int size) {
    int32_t code = 0;
    Stream* s = documentStream(value, code);
    if (!s) return code;
    uint8_t bytes[4] = {0, 0, 0, 0};
    s->read(bytes, static_cast<size_t>(size));
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | bytes[i];
    if (out) *out = size == 2 ? static_cast<int16_t>(v) : static_cast<int32_t>(v);
    return indicators(s);
}

}  // namespace

int32_t DocumentReadInteger(uint32_t value, int32_t* out) { return readBigEndian(value, out, 2); }
int32_t DocumentReadLongint(uint32_t value, int32_t* out) { return readBigEndian(value, out, 4); }

int32_t DocumentReadPackedReal(uint32_t value, double* out, int16_t count) {
    if (count < 4 || count > 16 || (count & 1)) return kBadParameter;
    int32_t code = 0;
    Stream* s = documentStream(value, code);
    if (!s) return code;
    if (out) *out = 0;
    uint8_t bytes[16] = {0};
    s->read(bytes, static_cast<size_t>(count));
    // Sign in bit 7 of byte 0, a 15-bit two's-complement exponent in the rest
    // of bytes 0-1, then two decimal digits a byte, high half first.
    char text[64];
    int n = 0;
    if (bytes[0] & 0x80) text[n++] = '-';
    for (int i = 2; i < count; ++i) {
        for (int half = 0; half < 2; ++half) {
            int digit = half ? bytes[i] & 0x0F : bytes[i] >> 4;
            text[n++] = static_cast<char>('0' + digit);  // a half-byte above 9 ends the number there
            if (i == 2 && half == 0) text[n++] = '.';
        }
    }
    int exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    if (exponent & 0x4000) exponent -= 0x8000;
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "e%d", exponent);
    if (out) *out = std::strtod(text, nullptr);
    return indicators(s);
}

int32_t DocumentReadRealText(uint32_t value, double* out, int16_t count) {
    if (count < 1 || count > 41) return kBadParameter;
    int32_t code = 0;
    Stream* s = documentStream(value, code);
    if (!s) return code;
    char text[42] = {0};
    s->read(text, static_cast<size_t>(count));
    text[count] = 0;
    if (char* comma = std::strchr(text, ',')) *comma = '.';
    if (out) *out = std::strtod(text, nullptr);
    return indicators(s);
}

int32_t DocumentReadString(uint32_t value, uint8_t* string, int16_t count) {
    if (count < 1 || count > 255) return kBadParameter;
    int32_t code = 0;
    uint16_t mode = 0;
    Stream* s = documentStream(value, code, &mode);
    if (!s) return code;
    if (!string) return kBadParameter;
    const uint8_t* map;
    if (!documentMap(mode, &map)) return kOutOfMemory;  // before anything is read
    int32_t length = static_cast<int32_t>(s->read(string + 1, static_cast<size_t>(count)));
    if (int32_t status = indicators(s)) return status;  // the length byte stays as it was
    mapBuffer(map, string + 1, length);
    uint8_t* chars = string + 1;
    if (mode & kStripLeadingSpaces) length = dropLeadingSpaces(chars, length);
    if (mode & kCollapseSpaces) length = collapseSpaces(chars, length);
    if (mode & kStripTrailingSpaces) length = dropTrailingSpaces(chars, length);
    string[0] = static_cast<uint8_t>(length);
    return 0;
}

}  // namespace lathe
