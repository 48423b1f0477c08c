// Numbers to and from their decimal text, as Pascal strings.
#include "toolbox/text.h"

// Writes a length byte, an optional minus and up to ten digits, so the buffer needs 12 bytes. The
// magnitude is unsigned because -2147483648 has no positive int32_t.
TB_API void TbNumToString(int32_t value, uint8_t* string) {
    char digits[12];
    int n = 0;
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        // Digits come out lowest first, 0 included, and are copied back in reverse.
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    uint8_t length = 0;
    if (value < 0) string[++length] = '-';
    while (n > 0) string[++length] = static_cast<uint8_t>(digits[--n]);
    string[0] = length;
}

TB_API int32_t TbStringToNum(const uint8_t* string) {
    if (!string) return 0;
    int length = string[0], i = 1;
    bool negative = false;
    if (i <= length && (string[i] == '-' || string[i] == '+')) negative = string[i++] == '-';
    uint32_t value = 0;
    // Stops at the first non-digit, so "12a" gives 12; overflow wraps modulo 2^32.
    for (; i <= length && string[i] >= '0' && string[i] <= '9'; ++i) value = value * 10 + (string[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}
