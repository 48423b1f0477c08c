/*
 * Keeps an array's elements in one resizable Handle: a width header for string arrays only, then
 * equal-sized elements from index 0. Both push overloads let grow() add a zeroed element and raise
 * the count, then fill it; set() and the readers find elements by offset from the current master
 * pointer. Any allocation may move the data, so an element pointer must be fetched again
 * afterwards.
 */
#include "testing/array_argument.h"

#include <algorithm>
#include <cstring>

#include "test_support/handle_value.h"
#include "toolbox/memory.h"

namespace harness::testing {

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

ArrayArgument::ArrayArgument(uint8_t arrayKind, int16_t width) : ArrayParam{arrayKind, 0, 0, nullptr, 0} {
    // The size comes from the `width` parameter, as elementSize() would read it from data that
    // does not exist yet. Clearing makes element 0 a valid empty element.
    data = TbNewHandleClear(headerSize() + sizeOfElement(kind, width));
    if (kind == kStringArray && data) std::memcpy(*data, &width, sizeof width);
}

ArrayArgument::ArrayArgument(uint8_t arrayKind, int16_t width, const std::vector<std::string>& elements)
    : ArrayArgument(arrayKind, width) {
    for (const std::string& e : elements) push(e);
}

int32_t ArrayArgument::headerSize() const { return kind == kStringArray ? kStringArrayWidthSize : 0; }

int32_t ArrayArgument::elementSize() const {
    int16_t width = 0;
    if (kind == kStringArray && data && *data) std::memcpy(&width, *data, sizeof width);
    return sizeOfElement(kind, width);
}

int32_t ArrayArgument::sizeOfElement(uint8_t arrayKind, int16_t width) {
    switch (arrayKind) {
        case kIntegerArray: return 2;
        case kLongintArray: return 4;
        case kTextArray: return static_cast<int32_t>(sizeof(TextElement));
        case kStringArray: return stringElementSize(width);
        default: return 8;
    }
}

int32_t ArrayArgument::dataSize() const { return TbGetHandleSize(data); }

void ArrayArgument::push(const std::string& s) {
    grow();
    set(count, s);
}

void ArrayArgument::push(int32_t n) {
    grow();
    if (kind == kIntegerArray) {
        // Only the low 16 bits are kept: 70000 is stored as 4464.
        int16_t v = static_cast<int16_t>(n);
        std::memcpy(element(count), &v, sizeof v);
    } else {
        std::memcpy(element(count), &n, sizeof n);
    }
}

void ArrayArgument::set(int32_t j, const std::string& s) {
    if (kind == kTextArray) {
        TextElement e;
        std::memcpy(&e, element(j), sizeof e);
        // The old text is freed before its value is overwritten. In an element fresh from grow()
        // the field is zero, so nothing is disposed of.
        if (e.text && TbIsLiveHandle(e.text)) TbDisposeHandle(handleOf(e.text));
        Handle t = nullptr;
        // An empty string gets no Handle: length 0 with a null text, which text() reads back as
        // "".
        if (!s.empty()) TbPtrToHandle(s.data(), &t, static_cast<int32_t>(s.size()));
        e = TextElement{static_cast<int16_t>(s.size()), valueOf(t)};
        std::memcpy(element(j), &e, sizeof e);  // after the allocation, which may have moved the data
    } else {
        // The length byte and the characters stay inside the element.
        size_t room = static_cast<size_t>(elementSize() > 1 ? elementSize() - 1 : 0);
        // In a 6-byte element, "abcdefg" is cut to 5 characters with length byte 5. The 255 limit
        // is what one length byte can hold.
        size_t n = std::min({s.size(), room, size_t{255}});
        char* e = element(j);
        e[0] = static_cast<char>(n);
        std::memcpy(e + 1, s.data(), n);
    }
}

int32_t ArrayArgument::number(int32_t j) const {
    if (kind == kIntegerArray) {
        int16_t v;
        std::memcpy(&v, element(j), sizeof v);
        return v;
    }
    int32_t v;
    std::memcpy(&v, element(j), sizeof v);
    return v;
}

std::string ArrayArgument::text(int32_t j) const {
    if (kind == kTextArray) {
        TextElement e;
        std::memcpy(&e, element(j), sizeof e);
        if (!e.text) return e.length == 0 ? "" : "<length without text>";
        Handle h = handleOf(e.text);
        std::string s(*h, static_cast<size_t>(TbGetHandleSize(h)));
        // The size is narrowed as set() narrows it, so 40000 bytes match a stored length of
        // -25536.
        return static_cast<int16_t>(s.size()) == e.length ? s : "<length differs>";
    }
    const char* e = element(j);
    return std::string(e + 1, static_cast<uint8_t>(e[0]));
}

std::vector<std::string> ArrayArgument::texts() const {
    std::vector<std::string> out;
    for (int32_t j = 1; j <= count; ++j) out.push_back(text(j));
    return out;
}

void ArrayArgument::grow() {
    ++count;
    // The extra one is element 0: the third push to a longint array makes (3 + 1) * 4 = 16 bytes.
    TbSetHandleSize(data, headerSize() + elementSize() * (count + 1));
    // Without the zeros, set() could take leftover bits for an old text Handle.
    std::memset(element(count), 0, static_cast<size_t>(elementSize()));
}

void ArrayArgument::release() {
    if (!data || !TbIsLiveHandle(valueOf(data))) return;
    if (kind == kTextArray) {
        constexpr int32_t size = sizeof(TextElement);
        // A command may have changed the count or the data independently, so both bound the walk.
        for (int32_t j = 0; j <= count && (j + 1) * size <= TbGetHandleSize(data); ++j) {
            TextElement e;
            std::memcpy(&e, *data + size * j, sizeof e);
            if (TbIsLiveHandle(e.text)) TbDisposeHandle(handleOf(e.text));
        }
    }
    // The data goes last, because the text Handles are found only through it.
    TbDisposeHandle(data);
    data = nullptr;
}

}  // namespace harness::testing
