// The fixture of the Toolbox's own tests: scramble mode on, and at the end
// intact guard bytes and no block left over. Helpers show a port's pixels as
// text, one character a pixel, so that expectations can be drawn by hand.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "toolbox/drawing.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"
#include "toolbox/windows.h"

namespace toolbox::testing {

class ToolboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        TbTestFailAllocation(0);
        TbTestSetScramble(1);
        liveBefore_ = TbTestLiveBlocks();
    }
    void TearDown() override {
        for (WindowPtr w : windows_) TbDisposeWindow(w);
        TbTestFailAllocation(0);
        TbTestSetScramble(0);
        EXPECT_EQ(TbTestCheckHeap(), 0) << "guard bytes damaged";
        EXPECT_EQ(TbTestLiveBlocks(), liveBefore_) << "blocks left over";
    }

    // A window of the given content size at (100, 100), disposed at the end,
    // made the current port.
    WindowPtr window(int16_t width, int16_t height, bool visible = true) {
        Rect r{100, 100, static_cast<int16_t>(100 + height), static_cast<int16_t>(100 + width)};
        WindowPtr w = TbNewWindow(&r, reinterpret_cast<const uint8_t*>("\x04test"), visible, 0, kInFrontOfAll, 1, 0);
        if (w) windows_.push_back(w);
        TbSetPort(w);
        return w;
    }
    void forget(WindowPtr w) { windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end()); }

    // '.' white, '#' black, 'r' red, 'g' green, 'b' blue, '?' anything else.
    static char symbolOf(uint32_t p) {
        switch (p) {
            case 0xFFFFFF: return '.';
            case 0x000000: return '#';
            case 0xFF0000: return 'r';
            case 0x00FF00: return 'g';
            case 0x0000FF: return 'b';
            default: return '?';
        }
    }
    static std::string picture(GrafPtr port) {
        int32_t w, h;
        TbTestPortSize(port, &w, &h);
        std::string out;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) out += symbolOf(TbTestPortPixel(port, x, y));
            out += '\n';
        }
        return out;
    }
    static std::string rows(std::initializer_list<const char*> lines) {
        std::string out;
        for (const char* l : lines) (out += l) += '\n';
        return out;
    }
    static void paint(uint32_t rgb, const Rect& r) {
        RGBColor c{static_cast<uint16_t>((rgb >> 16) * 0x101), static_cast<uint16_t>((rgb >> 8 & 0xFF) * 0x101),
                   static_cast<uint16_t>((rgb & 0xFF) * 0x101)};
        RGBColor saved;
        TbGetForeColor(&saved);
        TbRGBForeColor(&c);
        TbPaintRect(&r);
        TbRGBForeColor(&saved);
    }

private:
    int32_t liveBefore_ = 0;
    std::vector<WindowPtr> windows_;
};

}  // namespace toolbox::testing
