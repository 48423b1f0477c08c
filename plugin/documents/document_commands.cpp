// Creating, opening and closing documents: commands 15, 16, 17/23, 21, 22.
#include <cstring>

#include "documents/commands.h"
#include "documents/document_ref.h"
#include "documents/file_choice.h"
#include "documents/open_document.h"
#include "globals/globals.h"
#include "host/live_object.h"
#include "host/memory_failure.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

constexpr uint16_t kLegacyDialogVersion = 0x0650;
constexpr int kMaxTypes = 64;  // a 255-character list holds 64 types

// Closes an open document or keeps a reference-only one as the next dialog's
// start folder; the variable becomes 0 either way.
void takeOldValue(uint32_t* variable) {
    Handle h = documentHandle(*variable);
    if (h) {
        const DocumentRefBlock& d = documentBlock(h);
        if (d.mode & kReferenceOnly) {
            TbSetFileDialogStart(static_cast<int16_t>(-d.location.volume), d.location.directory);
        } else {
            DocumentClose(variable);
        }
    }
    *variable = 0;
}

// The open mode that creates a document for writing: emptied, or kept and written at its end.
uint16_t writingOpenMode(int16_t mode) { return (mode & kAppend) ? kOpenCreateAppend : kOpenCreateEmptyWrite; }

// Opens the stream of a new DocumentRef `h` and names the document in
// DOCUMENT; when the open fails, disposes of h and answers the open's code.
int32_t attachStream(Handle h, FileSpec& location, uint16_t openMode) {
    OpenedStream opened = openDocumentStream(&location, openMode);
    if (!opened.stream) {
        disposeDocumentRef(h);
        return opened.code;
    }
    documentBlock(h).stream = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(opened.stream));
    setDocumentVariable(&location);
    return 0;
}

// Makes the DocumentRef for `location` in `variable`: a reference-only one, or
// one with a stream opened with `openMode`.
int32_t makeDocument(uint32_t* variable, FileSpec& location, uint16_t mode, uint16_t openMode) {
    bool referenceOnly = (mode & kReferenceOnly) != 0;
    Handle h = TbNewHandleClear(referenceOnly ? kReferenceOnlySize : kOpenDocumentSize);
    if (!h) return memoryFailure();
    *variable = handleValue(h);
    documentBlock(h).signature = kDocumentSignature;
    documentBlock(h).mode = mode;
    if (referenceOnly) {
        documentBlock(h).location = location;
        setDocumentVariable(&location);
        return 0;
    }
    int32_t code = attachStream(h, location, openMode);
    if (code != 0) *variable = 0;
    return code;
}

// Older hosts' dialogs answer a working-directory reference where the volume
// belongs, and the name two bytes early.
void fromWorkingDirectory(FileSpec& location) {
    WorkingDirectorySpec old;
    std::memcpy(&old, &location, sizeof old);
    WorkingDirectoryQuery query{};
    query.name = nullptr;
    query.volume = old.workingDirectory;
    query.index = 0;
    query.process = 0;
    if (TbGetWorkingDirectoryInfo(&query) != kNoErr) return;
    std::memcpy(location.name, old.name, sizeof location.name);
    location.volume = query.realVolume;
    location.directory = query.directory;
}

// The types of a type list: four characters each, the first the most
// significant byte. A last type shorter than four characters is padded with
// spaces, as file types are. 0 for an empty list.
int16_t typesOf(const uint8_t* list, FourCC (&types)[kMaxTypes]) {
    int length = list ? list[0] : 0;
    int count = (length + 3) / 4;
    for (int t = 0; t < count; ++t) {
        FourCC code = 0;
        for (int i = 0; i < 4; ++i) {
            int at = t * 4 + i;
            code = (code << 8) | (at < length ? list[1 + at] : ' ');
        }
        types[t] = code;
    }
    return static_cast<int16_t>(count);
}

// Creates or opens the document next to a reference-only one, named by its
// name with `suffix` appended.
int32_t openBeside(uint32_t* variable, const uint8_t* suffix, uint16_t mode, uint16_t openMode) {
    Handle reference = documentHandle(*variable);
    if (!reference || !(documentBlock(reference).mode & kReferenceOnly)) return kBadParameter;
    FileSpec location = documentBlock(reference).location;
    int suffixLength = suffix ? suffix[0] : 0;
    // The name field holds 255 characters: a longer name is refused, never cut.
    if (location.name[0] + suffixLength > 255) return kBadName;
    std::memcpy(location.name + 1 + location.name[0], suffix + 1, static_cast<size_t>(suffixLength));
    location.name[0] = static_cast<uint8_t>(location.name[0] + suffixLength);

    Handle h = TbNewHandle(kOpenDocumentSize);
    if (!h) return memoryFailure();  // the variable keeps the reference, which is still the method's
    documentBlock(h).signature = kDocumentSignature;
    documentBlock(h).stream = 0;
    documentBlock(h).mode = mode;
    int32_t code = attachStream(h, location, openMode);
    if (code != 0) return code;
    *variable = handleValue(h);
    return 0;
}

}  // namespace

int32_t DocumentCreate(uint32_t* variable, const uint8_t* defaultName, int16_t mode, const uint8_t* promptOrPath) {
    if (!variable) return kBadParameter;
    takeOldValue(variable);
    FileSpec location{};
    if (mode & kNamedByPath) {
        OSErr err = TbMakeFileSpec(0, 0, promptOrPath, &location);
        if (err != kNoErr && err != kFileNotFound) return err;
    } else if (chooseFileToSave(defaultName, promptOrPath, &location) == kUserCancelled) {
        return kDialogCancelled;
    }
    uint16_t stored = static_cast<uint16_t>((mode & kCreateKeeps) | kCreatedForWriting);
    return makeDocument(variable, location, stored, writingOpenMode(mode));
}

int32_t DocumentCreateIn(uint32_t* variable, const uint8_t* suffix, int16_t mode) {
    if (!variable) return kBadParameter;
    uint16_t stored = static_cast<uint16_t>((mode & kCreateInKeeps) | kCreatedForWriting);
    return openBeside(variable, suffix, stored, writingOpenMode(mode));
}

int32_t DocumentOpen(uint32_t* variable, const uint8_t* typeList, int16_t mode, const uint8_t* path) {
    if (!variable) return kBadParameter;
    takeOldValue(variable);
    FileSpec location{};
    if (mode & kNamedByPath) {
        OSErr err = TbMakeFileSpec(0, 0, path, &location);
        if (err != kNoErr) return err;
    } else {
        FourCC types[kMaxTypes];
        int16_t count = typesOf(typeList, types);
        if (count > 0) TbPrepareTypeList(count, 0, types);
        if (chooseFileToOpen(count > 0 ? count : -1, types, &location) == kUserCancelled) return kDialogCancelled;
        if ((globals().hostVersion & 0xFFFF) < kLegacyDialogVersion) fromWorkingDirectory(location);
    }
    return makeDocument(variable, location, static_cast<uint16_t>(mode & kOpenKeeps), kOpenReadOnly);
}

int32_t DocumentOpenIn(uint32_t* variable, const uint8_t* suffix, int16_t mode) {
    if (!variable) return kBadParameter;
    return openBeside(variable, suffix, static_cast<uint16_t>(mode & kOpenInKeeps), kOpenReadOnly);
}

int32_t DocumentClose(uint32_t* variable) {
    if (!variable) return kBadParameter;
    Handle h = documentHandle(*variable);
    if (!h) return kBadParameter;
    int32_t result = 0;
    Stream* stream = reinterpret_cast<Stream*>(static_cast<uintptr_t>(documentBlock(h).stream));
    if (stream) {
        if (stream->flush() != 0 || stream->error()) result = kIOError;
        // A file that fails to close may not hold what was written.
        if (Stream::close(stream) != 0) result = kIOError;
    }
    disposeDocumentRef(h);
    *variable = 0;
    return result;
}

}  // namespace lathe
