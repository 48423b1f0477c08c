// The classic resource file layout, read from and written to bytes in memory.
// Used by the resource family for its files, and by nothing that touches the
// memory manager: parsing never reads outside the bytes it is given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/api.h"

namespace toolbox {

// One resource as the file holds it.
struct ResourceRecord {
    FourCC type = 0;
    int16_t id = 0;
    bool named = false;
    std::string name;        // up to 255 bytes, the host's character set
    uint8_t attributes = 0;  // kResChanged is never stored
    std::vector<uint8_t> data;
};

// A whole file. Records of one type are stored together, types in the order
// in which they first appear in `records`.
struct ResourceFileContents {
    uint16_t attributes = 0;      // file attributes (kMapReadOnly, ...); kMapChanged is never stored
    std::vector<uint8_t> header;  // the header's bytes after the four words (kept as other tools left them)
    std::vector<ResourceRecord> records;
};

// Byte sizes and limits of the layout.
constexpr size_t kResHeaderSize = 16;     // data offset, map offset, data length, map length
constexpr size_t kResDataStart = 256;     // where files written here put the data
constexpr size_t kResMapHeaderSize = 28;  // header copy, next map, file ref, attributes, two offsets
constexpr size_t kResTypeEntrySize = 8;
constexpr size_t kResReferenceSize = 12;
constexpr uint32_t kResMaxDataOffset = 0xFFFFFF;  // 24-bit data offsets in the references
constexpr size_t kResMaxFileSize = 32u << 20;     // larger files are not resource files

// Answers 0, kEndOfFileErr for fewer bytes than a header, or kResMapReadErr for
// any offset, length, count or list that does not lie inside the bytes.
OSErr parseResourceFile(const uint8_t* bytes, size_t size, ResourceFileContents& contents);

// Answers 0, or kResAddFailed when the contents do not fit the layout's
// 16- and 24-bit offsets (data past 16 MB, a map past 64 KB) or would make a
// file larger than the reader takes.
OSErr serializeResourceFile(const ResourceFileContents& contents, std::vector<uint8_t>& bytes);

}  // namespace toolbox
