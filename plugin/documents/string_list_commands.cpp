// The string-list commands. Each works in the resource file its argument
// chooses and leaves the previously current file current again.
#include "documents/string_list_commands.h"

#include <cstring>

#include "documents/array_elements.h"
#include "documents/put_resource.h"
#include "host/handle_lock.h"
#include "host/live_object.h"
#include "host/memory_failure.h"
#include "host/toolbox.h"
#include "lathe/result_codes.h"
#include "string_lookup/resource_file_choice.h"
#include "string_lookup/string_list.h"
#include "string_lookup/string_list_lookup.h"

namespace lathe {

namespace {

constexpr int32_t kMaxListItems = 32767;  // the list's count is a signed 16-bit integer
constexpr uint8_t kMaxTextInList = 255;

bool supportedKind(uint8_t kind) {
    return kind == kIntegerArray || kind == kLongintArray || kind == kTextArray || kind == kStringArray;
}

// Element j's string as the list will hold it, read straight from the locked
// or unmoving array data. Numbers are written into `scratch`.
struct ElementText {
    const uint8_t* characters;
    uint8_t length;
    bool cut;
};

ElementText elementText(uint8_t kind, const char* data, int32_t elementSize, int32_t j, uint8_t* scratch) {
    switch (kind) {
        case kIntegerArray: {
            int16_t v;
            std::memcpy(&v, data + 2 * j, 2);
            TbNumToString(v, scratch);
            return {scratch + 1, scratch[0], false};
        }
        case kLongintArray: {
            int32_t v;
            std::memcpy(&v, data + 4 * j, 4);
            TbNumToString(v, scratch);
            return {scratch + 1, scratch[0], false};
        }
        case kTextArray: {
            TextElement e;
            std::memcpy(&e, data + sizeof(TextElement) * j, sizeof e);
            Handle text = liveHandle(e.text);
            if (!text) return {nullptr, 0, false};
            int32_t length = TbGetHandleSize(text);
            bool cut = length > kMaxTextInList;
            return {reinterpret_cast<const uint8_t*>(*text), static_cast<uint8_t>(cut ? kMaxTextInList : length), cut};
        }
        default: {  // string array: a Pascal string in a slot of elementSize bytes
            const uint8_t* s = reinterpret_cast<const uint8_t*>(data + kStringArrayWidthSize + elementSize * j);
            int32_t room = elementSize - 1;
            bool cut = s[0] > room;  // a length byte larger than its slot
            return {s + 1, static_cast<uint8_t>(cut ? room : s[0]), cut};
        }
    }
}

// Text elements hold 0 or a Handle; anything else makes the array unusable.
bool textElementsValid(Handle data, int32_t count) {
    for (int32_t j = 1; j <= count; ++j) {
        TextElement e;
        std::memcpy(&e, *data + sizeof(TextElement) * j, sizeof e);
        if (e.text != 0 && !callerHandle(e.text)) return false;
    }
    return true;
}

}  // namespace

int32_t FindResourceID(const uint8_t* typeString, uint8_t* name, int16_t* id, int32_t fileArgument) {
    int16_t file = chooseResourceFile(fileArgument);
    // Refused only when the default is wanted and there is none; a -1 given
    // as the argument works in the current file, as it does for the other
    // string-list commands.
    if (file == -1 && fileArgument != -1) return kNoResourceFile;
    CurrentResourceFile use(file);
    if (use.error()) return use.error();
    // A type given with fewer than four characters is padded with spaces, as
    // short types are written.
    FourCC type = 0;
    for (int i = 1; i <= 4; ++i) type = type << 8 | (i <= typeString[0] ? typeString[i] : ' ');

    int wasLoading = TbGetResLoad();
    TbSetResLoad(0);
    Handle found = TbGet1NamedResource(type, name);
    TbSetResLoad(wasLoading);
    if (found) TbGetResInfo(found, id, nullptr, name);
    else *id = TbUnique1ID(type);
    return TbResError();
}

int32_t ArrayToStringList(ArrayParam* array, int16_t id, int32_t fileArgument) {
    uint8_t kind = array->kind;
    if (!supportedKind(kind)) return kArrayKindNotSupported;
    int32_t count = array->count;
    Handle data = usableArrayData(*array, elementsStored(count));
    if (!data || count > kMaxListItems || (kind == kTextArray && !textElementsValid(data, count))) return kBadParameter;
    int32_t elementSize = elementSizeOf(kind, kind == kStringArray ? stringArrayWidth(data) : 0);

    // Measure, then write; nothing allocates in between but the list itself.
    uint8_t scratch[256];
    int32_t size = 2;
    for (int32_t j = 1; j <= count; ++j) size += 1 + elementText(kind, *data, elementSize, j, scratch).length;
    Handle list = TbNewHandle(size);
    if (!list) return memoryFailure();
    bool cut = false;
    {
        HandleLock lock(list);
        uint8_t* out = reinterpret_cast<uint8_t*>(*list);
        int16_t items = static_cast<int16_t>(count);
        std::memcpy(out, &items, 2);
        out += 2;
        for (int32_t j = 1; j <= count; ++j) {
            ElementText t = elementText(kind, *data, elementSize, j, scratch);
            cut = cut || t.cut;
            *out++ = t.length;
            if (t.length) std::memcpy(out, t.characters, t.length);
            out += t.length;
        }
    }

    CurrentResourceFile use(chooseResourceFile(fileArgument));
    if (use.error()) {
        TbDisposeHandle(list);
        return use.error();
    }
    OSErr err = putResource(list, kStringListType, &id, nullptr);
    if (err) return err;
    return cut ? kDoneButCut : 0;
}

int32_t StringListToArray(int16_t id, ArrayParam* array, int32_t fileArgument) {
    uint8_t kind = array->kind;
    if (!supportedKind(kind)) return kArrayKindNotSupported;
    // Emptying reads every element of a text array; the others need only the block.
    Handle data = usableArrayData(*array, kind == kTextArray ? elementsStored(array->count) : 0);
    if (!data) return kBadParameter;
    int16_t width = kind == kStringArray ? stringArrayWidth(data) : 0;
    int32_t elementSize = elementSizeOf(kind, width);
    clearArray(*array, kind);

    CurrentResourceFile use(chooseResourceFile(fileArgument));
    if (use.error()) return use.error();
    Handle list = TbGet1Resource(kStringListType, id);
    if (!list) {
        OSErr e = TbResError();
        return e ? e : kResourceNotFound;
    }
    if (!*list) TbLoadResource(list);
    if (!*list) {
        OSErr e = TbResError();
        return e ? e : kResourceNotFound;
    }
    HandleLock listLock(list);
    StringListReader reader(reinterpret_cast<const uint8_t*>(*list), TbGetHandleSize(list));
    int32_t items = reader.count();

    int32_t result = 0;
    int32_t header = kind == kStringArray ? kStringArrayWidthSize : 0;
    TbSetHandleSize(data, header + (items + 1) * elementSize);
    if (OSErr e = TbMemError()) {
        array->current = 0;
        result = e;
    } else {
        HandleLock dataLock(data);  // element Handles are allocated while the elements are written
        char* elements = *data + header;
        std::memset(elements, 0, static_cast<size_t>((items + 1) * elementSize));
        array->count = items;
        if (array->current > items) array->current = 0;
        bool cut = false;
        for (int32_t j = 1; j <= items; ++j) {
            const uint8_t* s = reader.next();
            char* element = elements + elementSize * j;
            if (kind == kIntegerArray || kind == kLongintArray) {
                int32_t value = TbStringToNum(s);
                if (kind == kIntegerArray) {
                    int16_t low = static_cast<int16_t>(value);
                    std::memcpy(element, &low, 2);
                } else {
                    std::memcpy(element, &value, 4);
                }
            } else if (kind == kTextArray) {
                if (s[0] == 0) continue;
                Handle text = nullptr;
                if (OSErr e = TbPtrToHandle(s + 1, &text, s[0])) {
                    result = e;  // this element and the rest stay empty
                    break;
                }
                TextElement e{static_cast<int16_t>(s[0]), handleValue(text)};
                std::memcpy(element, &e, sizeof e);
            } else {
                uint8_t length = s[0];
                if (length > width - 1) {
                    length = static_cast<uint8_t>(width - 1);
                    cut = true;
                }
                element[0] = static_cast<char>(length);
                std::memcpy(element + 1, s + 1, length);
            }
        }
        dataLock.restore();
        if (!result && cut) result = kDoneButCut;
    }
    listLock.restore();
    TbReleaseResource(list);
    return result;
}

void GetStringFromList(int16_t id, int16_t item, uint8_t* result, int32_t file) {
    getIndexedString(result, id, item, chooseResourceFile(file));
}

}  // namespace lathe
