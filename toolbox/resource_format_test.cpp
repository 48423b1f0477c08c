// The resource file layout: round trips, files laid out by other tools, and a
// reader that refuses every malformed file without reading outside its bytes.
#include "resource_format.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <random>

#include "toolbox/resources.h"

namespace {

using toolbox::ResourceFileContents;
using toolbox::ResourceRecord;

constexpr FourCC kStrList = 0x53545223;  // "STR#"
constexpr FourCC kMapC = 0x4D617043;     // "MapC"

// A null name makes an unnamed record, while "" makes one marked as named with no characters. The
// data comes as a std::string so that it may contain zero bytes.
ResourceRecord record(FourCC type, int16_t id, const char* name, uint8_t attributes, const std::string& data) {
    ResourceRecord r;
    r.type = type;
    r.id = id;
    r.named = name != nullptr;
    if (name) r.name = name;
    r.attributes = attributes;
    r.data.assign(data.begin(), data.end());
    return r;
}

// The two types alternate, so the writer has to regroup them. The records also cover a negative
// ID, empty data, an empty name and several attributes.
ResourceFileContents sample() {
    ResourceFileContents c;
    c.attributes = kMapCompact;
    // The length is given because the literal begins with a zero byte, where a conversion from a C
    // string would stop: 2 bytes of count, 1 + 5 for Pause and 1 + 4 for Stop make 13.
    c.records.push_back(
        record(kStrList, 16666, "Progress", kResPurgeable, std::string("\x00\x02\x05Pause\x04Stop", 13)));
    c.records.push_back(record(kMapC, 128, nullptr, 0, std::string(128, 'x')));
    c.records.push_back(record(kStrList, -5, "", 0, ""));
    c.records.push_back(record(kMapC, 129, "Writing", kResProtected | kResPreload, std::string(128, 'y')));
    return c;
}

// A failed write is reported but does not end the test, since the ASSERT macros cannot be used in
// a function that returns a value.
std::vector<uint8_t> bytesOf(const ResourceFileContents& c) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(toolbox::serializeResourceFile(c, bytes), 0);
    return bytes;
}

// Checks no bounds: the caller must know that four bytes exist at o.
uint32_t be32(const std::vector<uint8_t>& b, size_t o) {
    return uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | b[o + 3];
}
void setBe32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
    // The shifts run 24, 16, 8, 0, so the highest byte comes first.
    for (int i = 0; i < 4; ++i) b[o + i] = uint8_t(v >> (24 - 8 * i));
}
void setBe16(std::vector<uint8_t>& b, size_t o, uint16_t v) {
    b[o] = uint8_t(v >> 8);
    b[o + 1] = uint8_t(v);
}

TEST(ResourceFormat, RoundTripGroupsRecordsByType) {
    std::vector<uint8_t> bytes = bytesOf(sample());
    EXPECT_EQ(be32(bytes, 0), 256u) << "data starts after the 256-byte header";
    ResourceFileContents back;
    ASSERT_EQ(toolbox::parseResourceFile(bytes.data(), bytes.size(), back), 0);
    EXPECT_EQ(back.attributes, kMapCompact);
    ASSERT_EQ(back.records.size(), 4u);
    // Records of one type are stored together, in order of first appearance.
    const struct {
        FourCC type;
        int16_t id;
        bool named;
        const char* name;
        uint8_t attributes;
        size_t size;
    } expected[] = {
        {kStrList, 16666, true, "Progress", kResPurgeable, 13},
        {kStrList, -5, false, "", 0, 0},
        {kMapC, 128, false, "", 0, 128},
        {kMapC, 129, true, "Writing", kResProtected | kResPreload, 128},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ResourceRecord& r = back.records[i];
        EXPECT_EQ(r.type, expected[i].type);
        EXPECT_EQ(r.id, expected[i].id);
        EXPECT_EQ(r.named, expected[i].named);
        EXPECT_EQ(r.name, expected[i].name);
        EXPECT_EQ(r.attributes, expected[i].attributes);
        EXPECT_EQ(r.data.size(), expected[i].size);
    }
    EXPECT_EQ(back.records[0].data, sample().records[0].data);
    // The second write starts from records already grouped and from the header bytes the reader
    // kept. Equal bytes show that neither changes the layout.
    EXPECT_EQ(bytesOf(back), bytes) << "writing what was read gives the same bytes";
}

TEST(ResourceFormat, EmptyFileHasNoTypes) {
    std::vector<uint8_t> bytes = bytesOf(ResourceFileContents{});
    // With no resources there is no data either, and the type list directly follows the 28-byte
    // map header.
    size_t map = be32(bytes, 4);
    // Zero types are stored as 0 - 1, which is 0xFFFF in 16 bits. The reader takes that as -1 and
    // gets back to zero.
    EXPECT_EQ(bytes[map + 28], 0xFF) << "the type count is stored as count - 1";
    EXPECT_EQ(bytes[map + 29], 0xFF);
    ResourceFileContents back;
    ASSERT_EQ(toolbox::parseResourceFile(bytes.data(), bytes.size(), back), 0);
    EXPECT_TRUE(back.records.empty());
}

// A file as another tool lays it out: the map before the data, a short
// header, the type list away from the map header, names in reverse order.
TEST(ResourceFormat, ReadsAnotherToolsLayout) {
    std::vector<uint8_t> b(16, 0);
    // Map at 16: header copy (16), next map (4), ref (2), attributes (2), offsets (4).
    size_t map = b.size();
    // 28 bytes of map header, 2 of padding, 2 for the type count and 8 for one type entry make 40.
    // The reference list therefore starts at map + 40, which is 10 bytes after the type list at
    // map + 30.
    b.resize(map + 40, 0);
    setBe16(b, map + 22, kMapReadOnly);
    setBe16(b, map + 24, 30);  // type list 2 bytes after the map header
    // Type list at map+30: one type, two references at offset 10 from the list.
    setBe16(b, map + 30, 0);
    setBe32(b, map + 32, kMapC);
    // Two references, stored as count - 1.
    setBe16(b, map + 36, 1);
    setBe16(b, map + 38, 10);
    size_t refs = b.size();
    b.resize(refs + 24, 0);
    // Reference 1: ID 1128, named (offset 4), data at 8. Reference 2: ID 7, no name, data at 0.
    setBe16(b, refs, 1128);
    // The name offset counts from the name list: the length byte and three letters of "xyz" fill
    // bytes 0 to 3, so "Map" starts at 4.
    setBe16(b, refs + 2, 4);
    b[refs + 4] = kResPurgeable;
    // The low byte of the 24-bit data offset, which occupies bytes 5 to 7 of a reference. The
    // first data block takes 4 + 4 bytes, so the second starts at 8.
    b[refs + 7] = 8;
    setBe16(b, refs + 12, 7);
    setBe16(b, refs + 14, 0xFFFF);
    size_t names = b.size();
    // Offsets inside the map count from its start, and this one is known only once the references
    // have their space.
    setBe16(b, map + 26, static_cast<uint16_t>(names - map));
    const char nameBytes[] = "\x03xyz\x03Map";
    // Copies 8 bytes and so leaves out the zero that ends the literal.
    b.insert(b.end(), nameBytes, nameBytes + 8);
    // Has to be taken before the data is appended, or the map would seem to include it.
    size_t mapLength = b.size() - map;
    size_t data = b.size();
    // The literal is split after each length because a hex escape takes in all hex digits that
    // follow it, and the letters a to f would count as such digits.
    const char dataBytes[] =
        "\x00\x00\x00\x04"
        "abcd"
        "\x00\x00\x00\x02"
        "ef";
    b.insert(b.end(), dataBytes, dataBytes + 14);
    // The header is filled last, when both offsets are known. The copy at the start of the map
    // stays zero, as the reader does not look at it.
    setBe32(b, 0, static_cast<uint32_t>(data));
    setBe32(b, 4, static_cast<uint32_t>(map));
    setBe32(b, 8, 14);
    setBe32(b, 12, static_cast<uint32_t>(mapLength));

    ResourceFileContents c;
    ASSERT_EQ(toolbox::parseResourceFile(b.data(), b.size(), c), 0);
    EXPECT_EQ(c.attributes, kMapReadOnly);
    ASSERT_EQ(c.records.size(), 2u);
    EXPECT_EQ(c.records[0].id, 1128);
    EXPECT_EQ(c.records[0].name, "Map");
    EXPECT_EQ(c.records[0].attributes, kResPurgeable);
    // The references name the data blocks in the opposite order to the one they are stored in, so
    // reading them in file order would swap the two.
    EXPECT_EQ(std::string(c.records[0].data.begin(), c.records[0].data.end()), "ef");
    EXPECT_EQ(c.records[1].id, 7);
    EXPECT_FALSE(c.records[1].named);
    EXPECT_EQ(std::string(c.records[1].data.begin(), c.records[1].data.end()), "abcd");
}

TEST(ResourceFormat, RefusesMalformedFiles) {
    // Each case damages one place in a valid file, so the refusal can be traced to that place.
    const std::vector<uint8_t> good = bytesOf(sample());
    const size_t map = be32(good, 4);
    const size_t typeList = map + 28;
    // Skips the type count and the two type entries to reach the reference of the "Progress"
    // record, the first in the file.
    const size_t firstRef = typeList + 2 + 2 * 8;
    const size_t nameList = map + (size_t(good[map + 26]) << 8 | good[map + 27]);
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        OSErr expected;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, kEndOfFileErr},
        {"shorter than a header", [](std::vector<uint8_t>& b) { b.resize(15); }, kEndOfFileErr},
        {"cut inside the map", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }, kResMapReadErr},
        {"data offset past the end", [](std::vector<uint8_t>& b) { setBe32(b, 0, 0xFFFFFFF0); }, kResMapReadErr},
        {"data length past the end", [](std::vector<uint8_t>& b) { setBe32(b, 8, 0x7FFFFFFF); }, kResMapReadErr},
        {"map offset past the end", [](std::vector<uint8_t>& b) { setBe32(b, 4, static_cast<uint32_t>(b.size())); },
         kResMapReadErr},
        {"map shorter than its header", [](std::vector<uint8_t>& b) { setBe32(b, 12, 27); }, kResMapReadErr},
        {"type list past the map", [map](std::vector<uint8_t>& b) { setBe16(b, map + 24, 0xFFF0); }, kResMapReadErr},
        {"type count past the map", [typeList](std::vector<uint8_t>& b) { setBe16(b, typeList, 0x7000); },
         kResMapReadErr},
        {"negative type count", [typeList](std::vector<uint8_t>& b) { setBe16(b, typeList, 0xFFFE); }, kResMapReadErr},
        {"reference count past the map", [typeList](std::vector<uint8_t>& b) { setBe16(b, typeList + 6, 0x4000); },
         kResMapReadErr},
        {"reference list past the map", [typeList](std::vector<uint8_t>& b) { setBe16(b, typeList + 8, 0xFFF0); },
         kResMapReadErr},
        {"name offset past the map", [firstRef](std::vector<uint8_t>& b) { setBe16(b, firstRef + 2, 0x7FF0); },
         kResMapReadErr},
        {"name length past the map", [nameList](std::vector<uint8_t>& b) { b[nameList] = 0xFF; }, kResMapReadErr},
        {"data offset past the data", [firstRef](std::vector<uint8_t>& b) { b[firstRef + 5] = 0x7F; }, kResMapReadErr},
        {"data length past the data", [](std::vector<uint8_t>& b) { setBe32(b, 256, 0x00FFFFFF); }, kResMapReadErr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy each time keeps the damage of one case out of the next.
        std::vector<uint8_t> b = good;
        c.damage(b);
        ResourceFileContents contents;
        EXPECT_EQ(toolbox::parseResourceFile(b.data(), b.size(), contents), c.expected);
        EXPECT_TRUE(contents.records.empty()) << "nothing of a refused file is kept";
    }
}

TEST(ResourceFormat, RefusesContentsTheLayoutCannotHold) {
    const struct {
        const char* what;
        size_t firstSize;
        const char* second;
    } cases[] = {
        {"an offset that needs 25 bits", 0x1000000, "late"},
        {"a file larger than the reader takes", toolbox::kResMaxFileSize - 200, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceFileContents contents;
        contents.records.push_back(record(kMapC, 1, nullptr, 0, std::string(c.firstSize, 'z')));
        if (c.second) contents.records.push_back(record(kMapC, 2, nullptr, 0, c.second));
        std::vector<uint8_t> bytes;
        EXPECT_EQ(toolbox::serializeResourceFile(contents, bytes), kResAddFailed);
    }
}

// The bytes of a file, placed so that the first byte after them is the start
// of a page that cannot be read: any read past the end faults at once.
class FencedBytes {
public:
    explicit FencedBytes(size_t capacity) {
        // Rounds the capacity up to whole pages and adds one for the fence: 1 byte gives 8192 /
        // 4096 = 2 pages, 4097 bytes give 3.
        pages_ = (capacity + 2 * kPage - 1) / kPage;
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, pages_ * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        // Access rights apply to whole pages, so the fence is the entire last page and the bytes
        // have to end where it begins.
        VirtualProtect(base_ + (pages_ - 1) * kPage, kPage, PAGE_NOACCESS, &old);
    }
    // MEM_RELEASE requires a size of zero and frees the whole reservation, fence included.
    ~FencedBytes() { VirtualFree(base_, 0, MEM_RELEASE); }
    // The bytes must fit in the pages before the fence. The result stays valid until the next
    // call, which writes over the same space. For an empty vector it is the fence itself, so even
    // a read of the first byte faults.
    const uint8_t* place(const std::vector<uint8_t>& bytes) {
        uint8_t* at = base_ + (pages_ - 1) * kPage - bytes.size();
        if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }

private:
    static constexpr size_t kPage = 4096;
    size_t pages_;
    uint8_t* base_;
};

TEST(ResourceFormat, SurvivesRandomMutations) {
    const std::vector<uint8_t> good = bytesOf(sample());
    const size_t map = be32(good, 4);
    FencedBytes fence(good.size() + 64);
    // The fixed seed brings a failing round back on the next run.
    std::mt19937 random(20261220);
    int refused = 0, accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        // Every round starts from the valid file, and its one to four edits then build on each
        // other.
        std::vector<uint8_t> b = good;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (random() % 6) {
                case 0:  // any byte
                    // The XOR value is never zero, so the byte really changes.
                    b[random() % b.size()] ^= static_cast<uint8_t>(1 + random() % 255);
                    break;
                case 1:  // a byte of the map, where the offsets and counts are
                    // An earlier truncation may have removed the map, and the remainder would then
                    // be taken by zero.
                    if (b.size() > map) b[map + random() % (b.size() - map)] = static_cast<uint8_t>(random());
                    break;
                case 2: {  // a boundary value into a header word
                    const uint32_t values[] = {0,
                                               1,
                                               0xFFFFFFFF,
                                               0x7FFFFFFF,
                                               0x80000000,
                                               static_cast<uint32_t>(b.size()),
                                               static_cast<uint32_t>(b.size() - 1)};
                    // Picks one of the four header words. They are present because the edits stop
                    // once fewer than 32 bytes remain.
                    setBe32(b, 4 * (random() % 4), values[random() % 7]);
                    break;
                }
                case 3:  // a boundary value into a 16-bit map field
                    // At least one whole 16-bit field of the map must be left to choose from. This
                    // break leaves only the switch.
                    if (b.size() < map + 2) break;
                    setBe16(b, map + 2 * (random() % ((b.size() - map) / 2)),
                            static_cast<uint16_t>(random() % 2 ? 0xFFFF : random() % 0x200));
                    break;
                case 4:  // truncation
                    // Cuts at least one byte and may cut them all.
                    b.resize(random() % b.size());
                    break;
                case 5:  // growth
                    b.resize(b.size() + random() % 32, static_cast<uint8_t>(random()));
                    break;
            }
            // Ends the editing and not the round: the shortened file still goes to the reader.
            // Stopping here also keeps the remainders above from dividing by zero.
            if (b.size() < 32) break;
        }
        const uint8_t* placed = fence.place(b);
        ResourceFileContents c;
        OSErr err = toolbox::parseResourceFile(placed, b.size(), c);
        if (err == 0) {
            ++accepted;
            size_t total = 0;
            for (const ResourceRecord& r : c.records) total += r.data.size() + r.name.size();
            EXPECT_LE(total, b.size()) << "round " << round << ": more bytes came out than went in";
        } else {
            ++refused;
            // These are the two errors the reader can answer, so another code would mean it failed
            // in some other way.
            EXPECT_TRUE(err == kResMapReadErr || err == kEndOfFileErr) << "round " << round << " answered " << err;
        }
    }
    // Both outcomes must occur, or a reader that refused or accepted everything would pass.
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);
}

}  // namespace
