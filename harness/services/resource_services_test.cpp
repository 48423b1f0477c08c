// The plug-in's resource file as the host opens it: Lathe.RSR beside the
// plug-in, current while the plug-in runs, reported by kHostOwnResourceFile.
#include <gtest/gtest.h>

#include <cstring>

#include "lathe/host_block.h"
#include "lathe/init_block.h"
#include "testing/plugin_fixture.h"
#include "toolbox/drawing.h"
#include "toolbox/resources.h"
#include "toolbox/testing.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

namespace {

// Tests a started host against the real Lathe.RSR, in two directions: through the host, for the
// file's reference, its read permission and its closing and reopening, and through the resource
// calls, for the contents the plug-in relies on. The content tests name no file and depend on
// Lathe.RSR being current or in the resource chain. A last fixture sets an option that changes the
// reported reference but not the opening.
constexpr FourCC kStrList = 0x53545223;
constexpr FourCC kMapC = 0x4D617043;

using PluginResources = harness::PluginTest;

// The answer of kHostOwnResourceFile, asked through the callback as the
// plug-in asks it at start-up.
int16_t ownResourceFileAnswer(harness::Host& host) {
    HostBlock b;
    // The start-up record holds the callback's address as a 32-bit number, so it is widened to
    // pointer size before the cast. The call lands in Host::callHostEntry, which serves the live
    // host, so `host` must be that one.
    reinterpret_cast<CallHostProc>(static_cast<uintptr_t>(host.initBlock().callHost))(kHostOwnResourceFile, &b);
    return b.resourceFile;
}

TEST_F(PluginResources, TheHostOpensLatheRsrAndNamesItAtStartUp) {
    int16_t file = host->pluginResourceFile();
    ASSERT_GT(file, 0) << "Lathe.RSR is missing beside Lathe.4DX";
    EXPECT_EQ(ownResourceFileAnswer(*host), file) << "selector 159 answers the file's reference";
    EXPECT_EQ(TbCurResFile(), file);
    EXPECT_EQ(TbGetResFileAttrs(file) & kMapReadOnly, 0) << "the shipped file is opened, not marked";

    Handle extra = makeHandle("x");
    // With the map's read-only attribute shown clear above, a refusal here comes from the
    // permission the file was opened with.
    TbAddResource(extra, kMapC, 1, nullptr);
    EXPECT_EQ(TbResError(), kWritePermissionErr) << "the shipped file is open for reading only";

    host->shutDown();
    EXPECT_EQ(host->pluginResourceFile(), -1);
    EXPECT_EQ(TbCurResFile(), -1) << "shut-down closes the file";
    // startUp opens the file only while the data handle is 0, so the next check also needs the
    // plug-in to have cleared it at shut-down.
    ASSERT_EQ(host->startUp(), kStartUpAnswer);
    EXPECT_GT(host->pluginResourceFile(), 0) << "a new start-up opens it again";
}

TEST_F(PluginResources, LatheRsrHoldsTheProgressTextsAndTheCharacterMaps) {
    Handle texts = TbGet1Resource(kStrList, 16666);
    ASSERT_NE(texts, nullptr);
    const char* expected[] = {"Pause", "Stop", "Continue", "Progress", "Stop"};
    int16_t count;
    // The count is copied out in the machine's own byte order, with no swap.
    std::memcpy(&count, *texts, 2);
    ASSERT_EQ(count, 5);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*texts) + 2;
    // A length byte precedes the characters of a string, so "Pause" moves p on by 6.
    for (const char* e : expected) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 1), p[0]), e);
        p += 1 + p[0];
    }
    // Nothing may follow the last string: 2 + 6 + 5 + 9 + 9 + 5 = 36 bytes.
    EXPECT_EQ(p, reinterpret_cast<const uint8_t*>(*texts) + TbGetHandleSize(texts));

    // The maps are purgeable: each is read as soon as it is loaded, before
    // the next allocation may purge it.
    const struct {
        int16_t id;
        uint8_t (*convert)(uint8_t);
    } maps[] = {{128, TbWindowsToHostChar}, {129, TbHostToWindowsChar}};
    for (const auto& m : maps) {
        SCOPED_TRACE(m.id);
        Handle map = TbGet1Resource(kMapC, m.id);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(TbGetHandleSize(map), 128);
        // The maps cover just the upper half of the character set: byte 0 converts character 128
        // and byte 127 converts 255.
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ(static_cast<uint8_t>((*map)[i]), m.convert(static_cast<uint8_t>(128 + i))) << 128 + i;
    }
}

// The progress windows' templates and the bars' patterns, as the drawing
// families read them through the resource chain.
TEST_F(PluginResources, LatheRsrHoldsTheProgressWindowsAndPatterns) {
    WindowPtr progress = TbGetNewWindow(16666, kInFrontOfAll);
    WindowPtr placeholder = TbGetNewWindow(16667, kBehindAll);
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(placeholder, nullptr);
    for (WindowPtr w : {progress, placeholder}) {
        const WindowRecord* r = reinterpret_cast<const WindowRecord*>(w);
        EXPECT_FALSE(r->visible) << "made hidden";
        EXPECT_FALSE(r->goAwayFlag);
    }
    Rect bounds;
    TbGetWindowBounds(progress, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 320);
    EXPECT_GE(bounds.bottom - bounds.top, 74) << "room for the Stop button";
    TbDisposeWindow(progress);
    TbDisposeWindow(placeholder);

    const struct {
        int16_t id;
        uint32_t colour;
    } patterns[] = {{16666, 0x3366CC}, {16667, 0xFFFFFF}};
    Rect r{0, 0, 8, 8};
    WindowPtr w = TbNewWindow(&r, nullptr, 0, 0, kInFrontOfAll, 0, 0);
    // The fill draws into the current port, so the window must be made current first.
    TbSetPort(w);
    for (const auto& p : patterns) {
        SCOPED_TRACE(p.id);
        PixPatHandle pattern = TbGetPixPat(p.id);
        ASSERT_NE(pattern, nullptr);
        TbFillCRect(&r, pattern);
        // The rectangle's right and bottom edges lie outside it, so (7, 7) is the last pixel
        // filled.
        EXPECT_EQ(TbTestPortPixel(w, 7, 7), p.colour);
        TbDisposePixPat(pattern);
    }
    TbDisposeWindow(w);
}

// The host passes the option on as it stands, so 7 need not be the reference of an open file.
class ChosenResourceFile : public harness::PluginTest {
protected:
    void configure(harness::HostOptions& o) override { o.ownResourceFile = 7; }
};

TEST_F(ChosenResourceFile, AnOptionReplacesTheAnswerOfSelector159) {
    EXPECT_EQ(ownResourceFileAnswer(*host), 7);
    EXPECT_GT(host->pluginResourceFile(), 0) << "the host opens Lathe.RSR all the same";
}

}  // namespace
