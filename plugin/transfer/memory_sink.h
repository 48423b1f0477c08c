// A ByteSink in memory, for tests of the format: writes overwrite at the
// position and extend the bytes as a file would.
#pragma once
#include <string>

#include "transfer/byte_sink.h"

namespace lathe::transfer {

struct MemorySink : ByteSink {
    std::string bytes;
    size_t position = 0;

    void write(const void* data, uint32_t count) override {
        if (position + count > bytes.size()) bytes.resize(position + count);
        bytes.replace(position, count, static_cast<const char*>(data), count);
        position += count;
    }
    uint32_t length() const override { return static_cast<uint32_t>(position); }
    void rewind() override { position = 0; }
};

}  // namespace lathe::transfer
