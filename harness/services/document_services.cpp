// The host's side of documents: kHostSetVariable, which sets DOCUMENT, and the
// answers to the file dialogs the plug-in shows through the Toolbox.
#include <cstring>

#include "stand_in/stand_in_host.h"
#include "toolbox/testing.h"

namespace harness {
namespace {

constexpr uint16_t kLegacyDialogVersion = 0x0650;  // older hosts answer dialogs with working directories

void setVariable(Host& host, HostBlock& b) {
    std::string name(reinterpret_cast<const char*>(b.name + 1), b.name[0]);
    const auto* value = reinterpret_cast<const ValueRecord*>(static_cast<uintptr_t>(b.handle));
    if (name != "DOCUMENT" || !value || value->kind != kValueString) {
        b.result = -1;
        return;
    }
    // A full string (capacity 256) runs past the record's 252-byte field: read it as bytes.
    const uint8_t* string = reinterpret_cast<const uint8_t*>(value) + offsetof(ValueRecord, string);
    host.document.assign(reinterpret_cast<const char*>(string + 1), string[0]);
    b.result = 0;
}

int32_t answerDialog(const TbDialogRequest* r, char* path, int32_t capacity, void*) {
    Host* host = Host::current();
    if (!host) return kTbDialogCancelled;
    TbTestSetWorkingDirectoryReplies((host->options().version & 0xFFFF) < kLegacyDialogVersion);
    DialogRecord& d = host->lastDialog;
    d.kind = r->kind;
    d.prompt = r->prompt;
    d.defaultName = r->defaultName;
    d.startFolder = r->startFolder;
    d.typeCount = r->typeCount;
    d.types.assign(r->types, r->types + (r->typeCount > 0 ? r->typeCount : 0));
    d.dialogID = r->dialogID;
    ++d.count;
    // Nothing queued: an interactive host shows the Windows dialog itself.
    if (!host->dialogs.pending() && host->dialogs.interactive) {
        host->dialogs.showing(d.prompt);
        return kTbDialogShow;
    }
    DialogAnswer next = host->dialogs.next(d.prompt);
    if (next.cancelled || static_cast<int32_t>(next.path.size()) >= capacity) return kTbDialogCancelled;
    std::memcpy(path, next.path.c_str(), next.path.size() + 1);
    return kTbDialogAnswered;
}

}  // namespace

void installDocumentServices(Host& host) {
    host.serve(kHostSetVariable, [&host](HostBlock& b) { setVariable(host, b); });
    TbTestSetDialogAnswerer(answerDialog, nullptr);
}

}  // namespace harness
