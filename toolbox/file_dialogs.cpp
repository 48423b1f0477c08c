// The open and save dialogs. A host that answers dialogs itself (the stand-in
// host's queue) installs an answerer; otherwise, or when it asks for it, the
// Windows common file dialogs are shown. The chosen item comes back as a
// FileSpec, in the working-directory form when the host wants it.
#include <windows.h>
#include <commdlg.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

#include "file_paths.h"
#include "toolbox/testing.h"

using namespace toolbox;

namespace {

constexpr size_t kMaxPreparedTypes = 64;

// One record serves the whole process. Its lock guards the fields below, and functions copy what
// they need under it and let go before a dialog or an answerer runs.
struct DialogState {
    std::mutex lock;
    // Kept with its sign turned round: volume -3 is held as 3, and startFolder turns it back. Zero
    // here and in startDirectory together means no start has been set.
    int16_t startNegatedVolume = 0;
    int32_t startDirectory = 0;
    std::vector<FourCC> prepared;
    TbDialogAnswerer answerer = nullptr;
    void* context = nullptr;
    bool workingDirectoryReplies = false;
};

DialogState& state() {
    static DialogState* s = new DialogState;  // never destroyed: used until the process ends
    return *s;
}

using Guard = std::lock_guard<std::mutex>;

// The first byte is the length and the text follows without a terminator: {3, 'a', 'b', 'c'} gives
// "abc". A null pointer gives an empty string.
std::string pascalText(const uint8_t* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : ""; }

// Returns the start folder's path, or an empty string when none is set, it no longer resolves or
// its path has no narrow form. The pair is copied under one lock, so a volume is never matched
// with another call's directory; the look-up itself runs unlocked.
std::string startFolder() {
    DialogState& s = state();
    int16_t negated;
    int32_t directory;
    {
        Guard g(s.lock);
        negated = s.startNegatedVolume;
        directory = s.startDirectory;
    }
    Folder folder;
    std::string path;
    if ((negated == 0 && directory == 0) ||
        resolveFolder(static_cast<int16_t>(-negated), directory, folder) != kNoErr || !toNarrow(folder.path, path))
        return "";
    return path;
}

// "*.txt" for 'TEXT', else the code's letters in lower case.
std::wstring patternOf(FourCC type) {
    if (type == 0x54455854) return L"*.txt;*.tab;*.csv";
    std::wstring ext;
    // Takes the code's bytes from the highest down and drops those that are not letters or digits.
    // 'PDF ' gives P, D and F, its space is skipped, and the result is "*.pdf"; a code with
    // nothing left matches all files.
    for (int shift = 24; shift >= 0; shift -= 8) {
        int c = static_cast<int>((type >> shift) & 0xFF);
        if (std::isalnum(c)) ext += static_cast<wchar_t>(std::tolower(c));
    }
    return ext.empty() ? L"*.*" : L"*." + ext;
}

// False means the user cancelled, the dialog failed, or the chosen path has no narrow form;
// runDialog treats these alike and leaves the reply cancelled.
bool showWindowsDialog(const TbDialogRequest& r, std::string& chosen) {
    // The buffer goes both ways: it offers the default name and receives the chosen path. It
    // starts zeroed and the name must be shorter than it, so the text handed to Windows always has
    // its terminator.
    std::vector<wchar_t> file(32768, L'\0');
    std::wstring name = toWide(r.defaultName, std::strlen(r.defaultName));
    if (name.size() < file.size()) std::copy(name.begin(), name.end(), file.begin());
    std::wstring filter;
    if (r.kind == kTbOpenDialog && r.typeCount > 0) {
        std::wstring patterns;
        for (int i = 0; i < r.typeCount; ++i) patterns += (i ? L";" : L"") + patternOf(r.types[i]);
        // A filter is a run of pairs, a label and its patterns, each ended by a zero character.
        // The zeros are added as one-character strings, because one written inside a literal would
        // end the text there.
        filter += L"Documents (" + patterns + L")" + std::wstring(1, L'\0') + patterns + std::wstring(1, L'\0');
    }
    // The last extra zero ends the whole list; without it Windows would read on past the filter.
    filter += std::wstring(L"All files (*.*)") + L'\0' + L"*.*" + L'\0' + L'\0';
    std::wstring folder = toWide(r.startFolder, std::strlen(r.startFolder));
    std::wstring title = toWide(r.prompt, std::strlen(r.prompt));
    // The structure holds bare pointers into filter, file, folder and title, so those must stay
    // alive and unchanged until the dialog returns.
    OPENFILENAMEW o{};
    o.lStructSize = sizeof o;
    o.lpstrFilter = filter.c_str();
    o.lpstrFile = file.data();
    o.nMaxFile = static_cast<DWORD>(file.size());
    o.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    o.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // OFN_NOCHANGEDIR asks Windows to keep the process's current directory while the user browses,
    // since relative paths depend on it.
    o.Flags = OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
              (r.kind == kTbOpenDialog ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST
                                       : OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
    BOOL ok = r.kind == kTbOpenDialog ? GetOpenFileNameW(&o) : GetSaveFileNameW(&o);
    return ok && toNarrow(file.data(), chosen);
}

// Runs one dialog and fills the reply; an answer that names no usable item
// counts as cancelled, as a real dialog never returns one.
void runDialog(TbDialogRequest& request, FileDialogReply* reply) {
    if (!reply) return;
    // Cleared before anything can fail, so each early return below leaves good at 0, which the
    // host reads as cancelled.
    std::memset(reply, 0, sizeof *reply);
    std::string start = startFolder();
    // Points into the local string, so an answerer may use it only during the call.
    request.startFolder = start.c_str();
    DialogState& s = state();
    TbDialogAnswerer answerer;
    void* context;
    {
        // Copied so that the answerer runs without the lock. The mutex is not recursive, and an
        // answerer that called TbSetFileDialogStart would otherwise wait for itself.
        Guard g(s.lock);
        answerer = s.answerer;
        context = s.context;
    }
    std::string path;
    int32_t answer = kTbDialogShow;
    if (answerer) {
        std::vector<char> buffer(1024, '\0');
        answer = answerer(&request, buffer.data(), static_cast<int32_t>(buffer.size()), context);
        // Ends the text even if the answerer filled all 1024 bytes, so a path can have at most
        // 1023.
        buffer.back() = '\0';
        path = buffer.data();
    }
    // An answerer can still ask for the real dialog, which then overwrites any path it left in the
    // buffer.
    if (answer == kTbDialogShow && !showWindowsDialog(request, path)) return;
    if (answer == kTbDialogCancelled) return;
    bool wdReplies;
    {
        // Read after the answer, so a switch made by the answerer already counts for this reply.
        Guard g(s.lock);
        wdReplies = s.workingDirectoryReplies;
    }

    Item item;
    OSErr err = resolveText(0, 0, toWide(path.data(), path.size()), item);
    std::string name;
    if (path.empty() || !toNarrow(item.name, name) || name.size() > 255) return;
    FileSpec location{};
    location.volume = item.parent.volume;
    location.directory = item.parent.id;
    location.name[0] = static_cast<uint8_t>(name.size());
    std::memcpy(location.name + 1, name.data(), name.size());
    if (location.directory == kAboveRootID) return;  // a volume is not a document
    // Opening needs an existing item. Saving also accepts kFileNotFoundErr, which means the folder
    // is there and the name is free.
    if (request.kind == kTbOpenDialog ? err != kNoErr : (err != kNoErr && err != kFileNotFoundErr)) return;
    if (item.isFolder) return;  // the dialogs choose documents: a folder is neither opened nor saved over

    reply->good = 1;
    reply->replacing = request.kind == kTbSaveDialog && err == kNoErr;
    reply->type = 0;
    reply->script = -1;
    if (wdReplies) {
        WorkingDirectorySpec old{};
        old.workingDirectory = openWorkingDirectory(location.volume, location.directory);
        std::memcpy(old.name, location.name, sizeof old.name);
        // In this form the host reads the field as a WorkingDirectorySpec, so its bytes are laid
        // over the FileSpec; the record must fit in the field.
        std::memcpy(&reply->file, &old, sizeof old);
    } else {
        reply->file = location;
    }
    // The next dialog starts where this one ended, as a user expects.
    Guard g(s.lock);
    s.startNegatedVolume = static_cast<int16_t>(-location.volume);
    s.startDirectory = location.directory;
}

}  // namespace

// Takes the volume already negated, 3 for volume -3. Two zeros clear the start, and the next
// successful dialog replaces whatever is set here.
TB_API void TbSetFileDialogStart(int16_t negatedVolume, int32_t directory) {
    DialogState& s = state();
    Guard g(s.lock);
    s.startNegatedVolume = negatedVolume;
    s.startDirectory = directory;
}

TB_API void TbPrepareTypeList(int16_t count, int32_t, const FourCC* types) {
    DialogState& s = state();
    Guard g(s.lock);
    s.prepared.clear();
    if (count <= 0 || !types) return;
    for (size_t i = 0; i < static_cast<size_t>(count) && i < kMaxPreparedTypes; ++i) s.prepared.push_back(types[i]);
}

TB_API void TbOpenFileDialog(void*, int16_t typeCount, const FourCC* types, FileDialogReply* reply, int16_t dialogID,
                             int32_t, void*, void*, void*, void*, void*) {
    std::vector<FourCC> shown;
    if (typeCount > 0 && types) {
        // Longer lists are cut: of 100 types the first 64 are shown.
        shown.assign(types,
                     types + (typeCount < static_cast<int16_t>(kMaxPreparedTypes) ? typeCount : kMaxPreparedTypes));
    }
    TbDialogRequest request{};
    request.kind = kTbOpenDialog;
    request.prompt = "";
    request.defaultName = "";
    // With no types the count is -1, and showWindowsDialog then offers only "All files" and never
    // reads the types pointer.
    request.typeCount = shown.empty() ? -1 : static_cast<int16_t>(shown.size());
    request.types = shown.data();
    request.dialogID = dialogID;
    runDialog(request, reply);
}

TB_API void TbSaveFileDialog(const uint8_t* prompt, const uint8_t* defaultName, FileDialogReply* reply,
                             int16_t dialogID, int32_t, void*, void*, void*, void*, void*) {
    // These strings own the text that the request points to, so they must live until runDialog
    // returns.
    std::string promptText = pascalText(prompt), nameText = pascalText(defaultName);
    TbDialogRequest request{};
    request.kind = kTbSaveDialog;
    request.prompt = promptText.c_str();
    request.defaultName = nameText.c_str();
    request.typeCount = -1;
    request.dialogID = dialogID;
    runDialog(request, reply);
}

// Function and context change under one lock, so a dialog never pairs a new answerer with an old
// context. A null answerer brings the Windows dialogs back.
TB_API void TbTestSetDialogAnswerer(TbDialogAnswerer answerer, void* context) {
    DialogState& s = state();
    Guard g(s.lock);
    s.answerer = answerer;
    s.context = context;
}

TB_API void TbTestSetWorkingDirectoryReplies(int on) {
    DialogState& s = state();
    Guard g(s.lock);
    s.workingDirectoryReplies = on != 0;
}
