// Where the transfer format writes its bytes: a data file or "DV01" as the
// writer commands open them, or memory in tests. The format needs nothing
// more than appending, the length so far and a return to the start.
#pragma once
#include <cstdint>

namespace lathe::transfer {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends count bytes. Failures are the sink's own to record (a stream
    // keeps its error indicator); the format goes on writing regardless.
    virtual void write(const void* bytes, uint32_t count) = 0;
    // Bytes from the start of the file to the writing position.
    virtual uint32_t length() const = 0;
    // Moves the writing position back to the start of the file.
    virtual void rewind() = 0;
};

}  // namespace lathe::transfer
