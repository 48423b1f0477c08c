// Writing documents and moving in them: commands 18, 19, 20, 24 and 25.
#include "documents/commands.h"
#include "documents/document_map.h"
#include "documents/document_ref.h"
#include "documents/space_rules.h"
#include "documents/string_array.h"
#include "host/live_object.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

// A carriage return unless bit 6, then a line feed with bit 4; flushed with bit 9.
int32_t endLine(Stream* s, uint16_t mode) {
    if (!(mode & kNoCarriageReturn)) s->put('\r');
    if (mode & kEndWithLineFeed) s->put('\n');
    if (mode & kFlushEachLine) s->flush();
    // Asked after the flush, because characters that only waited in the buffer can fail when they
    // are written out.
    return s->error() ? kIOError : 0;
}

}  // namespace

// Writes elements 1 to `count` as fields with tabs between them, then the line end. All checks,
// the loading of the map and the reading of the layout come before the first character, so a
// refusal changes neither the array nor the document.
int32_t DocumentWriteLine(uint32_t value, ArrayParam* array) {
    Handle h = documentHandle(value);
    if (!h || !(documentBlock(h).mode & kCreatedForWriting) || !array || array->kind != kStringArray)
        return kBadParameter;
    Stream* s = streamOf(h);
    if (!s) return kFileNotOpen;
    uint16_t mode = documentBlock(h).mode;
    const uint8_t* map;
    if (!documentMap(mode, &map)) return kOutOfMemory;
    int32_t n = array->count;
    int32_t result = 0;
    if (n > 0) {
        StringArrayLayout layout;
        if (!layout.read(*array)) return kBadParameter;
        // The element pointers lead into the handle's block, so it has to stay in place while the
        // loop uses them.
        HandleLock lock(array->data);
        bool collapse = (mode & kCollapseSpaces) != 0;
        int previous = 0;  // the last character written from an element; tabs between elements do not count
        for (int32_t j = 1; j <= n; ++j) {
            uint8_t* element = layout.element(array->data, j);
            if (result == 0) {
                // A length byte above what the element can hold is cut, so that reading stays
                // inside the element: with a maximum of 20, a length byte of 200 counts as 20.
                int32_t length = element[0] > layout.maxLength ? layout.maxLength : element[0];
                const uint8_t* chars = element + 1;
                trimSpaces(chars, length, mode);
                for (int32_t i = 0; i < length; ++i) {
                    int c = chars[i];
                    // A dropped character leaves `previous` alone, so a space, a code 1 and a
                    // space collapse to one space. The comparison uses the code before mapping.
                    if (c < 32 || (collapse && c == ' ' && previous == ' ')) continue;
                    previous = c;
                    s->put(mapByte(map, c));
                }
                if (j < n) s->put('\t');
                if (s->error()) result = kIOError;
            }
            element[0] = 0;  // every element is left empty, also those an error kept from being written
        }
    }
    // The line end is tried even for an empty array or after an error; the error met first in the
    // loop is the one answered.
    int32_t ended = endLine(s, mode);
    return result ? result : ended;
}

// Writes the characters of a text, then the line end. A null text or a handle that is not live
// gives the line end alone.
int32_t DocumentWriteText(uint32_t value, TextParam* text) {
    Handle h = documentHandle(value);
    if (!h || !(documentBlock(h).mode & kCreatedForWriting)) return kBadParameter;
    Stream* s = streamOf(h);
    if (!s) return kFileNotOpen;
    uint16_t mode = documentBlock(h).mode;
    const uint8_t* map;
    if (!documentMap(mode, &map)) return kOutOfMemory;
    Handle chars = text ? text->text : nullptr;
    if (chars && liveHandle(handleValue(chars))) {
        HandleLock lock(chars);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(*chars);
        int32_t length = TbGetHandleSize(chars);
        trimSpaces(p, length, mode);
        bool collapse = (mode & kCollapseSpaces) != 0;
        int previous = 0;  // only characters of code 32 and above count
        for (int32_t i = 0; i < length; ++i) {
            int c = p[i];
            // Tabs and returns bypass the map and do not end a run of spaces: when collapsing, a
            // space, a tab and a space come out as a space and a tab.
            if (c == '\t' || c == '\r') {
                s->put(c);
                continue;
            }
            if (c < 32 || (collapse && c == ' ' && previous == ' ')) continue;
            previous = c;
            s->put(mapByte(map, c));
        }
    }
    return endLine(s, mode);
}

int32_t DocumentOptions(uint32_t value, int32_t action, int32_t* mode) {
    Handle h = documentHandle(value);
    if (!h || !mode) return kBadParameter;
    DocumentRefBlock& d = documentBlock(h);
    switch (action) {
        case 0: *mode = d.mode; return 0;
        // The two masks share no bit: 0x02D7 picks what the caller may change, 0x8128 what the
        // document keeps, and other bits are cleared. A document at 0x8120 given 0xFFFF ends at
        // 0x83F7.
        case 1: d.mode = static_cast<uint16_t>((*mode & 0x02D7) | (d.mode & 0x8128)); return 0;
        default: return kBadParameter;
    }
}

int32_t DocumentGetPosition(uint32_t value, int32_t* position) {
    int32_t code = 0;
    Stream* s = documentStream(value, code);
    if (!s) return code;
    int32_t result = s->error() ? kIOError : 0;
    // The position is stored even when the stream has an error; a null `position` is allowed.
    if (position) *position = s->tell();
    return result;
}

int32_t DocumentSetPosition(uint32_t value, int32_t offset, int16_t origin) {
    int32_t code = 0;
    Stream* s = documentStream(value, code);
    if (!s) return code;
    int32_t result = s->error() ? kIOError : 0;
    // The seek is tried even on a stream with an error, but the earlier error is the one answered.
    if (s->seek(offset, origin) != 0 && result == 0) result = kBadParameter;
    return result;
}

}  // namespace lathe
