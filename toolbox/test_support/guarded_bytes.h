// For tests: a copy of some bytes that ends exactly where a no-access page
// begins, so that a reader going one byte past the end faults at once instead
// of reading whatever lies there.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace toolbox::testing {

class GuardedBytes {
public:
    explicit GuardedBytes(std::string_view bytes) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        size_t page = info.dwPageSize;
        size_t dataPages = (bytes.size() + page - 1) / page;
        total_ = (dataPages + 1) * page;
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, total_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (!base_) return;
        DWORD old;
        if (!VirtualProtect(base_ + dataPages * page, page, PAGE_NOACCESS, &old)) {
            VirtualFree(base_, 0, MEM_RELEASE);
            base_ = nullptr;
            return;
        }
        data_ = base_ + dataPages * page - bytes.size();
        if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
        size_ = bytes.size();
    }
    ~GuardedBytes() {
        if (base_) VirtualFree(base_, 0, MEM_RELEASE);
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    bool ok() const { return base_ != nullptr; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }

private:
    uint8_t* base_ = nullptr;
    uint8_t* data_ = nullptr;
    size_t size_ = 0, total_ = 0;
};

// A reproducible byte mutator for bounded fuzzing: flips, sets, inserts,
// removes or copies bytes, chosen by a seeded generator.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : state_(seed ? seed : 1) {}
    uint32_t next() {  // xorshift32
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    uint32_t below(uint32_t n) { return n ? next() % n : 0; }

    std::string mutate(std::string b) {
        int edits = 1 + static_cast<int>(below(4));
        for (int e = 0; e < edits; ++e) {
            if (b.empty()) {
                b += static_cast<char>(next());
                continue;
            }
            size_t at = below(static_cast<uint32_t>(b.size()));
            switch (below(6)) {
                case 0: b[at] = static_cast<char>(b[at] ^ (1 << below(8))); break;
                case 1: b[at] = static_cast<char>(next()); break;
                case 2: b[at] = static_cast<char>(kInteresting[below(sizeof kInteresting)]); break;
                case 3: b.insert(at, 1, static_cast<char>(next())); break;
                case 4: b.erase(at, 1 + below(8)); break;
                default: b.resize(at); break;
            }
        }
        return b;
    }

private:
    static constexpr uint8_t kInteresting[] = {0x00, 0x01, 0x02, 0x04, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
    uint32_t state_;
};

}  // namespace toolbox::testing
