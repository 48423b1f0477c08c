// Walking a string list without reading past its end.
#include "string_lookup/string_list.h"

#include <cstring>

namespace lathe {

StringListReader::StringListReader(const uint8_t* bytes, int32_t size) : bytes_(bytes), size_(size), declared_(0) {
    if (bytes_ && size_ >= 2) {
        int16_t count;
        std::memcpy(&count, bytes_, 2);
        declared_ = count > 0 ? count : 0;  // a negative count is an empty list
    }
}

const uint8_t* StringListReader::next() {
    if (taken_ >= declared_ || offset_ >= size_) return nullptr;
    const uint8_t* string = bytes_ + offset_;
    if (string[0] >= size_ - offset_) return nullptr;  // its characters run past the end
    offset_ += 1 + string[0];
    ++taken_;
    return string;
}

int32_t StringListReader::count() const {
    StringListReader walk(bytes_, size_);
    int32_t n = 0;
    while (walk.next()) ++n;
    return n;
}

}  // namespace lathe
