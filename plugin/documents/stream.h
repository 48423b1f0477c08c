// The plug-in's buffered binary stream over a descriptor of the table in
// descriptors.h: the operations documents rely on, with the C stream rules
// callers expect. Reading and writing a byte are inline buffer accesses; the
// buffer is refilled or flushed out of line.
//
// Rules: the end-of-file indicator is set by a read that finds no more bytes
// and stays set until a successful seek; the error indicator is set by any
// failed read or write (also by reading a stream opened only for writing, or
// writing one opened only for reading) and is never cleared: while it is set,
// tell answers -1 and every seek fails. In append mode every write goes to the
// end of the file, wherever the position was moved.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/os_files.h"

namespace lathe {

constexpr int kStreamEOF = -1;

class Stream;

// What opening a stream answers: the stream, or null and the failure's code,
// which is never 0 then.
struct OpenedStream {
    Stream* stream;
    int32_t code;
};

class Stream {
public:
    // A stream on `descriptor` with mode "r", "w" or "w+" (a "b" is accepted
    // and changes nothing: every stream is binary). None, with -1, when the
    // mode is not one of those or the descriptor is empty; with -108 when
    // memory runs out, -36 when the file's position cannot be had.
    static OpenedStream open(int descriptor, const char* mode);
    // Flushes, closes the descriptor through the plug-in's close routine and
    // frees the stream: 0, or kStreamEOF when the flush or the close failed.
    static int close(Stream* stream);

    int get() { return next_ < readEnd_ ? *next_++ : refill(); }
    int put(int c) {
        if (next_ < writeEnd_) {
            *next_++ = static_cast<uint8_t>(c);
            return static_cast<uint8_t>(c);
        }
        return putSlow(c);
    }
    size_t read(void* buffer, size_t count);
    size_t write(const void* buffer, size_t count);
    int flush();                           // 0 or kStreamEOF
    int32_t tell() const;                  // -1 while the error indicator is set
    int seek(int32_t offset, int origin);  // origin 0 start, 1 current, 2 end; 0 or -1
    // The position and a move back to it in 64 bits, for callers that return
    // to a place they were at, also past 2 GB: -1 while the error indicator is set.
    int64_t offset() const { return error_ ? -1 : position(); }
    int seekTo(int64_t offset);  // from the start; 0 or -1
    bool endOfFile() const { return eof_; }
    bool error() const { return error_; }
    int descriptor() const { return descriptor_; }

private:
    Stream() = default;
    int refill();
    int putSlow(int c);
    bool startWriting();
    void stopReading();
    int64_t position() const { return base_ + (next_ - buffer_); }
    // Whether the pointers are in one of the states below; every out-of-line
    // operation asserts it on entry (idle is reading with nothing read).
    bool inOneState() const {
        const uint8_t* end = buffer_ + kBufferSize;
        bool reading = writeEnd_ == buffer_ && buffer_ <= next_ && next_ <= readEnd_ && readEnd_ <= end;
        bool writing = readEnd_ == buffer_ && writeEnd_ == end && buffer_ <= next_ && next_ <= end;
        return reading || writing;
    }

    static constexpr size_t kBufferSize = 32768;

    // Reading: buffer_..readEnd_ holds file bytes from base_, next_ is the
    // cursor and writeEnd_ = buffer_. Writing: buffer_..next_ is pending for
    // base_, writeEnd_ is the buffer's end and readEnd_ = buffer_. Idle: all
    // four pointers equal.
    uint8_t* buffer_ = nullptr;
    uint8_t* next_ = nullptr;
    uint8_t* readEnd_ = nullptr;
    uint8_t* writeEnd_ = nullptr;
    int64_t base_ = 0;
    os::FileHandle handle_ = nullptr;
    int descriptor_ = -1;
    bool readable_ = false;
    bool writable_ = false;
    bool append_ = false;
    bool eof_ = false;
    bool error_ = false;
};

// Whether `value` is the address of a stream that is open now. Never reads
// through the value, so any 32-bit number is safe.
bool isLiveStream(uintptr_t value);

}  // namespace lathe
