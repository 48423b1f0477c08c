// UTF-8 <-> the host's character set, through Windows-1252 and the Toolbox's
// host <-> Windows table.
#include "script/charset.h"

#include <windows.h>

#include <cstdio>

#include "script/error.h"
#include "toolbox/text.h"

namespace harness::script {
namespace {

// Length of the UTF-8 sequence at s[i] and its code point; 0 when invalid.
size_t decodeUtf8(const std::string& s, size_t i, unsigned* code) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Lead bytes 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin an
    // overlong two-byte form, so both ranges give 0.
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // The length check must come before the loop, which reads up to s[i + n - 1].
    if (c >= 0xF5 || n == 0 || i + n > s.size()) return 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for n of 2, 3 or 4. For C3 A9,
    // 0x03 shifted by six and joined with 0x29 gives 0xE9.
    unsigned value = c & (0x3F >> (n - 1));
    for (size_t k = 1; k < n; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        value = (value << 6) | (t & 0x3F);
    }
    // Overlong forms are refused: E0 9F BF would give 0x7FF, which fits in two bytes.
    if ((n == 3 && value < 0x800) || (n == 4 && value < 0x10000)) return 0;
    *code = value;
    return n;
}

}  // namespace

std::string sourceToHost(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        unsigned code = 0;
        size_t n = decodeUtf8(utf8, i, &code);
        // This default stands when decoding fails, so the raw byte goes on to the host table.
        char windows = static_cast<char>(c);
        if (n == 0) {
            n = 1;  // not UTF-8: a Windows-1252 byte
        } else {
            wchar_t wide = static_cast<wchar_t>(code);
            BOOL lost = FALSE;
            // wchar_t has 16 bits on Windows, so a larger code is refused before its truncated
            // copy is converted. WC_NO_BEST_FIT_CHARS makes a missing character count as lost
            // instead of becoming a lookalike.
            if (code > 0xFFFF ||
                WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &wide, 1, &windows, 1, nullptr, &lost) != 1 || lost) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", code);
                fail(std::string("the character ") + hex + " is not in the host's character set");
            }
        }
        out += static_cast<char>(TbWindowsToHostChar(static_cast<uint8_t>(windows)));
        i += n;
    }
    return out;
}

std::string hostToSource(const std::string& host) {
    std::string out;
    for (unsigned char c : host) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        char windows = static_cast<char>(TbHostToWindowsChar(c));
        wchar_t wide = 0;
        if (MultiByteToWideChar(1252, 0, &windows, 1, &wide, 1) != 1) wide = static_cast<unsigned char>(windows);
        char utf8[4];
        // One UTF-16 unit needs at most three UTF-8 bytes, so the buffer suffices.
        int n = WideCharToMultiByte(CP_UTF8, 0, &wide, 1, utf8, sizeof utf8, nullptr, nullptr);
        out.append(utf8, static_cast<size_t>(n > 0 ? n : 0));
    }
    return out;
}

std::string windowsPath(const std::string& hostPath) {
    std::string path = hostPath;
    // The conversion is done in place, byte for byte, so the length stays the same.
    TbHostToWindowsText(path.data(), static_cast<int32_t>(path.size()));
    return path;
}

}  // namespace harness::script
