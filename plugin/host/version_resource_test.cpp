// The version resource of the package's binaries, read back from their
// files as Windows reads it for their properties: the fixed numbers and the
// texts, all from VERSION.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "pe/pe_image.h"
#include "stand_in/stand_in_host.h"

namespace lathe {

namespace {

// One node of the resource's tree: a length, the value's length, its kind,
// a UTF-16 key, then the value and the children, each aligned on 4 bytes.
struct Node {
    std::string key;
    std::string_view value;     // the value's bytes
    std::string_view children;  // the children's bytes
};

uint16_t word(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

size_t aligned(size_t at) { return (at + 3) & ~size_t(3); }

// UTF-16 up to its terminating zero as UTF-8 (the texts here stay in the
// first plane); false when no zero comes before the end.
bool readText(std::string_view bytes, size_t* at, std::string* out) {
    for (; *at + 2 <= bytes.size(); *at += 2) {
        uint16_t c = word(bytes, *at);
        if (c == 0) {
            *at += 2;
            return true;
        }
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out->push_back(static_cast<char>(0xC0 | c >> 6));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xE0 | c >> 12));
            out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return false;
}

// The node at the start of `bytes`, and in `rest` what follows it.
bool readNode(std::string_view bytes, Node* node, std::string_view* rest) {
    if (bytes.size() < 6) return false;
    size_t length = word(bytes, 0), valueLength = word(bytes, 2), type = word(bytes, 4);
    if (length < 6 || length > bytes.size()) return false;
    std::string_view all = bytes.substr(0, length);
    size_t at = 6;
    node->key.clear();
    if (!readText(all, &at, &node->key)) return false;
    at = aligned(at);
    size_t valueBytes = type == 1 ? 2 * valueLength : valueLength;  // texts count UTF-16 units
    if (at > all.size() || all.size() - at < valueBytes) return false;
    node->value = all.substr(at, valueBytes);
    at = std::min(aligned(at + valueBytes), all.size());
    node->children = all.substr(at);
    *rest = bytes.substr(std::min(aligned(length), bytes.size()));
    return true;
}

struct VersionInfo {
    uint32_t signature = 0, fileMs = 0, fileLs = 0, productMs = 0, productLs = 0, fileType = 0;
    std::map<std::string, std::string> texts;  // the string table's, by key
};

bool readVersionInfo(std::string_view bytes, VersionInfo* info, std::string* error) {
    Node root;
    std::string_view rest;
    if (!readNode(bytes, &root, &rest) || root.key != "VS_VERSION_INFO" || root.value.size() != 52) {
        *error = "no VS_VERSION_INFO with its fixed numbers";
        return false;
    }
    uint32_t fixed[13];
    std::memcpy(fixed, root.value.data(), sizeof fixed);
    info->signature = fixed[0];
    info->fileMs = fixed[2], info->fileLs = fixed[3], info->productMs = fixed[4], info->productLs = fixed[5];
    info->fileType = fixed[9];
    for (std::string_view block = root.children; !block.empty();) {
        Node child;
        if (!readNode(block, &child, &block)) break;
        if (child.key != "StringFileInfo") continue;
        for (std::string_view tables = child.children; !tables.empty();) {
            Node table;
            if (!readNode(tables, &table, &tables)) break;
            for (std::string_view strings = table.children; !strings.empty();) {
                Node text;
                if (!readNode(strings, &text, &strings)) break;
                size_t at = 0;
                std::string value;
                readText(text.value, &at, &value);
                info->texts[text.key] = value;
            }
        }
    }
    return true;
}

TEST(VersionResource, EachPackageBinaryCarriesTheTreesVersion) {
    const std::string version = LATHE_VERSION;  // VERSION, as the build read it
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(version.c_str(), "%u.%u.%u", &major, &minor, &patch), 3) << version;
    const struct {
        const char* file;
        uint32_t fileType;
    } cases[] = {
        {"Lathe.4DX", 2},           // a library
        {"transfer-check.exe", 1},  // a program
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        harness::PeTables tables;
        std::string error, path = harness::programDirectory() + "Lathe\\" + c.file;
        ASSERT_TRUE(harness::readPeTables(path, &tables, &error)) << path << ": " << error;
        ASSERT_FALSE(tables.versionInfo.empty()) << "no version resource";
        VersionInfo info;
        ASSERT_TRUE(readVersionInfo(tables.versionInfo, &info, &error)) << error;
        EXPECT_EQ(info.signature, 0xFEEF04BDu);
        EXPECT_EQ(info.fileMs, major << 16 | minor);
        EXPECT_EQ(info.fileLs, patch << 16);
        EXPECT_EQ(info.productMs, info.fileMs);
        EXPECT_EQ(info.productLs, info.fileLs);
        EXPECT_EQ(info.fileType, c.fileType);
        EXPECT_EQ(info.texts["FileVersion"], version);
        EXPECT_EQ(info.texts["ProductVersion"], version);
        EXPECT_EQ(info.texts["ProductName"], "Lathe");
        EXPECT_EQ(info.texts["OriginalFilename"], c.file);
        EXPECT_EQ(info.texts["CompanyName"], "The Lathe developers");
        EXPECT_EQ(info.texts["LegalCopyright"], "Copyright \u00A9 The Lathe developers");
        EXPECT_NE(info.texts["FileDescription"].find("Lathe"), std::string::npos) << info.texts["FileDescription"];
    }
}

}  // namespace

}  // namespace lathe
