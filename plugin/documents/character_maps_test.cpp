// The character maps: which resource each map comes from, when it is looked
// for again, and that codes 0-127 never change.
#include "documents/character_maps.h"

#include <gtest/gtest.h>

#include <string>

#include "host/records.h"
#include "documents/testing/forget_char_maps.h"
#include "host/toolbox.h"
#include "test_support/temp_folder.h"
#include "toolbox/testing.h"

namespace lathe {

namespace {

// Checks the map functions against a resource file that SetUp creates empty. addMap puts map
// resources into that file, most of them starting with a recognisable base code, and the tests
// then look at the table from getCharMap or at the bytes changed by mapBytes and mapPascalString.
// Loaded maps live in static data that outlasts a test, so SetUp must forget them before the next
// look-up.
constexpr FourCC kMapC = fourCC("MapC");

// A map whose entry i is base + i (wrapping), so each map is recognisable.
std::string mapTable(uint8_t base, size_t size = 128) {
    std::string m(size, '\0');
    for (size_t i = 0; i < size; ++i) m[i] = static_cast<char>(base + i);
    return m;
}

class CharMaps : public ::testing::Test {
protected:
    void SetUp() override {
        TbTestSetScramble(1);
        forgetCharMaps();
        // Tests that loop over cases call SetUp again on the same fixture and folder, so the
        // counter gives each new file a name of its own.
        std::string path = folder.file("maps" + std::to_string(++files) + ".rsrc");
        TbCreateResFile(path.c_str());
        file = TbOpenResFile(path.c_str(), kResReadWritePermission);
        ASSERT_GT(file, 0);
    }
    void TearDown() override {
        TbCloseResFile(file);
        EXPECT_EQ(TbTestCheckHeap(), 0);
        TbTestSetScramble(0);
    }
    void addMap(int16_t id, const std::string& bytes) {
        Handle h = nullptr;
        TbPtrToHandle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
        TbAddResource(h, kMapC, id, nullptr);
        ASSERT_EQ(TbResError(), 0);
    }
    std::string converted(const std::string& text, uint8_t flag) {
        std::string s = text;
        mapBytes(&s[0], static_cast<int32_t>(s.size()), flag);
        return s;
    }

    toolbox::testing::TempFolder folder;
    int files = 0;
    int16_t file = -1;
};

// Each map present in the file starts with its own base code; 0 = no map.
TEST_F(CharMaps, EachMapComesFromItsFirstResourceOrElseItsSecond) {
    const struct {
        const char* present;
        uint8_t base128, base1128, base129, base1129;
        uint8_t reading, writing;
    } cases[] = {
        {"only 1129", 0, 0, 0, 0x29, 0, 0x29},
        {"128 and 1128", 0x28, 0x11, 0, 0, 0x28, 0},
        {"1128 and 129", 0, 0x11, 0x29, 0, 0x11, 0x29},
        {"all four", 0x28, 0x11, 0x29, 0x50, 0x28, 0x29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present);
        // Each case needs an empty file and no loaded map. The pair run here ends the previous
        // round; the framework's own TearDown ends the last one.
        TearDown();
        SetUp();
        const std::pair<int16_t, uint8_t> maps[] = {
            {128, c.base128}, {1128, c.base1128}, {129, c.base129}, {1129, c.base1129}};
        for (const auto& m : maps)
            if (m.second) addMap(m.first, mapTable(m.second));
        for (uint8_t flag : {0, 1}) {
            SCOPED_TRACE(flag ? "writing" : "reading");
            uint8_t base = flag ? c.writing : c.reading;
            // A nonzero direction means writing. 0x8000 has a zero low byte, so a direction cut to
            // eight bits would pick the reading map.
            const uint8_t* table = getCharMap(flag ? 0x8000 : 0);
            ASSERT_EQ(table != nullptr, base != 0);
            if (table) {
                EXPECT_EQ(table[0], base);
            }
            // Code 0x80 takes entry 0 and 0xFF entry 127: base 0x28 gives 0x28 and 0xA7. With no
            // map both bytes stay as they are.
            std::string expected = base ? std::string{char(base), char(base + 127)} : std::string("\x80\xff");
            EXPECT_EQ(converted("\x80\xff", flag), expected);
        }
    }
}

TEST_F(CharMaps, AMissingMapIsLookedForAgainALoadedOneNever) {
    // A failed look-up sets no loaded flag, which is why the map added below is found.
    EXPECT_EQ(getCharMap(0), nullptr);
    EXPECT_EQ(mapBytes(nullptr, 5, 0), nullptr);
    addMap(128, mapTable(0x40));
    const uint8_t* table = getCharMap(0);
    ASSERT_NE(table, nullptr) << "a map added after a failed look-up is found";
    EXPECT_EQ(table[1], 0x41);

    // Replacing the resource later changes nothing: the map is loaded once.
    TbRemoveResource(TbGet1Resource(kMapC, 128));
    EXPECT_EQ(getCharMap(0), table);
    EXPECT_EQ(table[1], 0x41);
}

TEST_F(CharMaps, ShortResourcesAreNotMaps) {
    // copyMap counts a short 129 as absent and goes on to 1129, which does not exist until it is
    // added below.
    addMap(129, mapTable(0x10, 127));
    EXPECT_EQ(getCharMap(1), nullptr) << "127 bytes are no map";
    addMap(1129, mapTable(0x20));
    ASSERT_NE(getCharMap(1), nullptr);
    EXPECT_EQ(getCharMap(1)[0], 0x20) << "the next resource is tried";
}

TEST_F(CharMaps, LowCodesAndLengthBytesNeverChange) {
    addMap(128, std::string(128, '\x01'));
    addMap(129, std::string(128, '\x02'));
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    for (uint8_t flag : {0, 1}) {
        SCOPED_TRACE(int(flag));
        std::string s = converted(all, flag);
        EXPECT_EQ(s.substr(0, 128), all.substr(0, 128));
        EXPECT_EQ(s.substr(128), std::string(128, char(flag + 1)));
    }

    // The length 200 is itself above 127, so it would turn into 2 if it were converted. Character
    // i holds 55 + i: index 72 is 127 and stays, index 73 is 128 and becomes 2.
    uint8_t string[256] = {200};
    for (int i = 1; i <= 200; ++i) string[i] = static_cast<uint8_t>(55 + i);
    mapPascalString(string, 0x80);
    EXPECT_EQ(string[0], 200) << "the length byte is not a character";
    EXPECT_EQ(string[72], 127);
    EXPECT_EQ(string[73], 2);
    uint8_t empty[2] = {0, 0xC0};
    mapPascalString(empty, 0);
    EXPECT_EQ(empty[1], 0xC0) << "an empty string has no characters to convert";
    mapPascalString(nullptr, 0);
}

TEST_F(CharMaps, AFailedAllocationLeavesTheMapToBeLookedForAgain) {
    // With 1128 present too, the first map that cannot be loaded must not be
    // replaced by it for good.
    for (bool withNext : {false, true}) {
        SCOPED_TRACE(withNext ? "1128 present" : "128 alone");
        TearDown();
        SetUp();
        addMap(128, mapTable(0x33));
        if (withNext) addMap(1128, mapTable(0x11));
        // The maps are written out and then released, so that the next look-up has to allocate
        // memory to load them.
        TbUpdateResFile(file);
        TbReleaseResource(TbGet1Resource(kMapC, 128));
        if (withNext) TbReleaseResource(TbGet1Resource(kMapC, 1128));
        EXPECT_EQ(TbResError(), 0);
        TbTestFailAllocation(1);
        EXPECT_EQ(getCharMap(0), nullptr);
        TbTestFailAllocation(0);
        // The failed load set no flag, so this look-up starts again at 128 and gets 0x33, not the
        // 0x11 of 1128.
        ASSERT_NE(getCharMap(0), nullptr);
        EXPECT_EQ(getCharMap(0)[0], 0x33);
    }
}

}  // namespace

}  // namespace lathe
