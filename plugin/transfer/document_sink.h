// The transfer format's ByteSink over a document stream: the files of a set
// are documents of the plug-in, opened with openDocumentAt and written
// through the stream layer's buffer.
#pragma once
#include "documents/open_document.h"
#include "documents/stream.h"
#include "transfer/byte_sink.h"

namespace lathe::transfer {

using DocumentStream = Stream;

class DocumentSink : public ByteSink {
public:
    explicit DocumentSink(DocumentStream* stream) : stream_(stream) {}
    void write(const void* bytes, uint32_t count) override { stream_->write(bytes, count); }
    // The stream's position, which is its length: set files are only appended
    // to, apart from the summary file's return to its start.
    uint32_t length() const override { return static_cast<uint32_t>(stream_->tell()); }
    void rewind() override { stream_->seek(0, 0); }
    // The stream's error indicator: some write failed.
    bool failed() const { return stream_->error(); }

private:
    DocumentStream* stream_;
};

// Flushes and closes the stream; answers whether a write failed (the error
// indicator after the flush) or the close itself did.
inline bool closeFailed(DocumentStream*& stream) {
    bool failed = stream->flush() != 0 || stream->error();
    if (Stream::close(stream) != 0) failed = true;
    stream = nullptr;
    return failed;
}

}  // namespace lathe::transfer
