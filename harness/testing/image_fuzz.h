// For the image-file fuzz tests: one mutated file decoded from bytes that end
// at a no-access page, and what decodes drawn into an off-screen world.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/guarded_bytes.h"
#include "test_support/offscreen_drawing.h"

namespace harness::testing {

using ImageDecoder = bool (*)(std::string_view, int32_t*, int32_t*, std::vector<uint32_t>*, std::string*);

// Answers whether the bytes decoded; anything wrong is a test failure.
inline bool decodeAndDrawGuarded(ImageDecoder decode, const std::string& bytes) {
    toolbox::testing::GuardedBytes guarded(bytes);
    EXPECT_TRUE(guarded.ok()) << "no guarded memory";
    if (!guarded.ok()) return false;
    int32_t w = 0, h = 0;
    std::vector<uint32_t> p;
    std::string error;
    if (!decode(guarded.view(), &w, &h, &p, &error)) {
        EXPECT_FALSE(error.empty()) << "a refusal gives its reason";
        return false;
    }
    EXPECT_EQ(p.size(), static_cast<size_t>(w) * h);
    OSErr err = toolbox::testing::drawPixelsOffscreen(w, h, p);
    EXPECT_TRUE(err == kNoErr || err == kParamErr || err == kMemFullErr) << "drawing gave " << err;
    return true;
}

}  // namespace harness::testing
