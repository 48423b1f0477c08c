// Opening files as document streams: the shared routines the document
// commands and the transfer writer use.
//
//   OpenedStream opened = openDocumentAt(volume, directory, name, kOpenCreateEmptyWrite);
//   if (!opened.stream) return opened.code;   // a Toolbox code, or -1
//   ... opened.stream->put(c) ...
//   Stream::close(opened.stream);             // flushes and closes the file
//
// Without a stream the code is a nonzero negative one: the Toolbox's code of
// the failing step (-43 missing file, -120 missing folder, -37 bad name, ...),
// -42 when all 253 document descriptors are taken, -108 when memory ran out,
// or -1 when a step failed without a code.
#pragma once
#include <cstdint>

#include "documents/stream.h"
#include "host/toolbox.h"

namespace lathe {

// OpenMode bits.
enum OpenMode : uint16_t {
    kOpenReadWrite = 0x0001,  // access: read and write ("w+"), used with kOpenEmpty
    kOpenRead = 0x0002,       // access: read only ("r"); also opens the file read-only
    kOpenWrite = 0x0004,      // access: write ("w")
    kOpenAtEnd = 0x0100,      // start at the end; every write is added at the end
    kOpenCreate = 0x0200,     // create the file when it is missing
    kOpenEmpty = 0x0800,      // set the length to 0 (takes precedence over kOpenAtEnd)
    kOpenBinary = 0x8000,     // every document stream is binary
};

// The combinations in use.
constexpr uint16_t kOpenReadOnly = kOpenBinary | kOpenRead;
constexpr uint16_t kOpenCreateEmptyWrite = kOpenBinary | kOpenEmpty | kOpenCreate | kOpenWrite;
constexpr uint16_t kOpenCreateAppend = kOpenBinary | kOpenCreate | kOpenAtEnd | kOpenWrite;
constexpr uint16_t kOpenCreateEmptyReadWrite = kOpenBinary | kOpenEmpty | kOpenCreate | kOpenReadWrite;
static_assert(kOpenReadOnly == 0x8002 && kOpenCreateEmptyWrite == 0x8A04 && kOpenCreateAppend == 0x8304 &&
              kOpenCreateEmptyReadWrite == 0x8A01);

// Opens a stream on the item of `location`, which is made canonical in place.
// Missing files are created (type "TEXT", creator "????") with kOpenCreate.
OpenedStream openDocumentStream(FileSpec* location, uint16_t openMode);

// Opens (volume, directory, name or partial path) and, when a stream results,
// sets the host's DOCUMENT to its full path.
OpenedStream openDocumentAt(int16_t volume, int32_t directory, const uint8_t* name, uint16_t openMode);

// Sets DOCUMENT to the item's full path, a folder's ending with a backslash.
// Answers the host's code, or -37 when the path is longer than 255 characters
// (DOCUMENT then holds its first 255). Callers ignore the answer: DOCUMENT is
// informative and never fails a command.
int16_t setDocumentVariable(const FileSpec* location);

}  // namespace lathe
