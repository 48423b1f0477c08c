// Bounded, seeded fuzzing of the picture reader: valid pictures cut at every
// length and mutated a few thousand times, each read from bytes that end at a
// no-access page and drawn into an off-screen world, so that a read past the
// data faults here instead of passing unnoticed.
#include <string>
#include <vector>

#include "test_support/guarded_bytes.h"
#include "toolbox/offscreen.h"
#include "toolbox/pictures.h"
#include "toolbox_fixture.h"

using toolbox::testing::ToolboxTest;

namespace {

using toolbox::testing::GuardedBytes;
using toolbox::testing::Mutator;

class PictureFuzz : public ToolboxTest {
protected:
    void SetUp() override {
        ToolboxTest::SetUp();
        Rect bounds{0, 0, 24, 40};
        ASSERT_EQ(TbNewGWorld(&world_, 32, &bounds, 0), 0);
        TbSetGWorld(world_, nullptr);
    }
    void TearDown() override {
        TbDisposeGWorld(world_);
        ToolboxTest::TearDown();
    }

    // Draws the bytes at their frame's size and scaled, both from guarded
    // memory; answers the first error.
    OSErr drawGuarded(const std::string& bytes) {
        GuardedBytes guarded(bytes);
        EXPECT_TRUE(guarded.ok()) << "no guarded memory";
        if (!guarded.ok()) return 0;
        const Rect dests[] = {{0, 0, 24, 40}, {-5, -7, 30, 90}, {3, 2, 4, 3}};
        OSErr first = 0;
        for (const Rect& dest : dests) {
            OSErr err = TbTestDrawPictureBytes(guarded.data(), static_cast<int32_t>(guarded.size()), &dest);
            if (!first) first = err;
        }
        return first;
    }

    // The bytes of a valid picture of width × height pixels, in either form.
    static std::string validPicture(int16_t width, int16_t height, int packed) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 5 == 0) ? 0x000000 : (i % 3 ? 0xFF0000 : 0x00FF00);
        PicHandle pic = TbNewDirectPicture(pixels.data(), width, height, packed);
        EXPECT_NE(pic, nullptr);
        if (!pic) return {};
        std::string bytes(*pic, TbGetHandleSize(pic));
        TbDisposeHandle(pic);
        return bytes;
    }

    GWorldPtr world_ = nullptr;
};

TEST_F(PictureFuzz, ValidPicturesDrawFromGuardedBytes) {
    GuardedBytes probe(validPicture(3, 2, 1));
    ASSERT_TRUE(probe.ok());
    EXPECT_FALSE(IsBadReadPtr(probe.data() + probe.size() - 1, 1)) << "the last byte is readable";
    EXPECT_TRUE(IsBadReadPtr(probe.data() + probe.size(), 1)) << "the byte after the data faults";
    for (int packed : {0, 1}) {
        SCOPED_TRACE(packed);
        EXPECT_EQ(drawGuarded(validPicture(3, 2, packed)), 0);
        EXPECT_EQ(drawGuarded(validPicture(70, 3, packed)), 0) << "rows over 250 bytes";
    }
}

TEST_F(PictureFuzz, EveryTruncationIsRefused) {
    for (int packed : {0, 1}) {
        std::string bytes = validPicture(5, 3, packed);
        for (size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE(std::to_string(packed) + " cut at " + std::to_string(n));
            EXPECT_EQ(drawGuarded(bytes.substr(0, n)), kParamErr);
        }
    }
}

TEST_F(PictureFuzz, MutatedPicturesNeverReadPastTheirData) {
    const std::string seeds[] = {validPicture(3, 2, 0), validPicture(3, 2, 1), validPicture(70, 3, 1),
                                 validPicture(9, 4, 1)};
    Mutator m(20261220);
    for (int round = 0; round < 5000; ++round) {
        const std::string& seed = seeds[round % 4];
        std::string bytes = m.mutate(seed);
        SCOPED_TRACE("round " + std::to_string(round));
        OSErr err = drawGuarded(bytes);
        ASSERT_TRUE(err == 0 || err == kParamErr || err == kMemFullErr) << "unexpected error " << err;
        ASSERT_EQ(TbTestCheckHeap(), 0) << "guard bytes damaged";
    }
}

}  // namespace
