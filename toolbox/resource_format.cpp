// Reading and writing the classic resource file layout. All numbers are
// big-endian. The header holds the offsets and lengths of the data and of the
// map; each resource's data is a 32-bit length and the bytes; the map holds a
// type list (type, count - 1, offset of its reference list), the reference
// lists (ID, name offset or -1, attributes, 24-bit data offset, a reserved
// Handle word) and the name list of Pascal strings.
#include "resource_format.h"

#include <map>

#include "toolbox/resources.h"

namespace toolbox {
namespace {

// A view of the file's bytes. The readers do not check: callers ask has()
// for a range before they read in it.
class Bytes {
public:
    Bytes(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool has(uint64_t offset, uint64_t count) const { return offset <= n_ && count <= n_ - offset; }
    uint32_t u32(size_t o) const {
        return uint32_t(p_[o]) << 24 | uint32_t(p_[o + 1]) << 16 | uint32_t(p_[o + 2]) << 8 | p_[o + 3];
    }
    uint32_t u24(size_t o) const { return uint32_t(p_[o]) << 16 | uint32_t(p_[o + 1]) << 8 | p_[o + 2]; }
    uint16_t u16(size_t o) const { return uint16_t(p_[o] << 8 | p_[o + 1]); }
    uint8_t u8(size_t o) const { return p_[o]; }
    const uint8_t* at(size_t o) const { return p_ + o; }

private:
    const uint8_t* p_;
    size_t n_;
};

void put32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
    b[o] = uint8_t(v >> 24);
    b[o + 1] = uint8_t(v >> 16);
    b[o + 2] = uint8_t(v >> 8);
    b[o + 3] = uint8_t(v);
}
void put24(std::vector<uint8_t>& b, size_t o, uint32_t v) {
    b[o] = uint8_t(v >> 16);
    b[o + 1] = uint8_t(v >> 8);
    b[o + 2] = uint8_t(v);
}
void put16(std::vector<uint8_t>& b, size_t o, uint16_t v) {
    b[o] = uint8_t(v >> 8);
    b[o + 1] = uint8_t(v);
}

// A count stored as "count - 1": 0xFFFF stands for none.
bool storedCount(uint16_t word, size_t& count) {
    int16_t minusOne = static_cast<int16_t>(word);
    if (minusOne < -1) return false;
    count = static_cast<size_t>(minusOne + 1);
    return true;
}

}  // namespace

OSErr parseResourceFile(const uint8_t* bytes, size_t size, ResourceFileContents& contents) {
    contents = ResourceFileContents{};
    if (size < kResHeaderSize) return kEndOfFileErr;
    if (size > kResMaxFileSize) return kResMapReadErr;
    Bytes file(bytes, size);
    uint32_t dataOffset = file.u32(0), mapOffset = file.u32(4);
    uint32_t dataLength = file.u32(8), mapLength = file.u32(12);
    if (!file.has(dataOffset, dataLength) || !file.has(mapOffset, mapLength) || mapLength < kResMapHeaderSize)
        return kResMapReadErr;
    size_t headerEnd = dataOffset < mapOffset ? dataOffset : mapOffset;
    if (headerEnd > kResDataStart) headerEnd = kResDataStart;
    if (headerEnd > kResHeaderSize) contents.header.assign(bytes + kResHeaderSize, bytes + headerEnd);

    Bytes data(bytes + dataOffset, dataLength);
    Bytes map(bytes + mapOffset, mapLength);
    contents.attributes = map.u16(22) & ~kMapChanged;
    size_t typeList = map.u16(24), nameList = map.u16(26);
    size_t typeCount = 0;
    if (!map.has(typeList, 2) || !storedCount(map.u16(typeList), typeCount) ||
        !map.has(typeList + 2, typeCount * kResTypeEntrySize))
        return kResMapReadErr;

    for (size_t t = 0; t < typeCount; ++t) {
        size_t entry = typeList + 2 + t * kResTypeEntrySize;
        FourCC type = map.u32(entry);
        size_t count = 0;
        size_t references = typeList + map.u16(entry + 6);
        if (!storedCount(map.u16(entry + 4), count) || !map.has(references, count * kResReferenceSize))
            return kResMapReadErr;
        for (size_t r = 0; r < count; ++r) {
            size_t ref = references + r * kResReferenceSize;
            ResourceRecord record;
            record.type = type;
            record.id = static_cast<int16_t>(map.u16(ref));
            uint16_t nameOffset = map.u16(ref + 2);
            record.attributes = map.u8(ref + 4) & ~kResChanged;
            uint32_t at = map.u24(ref + 5);
            if (nameOffset != 0xFFFF) {
                size_t name = nameList + nameOffset;
                if (!map.has(name, 1) || !map.has(name + 1, map.u8(name))) return kResMapReadErr;
                record.name.assign(reinterpret_cast<const char*>(map.at(name + 1)), map.u8(name));
                record.named = !record.name.empty();
            }
            if (!data.has(at, 4)) return kResMapReadErr;
            uint32_t length = data.u32(at);
            if (!data.has(uint64_t(at) + 4, length)) return kResMapReadErr;
            record.data.assign(data.at(at + 4), data.at(at + 4) + length);
            contents.records.push_back(std::move(record));
        }
    }
    return kNoErr;
}

OSErr serializeResourceFile(const ResourceFileContents& contents, std::vector<uint8_t>& bytes) {
    // Group the records by type, types in order of first appearance.
    std::vector<FourCC> types;
    std::map<FourCC, std::vector<const ResourceRecord*>> byType;
    for (const ResourceRecord& r : contents.records) {
        auto& list = byType[r.type];
        if (list.empty()) types.push_back(r.type);
        list.push_back(&r);
    }

    bytes.assign(kResDataStart, 0);
    for (size_t i = 0; i < contents.header.size() && kResHeaderSize + i < kResDataStart; ++i)
        bytes[kResHeaderSize + i] = contents.header[i];

    // The data, in the order the reference lists will name it.
    std::map<const ResourceRecord*, uint32_t> dataAt;
    for (FourCC type : types) {
        for (const ResourceRecord* r : byType[type]) {
            size_t at = bytes.size() - kResDataStart;
            if (at > kResMaxDataOffset || r->data.size() > kResMaxFileSize) return kResAddFailed;
            dataAt[r] = static_cast<uint32_t>(at);
            bytes.resize(bytes.size() + 4);
            put32(bytes, bytes.size() - 4, static_cast<uint32_t>(r->data.size()));
            bytes.insert(bytes.end(), r->data.begin(), r->data.end());
        }
    }
    size_t dataLength = bytes.size() - kResDataStart;

    // The map: header, type list, reference lists, then the names.
    size_t typeListSize = 2 + types.size() * kResTypeEntrySize;
    size_t referencesSize = contents.records.size() * kResReferenceSize;
    size_t nameList = kResMapHeaderSize + typeListSize + referencesSize;
    if (nameList > 0xFFFF) return kResAddFailed;
    std::vector<uint8_t> map(nameList, 0);
    put16(map, 22, contents.attributes & ~kMapChanged);
    put16(map, 24, static_cast<uint16_t>(kResMapHeaderSize));
    put16(map, 26, static_cast<uint16_t>(nameList));
    put16(map, kResMapHeaderSize, static_cast<uint16_t>(types.size() - 1));
    size_t reference = kResMapHeaderSize + typeListSize;
    for (size_t t = 0; t < types.size(); ++t) {
        const auto& list = byType[types[t]];
        size_t entry = kResMapHeaderSize + 2 + t * kResTypeEntrySize;
        put32(map, entry, types[t]);
        put16(map, entry + 4, static_cast<uint16_t>(list.size() - 1));
        put16(map, entry + 6, static_cast<uint16_t>(reference - kResMapHeaderSize));
        for (const ResourceRecord* r : list) {
            put16(map, reference, static_cast<uint16_t>(r->id));
            uint16_t nameOffset = 0xFFFF;
            if (r->named && !r->name.empty()) {
                size_t offset = map.size() - nameList;
                if (offset >= 0xFFFF || r->name.size() > 255) return kResAddFailed;
                nameOffset = static_cast<uint16_t>(offset);
                map.push_back(static_cast<uint8_t>(r->name.size()));
                map.insert(map.end(), r->name.begin(), r->name.end());
            }
            put16(map, reference + 2, nameOffset);
            map[reference + 4] = r->attributes & ~kResChanged;
            put24(map, reference + 5, dataAt[r]);
            reference += kResReferenceSize;
        }
    }

    // The reader refuses larger files: writing one would lose the whole file.
    if (bytes.size() + map.size() > kResMaxFileSize) return kResAddFailed;
    size_t mapOffset = bytes.size();
    for (size_t i = 0; i < 2; ++i) {
        // The header, and its copy at the start of the map.
        std::vector<uint8_t>& target = i == 0 ? bytes : map;
        put32(target, 0, static_cast<uint32_t>(kResDataStart));
        put32(target, 4, static_cast<uint32_t>(mapOffset));
        put32(target, 8, static_cast<uint32_t>(dataLength));
        put32(target, 12, static_cast<uint32_t>(map.size()));
    }
    bytes.insert(bytes.end(), map.begin(), map.end());
    return kNoErr;
}

}  // namespace toolbox
