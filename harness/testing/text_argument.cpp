/*
 * Keeps one owner for the Handle in a TextParam: construction fills it, a move hands it over, and
 * release frees it if it is still live.
 */
#include "testing/text_argument.h"

#include "test_support/handle_value.h"
#include "toolbox/memory.h"

namespace harness::testing {

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

// The length field holds only the low 16 bits of the size; str goes by the Handle's size instead.
TextArgument::TextArgument(const std::string& bytes) : TextParam{static_cast<int16_t>(bytes.size()), nullptr} {
    TbPtrToHandle(bytes.data(), &text, static_cast<int32_t>(bytes.size()));
}

TextArgument::TextArgument(int16_t length, uint32_t handle) : TextParam{length, handleOf(handle)} {}

TextArgument& TextArgument::operator=(TextArgument&& other) noexcept {
    if (this != &other) {
        // Frees the current Handle before the record is overwritten, or it would be lost.
        release();
        static_cast<TextParam&>(*this) = other;
        // Leaves one owner, so the two destructors do not both free the Handle.
        other.text = nullptr;
    }
    return *this;
}

std::string TextArgument::str() const {
    if (!text || !TbIsLiveHandle(valueOf(text)) || !*text) return {};
    return std::string(*text, static_cast<size_t>(TbGetHandleSize(text)));
}

TextParam textOver(Handle text) { return TextParam{static_cast<int16_t>(text ? TbGetHandleSize(text) : 0), text}; }

void TextArgument::release() {
    if (text && TbIsLiveHandle(valueOf(text))) TbDisposeHandle(text);
    text = nullptr;
}

}  // namespace harness::testing
