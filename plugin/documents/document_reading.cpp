// Reading tab-separated lines into string arrays: commands 26 and 27.
//
// Two passes over each line: the first finds its end and counts its fields,
// the second reads the fields into the array. Empty lines are skipped, so a
// carriage return + line feed pair ends one line. A line of tabs alone (an
// exported record whose fields are all empty) is a line of empty fields; a
// line holding only other control characters is skipped like an empty one.
#include "documents/commands.h"
#include "documents/document_map.h"
#include "documents/document_ref.h"
#include "documents/space_rules.h"
#include "documents/string_array.h"
#include "host/live_object.h"
#include "host/memory_failure.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

struct LineExtent {
    int64_t start = 0;       // position of the line's first byte
    int64_t end = 0;         // position after the character that ended it
    int32_t textLength = 0;  // bytes before that character
    int32_t fields = 0;
};

// First pass: finds the next non-empty line and seeks back to its start.
int32_t findLine(Stream* s, const uint8_t* map, LineExtent& line) {
    line.start = s->offset();
    int32_t tabs = 0;
    bool hasContent = false;
    bool ended = false;
    int32_t length = 0;
    for (;;) {
        int c = s->get();
        if (c == kStreamEOF) break;
        c = mapByte(map, c);
        if (c == '\r' || c == '\n') {
            if (hasContent) {
                ended = true;
                break;
            }
            line.start = s->offset();  // an empty line: the next one starts after it
            tabs = 0;
            length = 0;
            continue;
        }
        ++length;
        if (c == '\t') {
            ++tabs;
            hasContent = true;
        } else if (c >= 32) {
            hasContent = true;
        }
    }
    if (!hasContent && s->endOfFile()) return kEndOfFile;
    if (s->error()) return kIOError;
    line.fields = tabs + 1;
    line.textLength = length;
    line.end = line.start + length + (ended ? 1 : 0);
    s->seekTo(line.start);
    return 0;
}

// Second pass, one field: its characters below 32 dropped, then the space
// rules. Answers the bytes stored; `cut` when some did not fit.
int32_t readField(Stream* s, const uint8_t* map, uint16_t mode, uint8_t* element, int32_t capacity, bool& cut,
                  bool& endOfFile) {
    uint8_t* chars = element + 1;
    int32_t stored = 0, seen = 0;
    bool leading = (mode & kStripLeadingSpaces) != 0;
    for (;;) {
        int c = s->get();
        if (c == kStreamEOF) {
            endOfFile = true;
            break;
        }
        c = mapByte(map, c);
        if (c == '\t' || c == '\r' || c == '\n') break;
        if (c < 32) continue;
        if (leading && c == ' ' && seen == 0) continue;
        ++seen;
        if (stored < capacity) chars[stored++] = static_cast<uint8_t>(c);
        else cut = true;
    }
    if (mode & kStripTrailingSpaces) stored = dropTrailingSpaces(chars, stored);
    if (mode & kCollapseSpaces) stored = collapseSpaces(chars, stored);
    element[0] = static_cast<uint8_t>(stored);
    return stored;
}

// The line's bytes, as they stand, into the text's Handle. A failed
// allocation leaves the Handle disposed of and null, and answers the code.
int32_t copyLineText(Stream* s, const uint8_t* map, const LineExtent& line, TextParam* text) {
    Handle h = text->text;
    if (h && !callerHandle(handleValue(h))) h = nullptr;  // not a Handle: never touched
    int32_t length = line.textLength;
    text->length = static_cast<int16_t>(length > 32767 ? 32767 : length);
    if (length == 0) {
        if (h) TbDisposeHandle(h);
        text->text = nullptr;
        return 0;
    }
    if (!h) {
        h = TbNewHandle(length);
    } else if (TbGetHandleSize(h) != length || !*h) {
        TbSetHandleSize(h, length);
        if (TbMemError() != 0) {
            TbDisposeHandle(h);
            h = nullptr;
        }
    }
    if (!h) {
        OSErr err = memoryFailure();
        text->text = nullptr;
        text->length = 0;
        return err;
    }
    text->text = h;
    s->seekTo(line.start);
    int32_t got = static_cast<int32_t>(s->read(*h, static_cast<size_t>(length)));
    mapBuffer(map, reinterpret_cast<uint8_t*>(*h), got);
    return s->error() ? kIOError : 0;
}

}  // namespace

int32_t DocumentReadLine(uint32_t value, ArrayParam* array, TextParam* text) {
    Handle doc = documentHandle(value);
    if (!doc || !array || array->kind != kStringArray) return kBadParameter;
    Stream* s = streamOf(doc);
    if (!s) return kFileNotOpen;
    uint16_t mode = documentBlock(doc).mode;
    StringArrayLayout layout;
    if (!layout.read(*array)) return kBadParameter;
    const uint8_t* map;
    if (!documentMap(mode, &map)) return kOutOfMemory;

    LineExtent line;
    if (int32_t err = findLine(s, map, line)) return err;
    if (array->count == 0 && line.fields > 0) {
        int64_t size = layout.sizeFor(line.fields);
        if (size > INT32_MAX) return kOutOfMemory;  // no block can be that large
        TbSetHandleSize(array->data, static_cast<int32_t>(size));
        if (OSErr err = TbMemError()) return err;
        array->count = line.fields;
    }
    array->current = static_cast<int16_t>(line.fields > 32767 ? 32767 : line.fields);

    int32_t result = 0;
    bool cut = false;
    {
        HandleLock lock(array->data);
        layout.element(array->data, 0)[0] = 0;
        int32_t filled = line.fields < array->count ? line.fields : array->count;
        int32_t j = 1;
        for (; j <= filled; ++j) {
            bool endOfFile = false;
            readField(s, map, mode, layout.element(array->data, j), layout.maxLength, cut, endOfFile);
            if (endOfFile && j < line.fields) result = kEndOfFile;
            else if (s->error()) result = kIOError;
            if (result) break;
        }
        if (result == 0 && text) result = copyLineText(s, map, line, text);
        if (result == 0)
            for (; j <= array->count; ++j) layout.element(array->data, j)[0] = 0;
        s->seekTo(line.end);
    }
    if (result) return result;
    return cut ? kDoneButCut : 0;
}

}  // namespace lathe
