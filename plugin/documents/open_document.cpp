// Making document streams from FileSpec records, and the host variable
// DOCUMENT that names the last document opened.
#include "documents/open_document.h"

#include <cstring>

#include "documents/descriptors.h"
#include "host/call_host.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

// Turns a FileSpec into a stream in steps: resolve or create the file, open its data fork, empty
// it or move to its end, then wrap the system handle in a descriptor and that in a Stream. An
// error code runs through the steps, and later ones are passed over once it is set. The duty to
// close the file moves along with the wrapping, so a failure closes it at one level only. After a
// successful open by name, the path goes to the host variable.
constexpr FourCC kUnknownCreator = 0x3F3F3F3F;  // "????"
constexpr FourCC kTextType = 0x54455854;        // "TEXT"
constexpr size_t kPathCapacity = 511;

// "r", "w" or "w+", then "b".
void streamMode(uint16_t openMode, char (&mode)[4]) {
    // The longest mode, "w+b", fills the four characters with its ending zero. Read-write is
    // tested before read, so it wins when both bits are set.
    int n = 0;
    if (openMode & kOpenReadWrite) {
        mode[n++] = 'w';
        mode[n++] = '+';
    } else if (openMode & kOpenRead) {
        mode[n++] = 'r';
    } else {
        mode[n++] = 'w';
    }
    if (openMode & kOpenBinary && n < 3) mode[n++] = 'b';
    mode[n] = 0;
}

}  // namespace

OpenedStream openDocumentStream(FileSpec* location, uint16_t openMode) {
    int16_t ref = 0;
    bool opened = false;
    // The spec is both source and result, so the caller's record ends up holding the resolved
    // location.
    OSErr err = TbMakeFileSpec(location->volume, location->directory, location->name, location);
    // Only a missing file is created; an existing one keeps its creator and type.
    if (err == kFileNotFound && (openMode & kOpenCreate)) err = TbCreateFile(location, kUnknownCreator, kTextType, -1);
    if (err == kNoErr) {
        err = TbOpenDataFork(location, (openMode & kOpenRead) ? kReadPermission : kReadWritePermission, &ref);
        opened = err == kNoErr;
        // Emptying goes before moving to the end: with both bits set, the file is emptied.
        if (opened && (openMode & kOpenEmpty)) err = TbSetFileLength(ref, 0);
        else if (opened && (openMode & kOpenAtEnd)) err = TbSetFilePosition(ref, kFromEnd, 0);
    }
    if (err == kNoErr) {
        char mode[4];
        streamMode(openMode, mode);
        int descriptor = openDescriptor(TbGetFileHandle(ref), (openMode & kOpenAtEnd) != 0);
        if (descriptor < 0) {
            err = kTooManyFiles;
        } else {
            OpenedStream stream = Stream::open(descriptor, mode);
            if (stream.stream) return stream;
            closeDescriptor(descriptor);  // closes the file through the Toolbox
            // The descriptor's close has already closed the file, so the common exit must not
            // close it again.
            opened = false;
            err = static_cast<OSErr>(stream.code);
        }
    }
    if (opened) TbCloseFile(ref);
    // When no step left an error code, kFailed is answered, so a null stream does not come with a
    // code of success.
    return OpenedStream{nullptr, err != kNoErr ? err : kFailed};
}

OpenedStream openDocumentAt(int16_t volume, int32_t directory, const uint8_t* name, uint16_t openMode) {
    FileSpec location;
    OSErr err = TbMakeFileSpec(volume, directory, name, &location);
    // A missing file passes, because openDocumentStream may create it, or else answers the same
    // code.
    if (err != kNoErr && err != kFileNotFound) return OpenedStream{nullptr, err};
    OpenedStream opened = openDocumentStream(&location, openMode);
    // Set only after a successful open, so a failed one leaves the variable as it was. Its result
    // does not affect the opened document.
    if (opened.stream) setDocumentVariable(&location);
    return opened;
}

int16_t setDocumentVariable(const FileSpec* location) {
    uint8_t name[256];
    CatalogQuery query{};
    query.name = name;
    query.volume = location->volume;
    query.directory = location->directory;
    if (location->name[0]) {
        std::memcpy(name, location->name, static_cast<size_t>(location->name[0]) + 1);
        query.index = 0;
    } else {
        name[0] = 0;
        // An empty name with index -1 asks the catalog about the directory itself.
        query.index = -1;
    }
    char path[kPathCapacity + 1];
    OSErr err = TbGetFullPath(location->directory, location->volume, location->name, path, kPathCapacity);
    if (err) return err;
    size_t length = std::strlen(path);
    // A folder's path gets a closing backslash, so "C:\dir" becomes "C:\dir\". The catalog is
    // asked last, only when the path is short enough and has no closing separator yet.
    if (length > 0 && length < 256 && path[length - 1] != '/' && path[length - 1] != '\\' &&
        TbGetCatalogInfo(&query) == kNoErr && (query.attributes & kCatalogFolder)) {
        path[length++] = '\\';
        path[length] = 0;
    }
    if (length >= kPathCapacity) return kBadName;

    HostBlock block{};
    setPascalName(block.name, "DOCUMENT");
    StringValueRecord value{};
    value.kind = kValueString;
    value.capacity = 256;
    // A Pascal string holds at most 255 characters: of a 300-character path the host gets the
    // first 255, and the answer is kBadName.
    size_t kept = length > 255 ? 255 : length;
    value.string[0] = static_cast<uint8_t>(kept);
    std::memcpy(value.string + 1, path, kept);
    // The block carries the address of a local record, which is valid only until this function
    // returns, so the host has to use it during the call.
    block.handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&value));
    block.flag = 1;
    callHost(kHostSetVariable, block);
    return length <= 255 ? block.result : static_cast<int16_t>(kBadName);
}

}  // namespace lathe
