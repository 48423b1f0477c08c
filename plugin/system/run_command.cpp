// RunCommand (88): a command line run through the interpreter, fed an input
// text and with its output and errors captured into text arguments. The
// texts pass through temporary files named from a process-wide counter.
#include <windows.h>

#include <cstring>

#include "system/captured_output.h"
#include "system/commands.h"
#include "lathe/result_codes.h"
#include "system/run_process.h"
#include "system/temporary_files.h"
#include "system/text_argument.h"
#include "system/windows_error.h"
#include "system/work_buffers.h"

namespace lathe {

namespace {

enum Service : int32_t {
    kFeedInput = 1,
    kCaptureOutput = 2,
    kCaptureErrors = 4,
};

// The longest command or input text: their length travels in the 16-bit
// length field of the argument.
constexpr int32_t kLongestText = 32767;

// The text's size stored into the argument's length field, as the host reads
// the field afterwards; -1 for a text too long for the field, whose field is
// left alone.
int32_t measureText(TextParam* p) {
    int32_t size = liveTextSize(p);
    if (size > kLongestText) return -1;
    if (p) p->length = static_cast<int16_t>(size);
    return size;
}

// A block of the plug-in's own (a kept path), freed with the call.
struct OwnedPath {
    Ptr path = nullptr;
    ~OwnedPath() {
        if (path) TbDisposePtr(path);
    }
    // A copy of `source` with the extension after its last dot replaced;
    // false when no memory is left.
    bool copy(const char* source, const char* extension) {
        const char* dot = std::strrchr(source, '.');
        size_t stem = static_cast<size_t>(dot - source) + 1, n = std::strlen(extension);
        path = TbNewPtr(static_cast<int32_t>(stem + n + 1));
        if (!path) return false;
        std::memcpy(path, source, stem);
        std::memcpy(path + stem, extension, n + 1);
        return true;
    }
};

// The input file, open while the call runs; closed and deleted with it.
struct InputFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    OwnedPath kept;
    ~InputFile() {
        if (handle == INVALID_HANDLE_VALUE) return;
        CloseHandle(handle);
        if (kept.path) deleteFinishedFile(kept.path);
    }
};

// Runs the command with services: the input file is created (it also
// reserves the names of the output and error files), fed, and the output
// and error files are collected after the run.
int32_t runWithServices(TextParam* command, int32_t commandLength, int32_t services, TextParam* input,
                        int32_t inputLength, TextParam* output, TextParam* errors) {
    char* path = workBuffer();
    OSErr err = temporaryTemplatePath(path, kWorkBufferSize);
    if (err != 0) return err;
    InputFile in;
    in.handle = createNumberedFile(path);
    if (in.handle == INVALID_HANDLE_VALUE) return lastWindowsError();
    if (!in.kept.copy(path, "sin")) {
        CloseHandle(in.handle);
        in.handle = INVALID_HANDLE_VALUE;
        DeleteFileA(path);
        return kOutOfMemory;
    }
    // Running the command while dropping a capture for want of memory would
    // lose its output unseen, so that is answered as out of memory instead.
    OwnedPath outputPath, errorPath;
    if ((services & kCaptureOutput) && !outputPath.copy(in.kept.path, "sout")) return kOutOfMemory;
    if ((services & kCaptureErrors) && !errorPath.copy(in.kept.path, "serr")) return kOutOfMemory;
    // Leftovers of an earlier run under these names would be written over
    // from their start and their tails read back as this command's output.
    if (outputPath.path) DeleteFileA(outputPath.path);
    if (errorPath.path) DeleteFileA(errorPath.path);

    if (services & kFeedInput) {
        char* converted = workBuffer();
        // The kept paths' allocations may have purged the text meanwhile.
        if (!copyTextToWindows(input, inputLength, converted)) return kBadParameter;
        DWORD written = 0;
        if (!WriteFile(in.handle, converted, static_cast<DWORD>(inputLength), &written, nullptr) ||
            written != static_cast<DWORD>(inputLength))
            return kIOError;
        // From anywhere but its start the command would read an empty input.
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(in.handle, start, nullptr, FILE_BEGIN)) return kIOError;
    }

    char* converted = workBuffer();
    if (!copyTextToWindows(command, commandLength, converted)) return kBadParameter;
    int32_t answer = runProcess(converted, (services & kFeedInput) ? in.handle : INVALID_HANDLE_VALUE, outputPath.path,
                                errorPath.path, true);
    // Both files are collected (and deleted) whatever happens. A capture that
    // could not be stored is answered as its memory error: behind the exit
    // code the method would take the old text for the command's output.
    OSErr outputError = outputPath.path ? collectCapture(outputPath.path, output) : static_cast<OSErr>(kNoErr);
    OSErr errorsError = errorPath.path ? collectCapture(errorPath.path, errors) : static_cast<OSErr>(kNoErr);
    if (outputError != kNoErr) return outputError;
    if (errorsError != kNoErr) return errorsError;
    return answer;
}

}  // namespace

int32_t RunCommand(TextParam* command, int32_t services, TextParam* input, TextParam* output, TextParam* errors,
                   int32_t noWait) {
    int32_t commandLength = measureText(command);
    if (commandLength <= 0) return kBadParameter;
    int32_t inputLength = 0;
    if (services & kFeedInput) {
        inputLength = measureText(input);
        if (inputLength < 0) return kBadParameter;
        if (inputLength == 0) services &= ~kFeedInput;
    }
    if (!output) services &= ~kCaptureOutput;
    if (!errors) services &= ~kCaptureErrors;
    services &= kFeedInput | kCaptureOutput | kCaptureErrors;

    if (services == 0) {
        char* converted = workBuffer();
        copyTextToWindows(command, commandLength, converted);  // measured just now
        return runProcess(converted, INVALID_HANDLE_VALUE, nullptr, nullptr, noWait == 0);
    }
    return runWithServices(command, commandLength, services, input, inputLength, output, errors);
}

}  // namespace lathe
