// The out-of-line half of the stream: opening, closing, refilling and
// flushing the buffer, block transfers, tell and seek.
#include "documents/stream.h"

#include <cassert>
#include <cstring>
#include <new>

#include "documents/descriptors.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

// The open streams, so that a stream address kept in a document can be
// checked before it is used.
Stream* liveStreams[kDescriptorCount];

}  // namespace

bool isLiveStream(uintptr_t value) {
    // Empty slots hold null, so 0 has to be refused before the loop or it would match one of them.
    if (value == 0) return false;
    for (Stream* s : liveStreams)
        if (reinterpret_cast<uintptr_t>(s) == value) return true;
    return false;
}

// On success the stream takes over the descriptor and Stream::close closes it. The failure paths
// leave the descriptor open, so it is still the caller's to close.
OpenedStream Stream::open(int descriptor, const char* mode) {
    constexpr OpenedStream kRefused{nullptr, kFailed};
    bool readable, writable;
    if (!mode) return kRefused;
    if (mode[0] == 'r') {
        readable = true, writable = false;
    } else if (mode[0] == 'w') {
        readable = false, writable = true;
    } else {
        return kRefused;
    }
    // A '+' turns on both directions wherever it stands after the first letter, so "w+b" and "wb+"
    // open alike.
    for (const char* m = mode + 1; *m; ++m) {
        if (*m == '+') readable = writable = true;
        else if (*m != 'b') return kRefused;
    }
    os::FileHandle handle;
    bool append;
    if (!descriptorHandle(descriptor, &handle, &append)) return kRefused;
    // Positions are counted from where the file is now: without it every
    // position the stream reports would be wrong.
    int64_t at = 0;
    if (!os::moveFilePointer(handle, 0, 1, &at)) return OpenedStream{nullptr, kIOError};
    Stream* s = new (std::nothrow) Stream;
    uint8_t* buffer = new (std::nothrow) uint8_t[kBufferSize];
    // Either allocation may be the one that failed. Deleting null does nothing, so both pointers
    // are released the same way.
    if (!s || !buffer) {
        delete s;
        delete[] buffer;
        return OpenedStream{nullptr, kOutOfMemory};  // the memory manager's code, as document commands answer it
    }
    // Four equal pointers are the idle state: the first get or put finds no room inline and goes
    // to refill or putSlow, which choose the direction.
    s->buffer_ = s->next_ = s->readEnd_ = s->writeEnd_ = buffer;
    s->handle_ = handle;
    s->descriptor_ = descriptor;
    s->readable_ = readable;
    s->writable_ = writable;
    s->append_ = append;
    s->base_ = at;
    liveStreams[descriptor] = s;
    assert(s->inOneState());
    return OpenedStream{s, 0};
}

int Stream::close(Stream* s) {
    if (!s) return kStreamEOF;
    assert(s->inOneState());
    // Pending bytes have to go out while the descriptor is still open. A failure is remembered but
    // does not stop the rest, so the stream is freed either way and must not be used again.
    int result = s->flush();
    if (liveStreams[s->descriptor_] == s) liveStreams[s->descriptor_] = nullptr;
    if (closeDescriptor(s->descriptor_) != 0) result = kStreamEOF;
    delete[] s->buffer_;
    delete s;
    return result;
}

// Leaves the reading state, putting the file pointer where the reader is.
void Stream::stopReading() {
    assert(inOneState());
    if (readEnd_ == buffer_) return;
    // The file pointer stands after the bytes read ahead, not at the reader. With base_ 0, 10
    // bytes buffered and 4 consumed, base_ becomes 4. This must come before the pointers are
    // reset, as position() depends on next_.
    base_ = position();
    int64_t at;
    os::moveFilePointer(handle_, base_, 0, &at);
    next_ = readEnd_ = writeEnd_ = buffer_;
}

// Called when the inline get finds nothing buffered. It loads the next block and hands out its
// first byte, leaving the stream reading with the cursor at the second.
int Stream::refill() {
    assert(inOneState());
    if (eof_ || error_) return kStreamEOF;
    if (!readable_) {
        error_ = true;
        return kStreamEOF;
    }
    // In update mode the pending bytes are written before the buffer is reused. The flush leaves
    // the file pointer just after them, so reading continues from there.
    if (writeEnd_ != buffer_ && flush() != 0) return kStreamEOF;
    base_ = position();
    next_ = readEnd_ = writeEnd_ = buffer_;
    uint32_t done = 0;
    if (!os::readFile(handle_, buffer_, kBufferSize, &done)) {
        error_ = true;
        return kStreamEOF;
    }
    if (done == 0) {
        eof_ = true;
        return kStreamEOF;
    }
    readEnd_ = buffer_ + done;
    return *next_++;
}

// Moves an idle or reading stream into the writing state with an empty buffer. A stream already
// writing is left as it is, even with a full buffer, and putSlow then flushes it.
bool Stream::startWriting() {
    assert(inOneState());
    if (error_) return false;
    if (!writable_) {
        error_ = true;
        return false;
    }
    if (writeEnd_ != buffer_) return true;  // already writing, buffer full: flush below
    stopReading();
    if (append_) {
        // Append mode looks up the end each time a buffer is begun, which is what overrides an
        // earlier seek. flush later writes at this base_.
        int64_t end;
        if (!os::moveFilePointer(handle_, 0, 2, &end)) {
            error_ = true;
            return false;
        }
        base_ = end;
    }
    next_ = readEnd_ = buffer_;
    writeEnd_ = buffer_ + kBufferSize;
    return true;
}

int Stream::putSlow(int c) {
    assert(inOneState());
    if (!startWriting()) return kStreamEOF;
    if (next_ == writeEnd_ && flush() != 0) return kStreamEOF;
    // A flush leaves the stream idle, so writing has to be started again before the byte is
    // stored. The 32769th put in a row takes this path: the first 32768 bytes go out and this one
    // opens the new buffer.
    if (writeEnd_ == buffer_ && !startWriting()) return kStreamEOF;
    *next_++ = static_cast<uint8_t>(c);
    return static_cast<uint8_t>(c);
}

// Does nothing to a stream that is reading, whose buffered bytes stay usable. With nothing being
// written it still reports an error met earlier.
int Stream::flush() {
    assert(inOneState());
    if (writeEnd_ == buffer_) return error_ ? kStreamEOF : 0;
    size_t pending = static_cast<size_t>(next_ - buffer_);
    int64_t at;
    bool ok = os::moveFilePointer(handle_, base_, 0, &at);
    uint32_t done = 0;
    if (ok && pending) ok = os::writeFile(handle_, buffer_, static_cast<uint32_t>(pending), &done);
    base_ += pending;  // unwritten bytes are lost; the error indicator tells
    next_ = readEnd_ = writeEnd_ = buffer_;
    if (!ok) {
        error_ = true;
        return kStreamEOF;
    }
    return 0;
}

size_t Stream::read(void* buffer, size_t count) {
    assert(inOneState());
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        if (next_ < readEnd_) {
            size_t n = static_cast<size_t>(readEnd_ - next_);
            if (n > count - done) n = count - done;
            std::memcpy(out + done, next_, n);
            next_ += n;
            done += n;
            continue;
        }
        // refill already consumes one byte, so that byte is stored here and the next turn copies
        // the rest of the block. At the end of the file or on an error the count comes back short.
        int c = refill();
        if (c == kStreamEOF) break;
        out[done++] = static_cast<uint8_t>(c);
    }
    return done;
}

size_t Stream::write(const void* buffer, size_t count) {
    assert(inOneState());
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        if (next_ < writeEnd_) {
            size_t n = static_cast<size_t>(writeEnd_ - next_);
            if (n > count - done) n = count - done;
            std::memcpy(next_, in + done, n);
            next_ += n;
            done += n;
            continue;
        }
        // One byte through putSlow opens or empties the buffer, and the next turn copies in bulk.
        // 40000 bytes on an idle stream go as 1 + 32767, then 1 + 7231. The count includes bytes
        // still in the buffer, so a later flush can fail after a full count.
        if (putSlow(in[done]) == kStreamEOF) break;
        ++done;
    }
    return done;
}

int32_t Stream::tell() const {
    assert(inOneState());
    if (error_) return -1;
    int64_t at = position();
    // A position past 2 GB does not fit the result and answers -1 as an error does; offset() gives
    // it in 64 bits.
    return at > 0x7FFFFFFF ? -1 : static_cast<int32_t>(at);
}

int Stream::seek(int32_t offset, int origin) {
    assert(inOneState());
    if (error_ || origin < 0 || origin > 2) return -1;
    // Flushing comes before the length is asked for, so pending bytes count towards the end of the
    // file. The current position is the same before and after a flush.
    if (writeEnd_ != buffer_ && flush() != 0) return -1;
    int64_t from = 0;
    if (origin == 1) {
        from = position();
    } else if (origin == 2 && !os::fileLength(handle_, &from)) {
        error_ = true;
        return -1;
    }
    return seekTo(from + offset);
}

int Stream::seekTo(int64_t target) {
    assert(inOneState());
    // A negative target is refused without setting the error indicator, so the stream stays usable
    // where it was.
    if (error_ || target < 0) return -1;
    if (writeEnd_ != buffer_ && flush() != 0) return -1;
    // Within the bytes already read (line readers go back to a line's start
    // for every line): only the cursor moves.
    if (readEnd_ != buffer_ && target >= base_ && target <= base_ + (readEnd_ - buffer_)) {
        // The file pointer stays at the end of the buffered bytes, where the next refill expects
        // it. With base_ 1000 and target 1010 the cursor goes to buffer_ + 10; a target right at
        // the end leaves nothing buffered and the next get refills.
        next_ = buffer_ + (target - base_);
        eof_ = false;
        return 0;
    }
    int64_t at;
    if (!os::moveFilePointer(handle_, target, 0, &at)) {
        error_ = true;
        return -1;
    }
    base_ = target;
    next_ = readEnd_ = writeEnd_ = buffer_;
    eof_ = false;
    return 0;
}

}  // namespace lathe
