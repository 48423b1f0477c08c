// The space rules of a document's mode (bits 0-2): leading spaces dropped,
// runs of spaces collapsed to one, trailing spaces dropped. Only the space
// character (32) counts as a space.
#pragma once
#include <cstdint>

#include "documents/document_ref.h"

namespace lathe {

// Applies rules 0 and 2 by moving `start` and shortening `length`.
inline void trimSpaces(const uint8_t*& start, int32_t& length, uint16_t mode) {
    if (mode & kStripLeadingSpaces)
        while (length > 0 && *start == ' ') ++start, --length;
    if (mode & kStripTrailingSpaces)
        while (length > 0 && start[length - 1] == ' ') --length;
}

inline int32_t dropTrailingSpaces(const uint8_t* chars, int32_t length) {
    while (length > 0 && chars[length - 1] == ' ') --length;
    return length;
}

inline int32_t dropLeadingSpaces(uint8_t* chars, int32_t length) {
    int32_t skip = 0;
    while (skip < length && chars[skip] == ' ') ++skip;
    for (int32_t i = skip; i < length; ++i) chars[i - skip] = chars[i];
    return length - skip;
}

// Rule 1 in place: a space that follows a space is dropped.
inline int32_t collapseSpaces(uint8_t* chars, int32_t length) {
    int32_t out = 0;
    for (int32_t i = 0; i < length; ++i)
        if (!(chars[i] == ' ' && out > 0 && chars[out - 1] == ' ')) chars[out++] = chars[i];
    return out;
}

}  // namespace lathe
