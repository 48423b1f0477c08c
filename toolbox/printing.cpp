// The stand-in printing layer. Its printer is configurable
// (TbTestSetPrinter): device-mode and driver-extra sizes, resolution, and an
// error for opening the layer.
#include "toolbox/printing.h"

#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <map>

#include "toolbox/memory.h"
#include "toolbox/testing.h"

// Plays a printer for code that uses print records, with the Windows print dialog and device-mode
// blocks such code expects beside them. Creating a record allocates the record handle, a dialog
// block and a device-mode block that the dialog names, all shaped by the shared printer settings.
// A map from record to dialog block ties them together until disposal frees them. Validation needs
// an open layer and brings a record into line with the present settings. The test calls change
// those settings or damage one record's blocks on purpose.
static_assert(offsetof(PRINTDLGA, hDevMode) == 8, "device-mode field");
// These offsets hold in a 32-bit build, where each handle before Flags takes four bytes; a 64-bit
// build stops here.
static_assert(offsetof(PRINTDLGA, Flags) == 20, "flags and page fields at 20 to 33");
static_assert(offsetof(PRINTDLGA, nCopies) == 32, "copies");
static_assert(offsetof(DEVMODEA, dmSize) == 36, "structure size");
static_assert(offsetof(DEVMODEA, dmDriverExtra) == 38, "driver-extra size");

namespace {

// Read when a record is made, validated or the layer opened. Changing it does not touch existing
// records until they are validated.
struct Printer {
    uint16_t devModeSize = sizeof(DEVMODEA);
    uint16_t driverExtra = 0;
    int16_t resolution = 72;
    OSErr openError = 0;
};

Printer printer;
// Successful opens not yet closed; validation is refused while it is zero.
int openCount = 0;
// Set by opening and by validating. Closing leaves it alone.
OSErr lastError = 0;

// Owns the dialog blocks. A null value means the record is known but its dialog block was freed,
// which differs from a record that is absent.
std::map<THPrint, HGLOBAL>& printData() {
    static auto* m = new std::map<THPrint, HGLOBAL>;
    return *m;
}

// The device-mode blocks of records whose print dialog block was discarded:
// the dialog can no longer be read to find them.
std::map<THPrint, HGLOBAL>& keptDevModes() {
    static auto* m = new std::map<THPrint, HGLOBAL>;
    return *m;
}

// The device-mode block a print dialog block names, or null (also when the
// dialog cannot be locked).
HGLOBAL devModeOf(HGLOBAL dialog) {
    auto* pd = dialog ? static_cast<PRINTDLGA*>(GlobalLock(dialog)) : nullptr;
    if (!pd) return nullptr;
    HGLOBAL dm = pd->hDevMode;
    GlobalUnlock(dialog);
    return dm;
}

// Letter paper less an 18-point margin, in dots of the given resolution.
void pageFor(int16_t dpi, Rect* page, Rect* paper) {
    // Multiplies before dividing to keep the fraction of the scale: 756 points at 300 dpi give
    // 3150 dots, where 300 / 72 taken first would give 3024. The margin of -18 gives -75, as the
    // page's corner is the zero point.
    auto dots = [dpi](int points) { return static_cast<int16_t>(points * dpi / 72); };
    *page = Rect{0, 0, dots(756), dots(576)};
    *paper = Rect{dots(-18), dots(-18), dots(774), dots(594)};
}

HGLOBAL newDevMode() {
    size_t size = printer.devModeSize + printer.driverExtra;
    // However small the configured sizes, the block must reach past dmDriverExtra, as the fields
    // up to there are written below. Sizes of 0 and 0 still give 40 bytes, while 148 and 1200 give
    // 1348.
    if (size < offsetof(DEVMODEA, dmDriverExtra) + 2) size = offsetof(DEVMODEA, dmDriverExtra) + 2;
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!g) return nullptr;
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(g));
    std::strcpy(reinterpret_cast<char*>(dm->dmDeviceName), "Stand-in printer");
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmSize = printer.devModeSize;
    dm->dmDriverExtra = printer.driverExtra;
    GlobalUnlock(g);
    return g;
}

}  // namespace

// Returns a record with both blocks attached or null with nothing left allocated.
TB_API THPrint TbNewPrintRecord(void) {
    THPrint h = TbNewHandleClear(sizeof(TPrint));
    if (!h) return nullptr;
    HGLOBAL dlg = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PRINTDLGA));
    // Left null when either allocation fails, so one test covers both.
    HGLOBAL dm = dlg ? newDevMode() : nullptr;
    if (!dm) {
        if (dlg) GlobalFree(dlg);
        TbDisposeHandle(h);
        return nullptr;
    }
    auto* pd = static_cast<PRINTDLGA*>(GlobalLock(dlg));
    pd->lStructSize = sizeof(PRINTDLGA);
    pd->hDevMode = dm;
    pd->Flags = PD_RETURNDEFAULT;
    pd->nFromPage = pd->nMinPage = 1;
    pd->nToPage = pd->nMaxPage = 9999;
    pd->nCopies = 1;
    GlobalUnlock(dlg);
    TPrint* p = reinterpret_cast<TPrint*>(*h);
    p->iPrVersion = 3;
    p->iVRes = p->iHRes = p->iVResPT = p->iHResPT = printer.resolution;
    pageFor(printer.resolution, &p->rPage, &p->rPaper);
    p->rPagePT = p->rPage;
    p->iFstPage = 1;
    p->iLstPage = 9999;
    p->iCopies = 1;
    // From here TbDisposePrintRecord can find the blocks and is the way to free them.
    printData()[h] = dlg;
    return h;
}

TB_API void TbDisposePrintRecord(THPrint record) {
    auto it = printData().find(record);
    // A handle that was not made as a print record is left alone, not disposed.
    if (it == printData().end()) return;
    // The device mode goes before the dialog, since its handle can be read only from there. A
    // discarded dialog yields null here, and the kept handle below is freed instead, so neither
    // path frees a block twice.
    if (HGLOBAL dm = devModeOf(it->second)) GlobalFree(dm);
    auto kept = keptDevModes().find(record);
    if (kept != keptDevModes().end()) {
        if (kept->second) GlobalFree(kept->second);
        keptDevModes().erase(kept);
    }
    if (it->second) GlobalFree(it->second);
    printData().erase(it);
    TbDisposeHandle(record);
}

TB_API void TbTestDamagePrintData(THPrint record, int32_t damage) {
    auto it = printData().find(record);
    if (it == printData().end() || !it->second) return;
    HGLOBAL dialog = it->second;
    // Read before any damage is done, while the dialog can still be locked.
    HGLOBAL dm = devModeOf(dialog);
    switch (damage) {
        case kTbNoPrintDialog:
            if (dm) GlobalFree(dm);
            GlobalFree(dialog);
            // The entry stays, so the record can still be disposed and TbGetPrintData reports null
            // for it.
            it->second = nullptr;
            break;
        case kTbNoDevMode:
            if (auto* pd = static_cast<PRINTDLGA*>(GlobalLock(dialog))) {
                // Cleared before the block is freed, so the dialog does not name a dead handle.
                pd->hDevMode = nullptr;
                GlobalUnlock(dialog);
                if (dm) GlobalFree(dm);
            }
            break;
        case kTbPrintDialogUnlockable:
            // A second pass would read null from the discarded dialog and overwrite the handle
            // kept for disposal.
            if (keptDevModes().count(record)) break;  // discarded already
            keptDevModes()[record] = dm;
            GlobalDiscard(dialog);
            break;
        case kTbDevModeUnlockable:
            // Discarding drops the contents but leaves the handle valid, so disposal can still
            // free it.
            if (dm) GlobalDiscard(dm);
            break;
        default: break;
    }
}

TB_API TbGlobalHandle TbGetPrintData(THPrint record) {
    auto it = printData().find(record);
    return it == printData().end() ? nullptr : it->second;
}

TB_API void TbPrOpen(void) {
    lastError = printer.openError;
    // A failed open is not counted and so needs no close.
    if (lastError == 0) ++openCount;
}

TB_API void TbPrClose(void) {
    if (openCount > 0) --openCount;
}

TB_API OSErr TbPrError(void) { return lastError; }

// Returns 1 only when the record was changed. Zero means either unchanged or failed, and TbPrError
// tells which.
TB_API int TbPrValidate(THPrint record) {
    if (openCount == 0) {
        lastError = -1;
        return 0;
    }
    uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
    // The order matters: the handle is known to be live before it is dereferenced, and its size is
    // checked before a whole TPrint is copied.
    if (!record || !TbIsLiveHandle(value) || !*record ||
        TbGetHandleSize(record) < static_cast<int32_t>(sizeof(TPrint))) {
        lastError = kNilHandleErr;
        return 0;
    }
    TPrint before;
    std::memcpy(&before, *record, sizeof before);
    TPrint after = before;
    int16_t dpi = printer.resolution;
    // The page is worked out again only for another resolution, so a record that already matches
    // keeps its rectangles.
    if (after.iVRes != dpi || after.iHRes != dpi) {
        after.iVRes = after.iHRes = dpi;
        pageFor(dpi, &after.rPage, &after.rPaper);
    }
    after.iVResPT = after.iHResPT = dpi;
    after.iPrVersion = 3;
    if (after.iCopies < 1) after.iCopies = 1;
    lastError = 0;
    if (std::memcmp(&before, &after, sizeof before) == 0) return 0;
    std::memcpy(*record, &after, sizeof after);
    return 1;
}

TB_API void TbTestSetPrinter(uint16_t devModeSize, uint16_t driverExtra, int16_t resolution, OSErr openError) {
    printer.devModeSize = devModeSize;
    printer.driverExtra = driverExtra;
    // Zero or a negative resolution falls back to 72, where one dot is one point.
    printer.resolution = resolution > 0 ? resolution : 72;
    printer.openError = openError;
}

TB_API int32_t TbTestPrinterOpenCount(void) { return openCount; }
