// The print settings commands through the entry point, on the stand-in host's
// print record and the Windows print data beside it. Every call is followed
// by a check that both Windows global blocks are unlocked again.
#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <string>

#include "lathe/result_codes.h"
#include "printing/print_settings_blob.h"
#include "testing/plugin_fixture.h"
#include "toolbox/printing.h"

namespace lathe {

namespace {

using harness::PrinterSettings;

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

// Calls the print settings commands by name and compares their answers with the print record,
// dialog structure and device-mode block they read or change. The helpers pass each command's
// answer through checked(), which inspects the lock counts once the call has returned. Tests take
// a BLOB with saved(), alter the settings or the printer, then restore and compare bytes. The
// printer and the record are separate state: setPrinter alone keeps the record made for the
// earlier printer, and renew() makes a new one. Bracket counts show whether a command got as far
// as validation.
class PrintSettings : public harness::PluginTest {
protected:
    // The command gets the variable's own address, so a newly made Handle comes back to the caller
    // in it.
    int32_t save(uint32_t& variable) { return checked(callNamed("PrintSettingsToBlob", {&variable})); }
    int32_t saveWithoutVariable() { return checked(callNamed("PrintSettingsToBlob", {nullptr})); }
    int32_t restore(uint32_t blob) { return checked(callNamed("PrintSettingsFromBlob", {&blob})); }
    int32_t margins(int16_t t, int16_t l, int16_t b, int16_t r) {
        return checked(callNamed("PrintSetMargins", {&t, &l, &b, &r}));
    }

    // A saved BLOB's bytes; the BLOB is disposed of at the end of the test.
    std::string saved() {
        // Starting from 0 makes the command create a new Handle, so each call gives a separate
        // BLOB and leaves earlier ones as they were.
        uint32_t v = 0;
        EXPECT_EQ(save(v), 0);
        owned.push_back(v);
        return bytesOf(handleOf(v));
    }

    THPrint record() { return host->printing.record(); }
    // The reference points into the record's block, so it holds only until that block moves or the
    // host's record is renewed.
    TPrint& fields() { return *reinterpret_cast<TPrint*>(*record()); }
    HGLOBAL dialogBlock() { return static_cast<HGLOBAL>(TbGetPrintData(record())); }
    HGLOBAL devModeBlock() {
        // The block's handle is copied out while the dialog is locked; it stays usable after the
        // unlock because it is a value, not a pointer into the dialog.
        auto* pd = static_cast<PRINTDLGA*>(GlobalLock(dialogBlock()));
        HGLOBAL dm = pd->hDevMode;
        GlobalUnlock(dialogBlock());
        return dm;
    }
    std::string globalBytes(HGLOBAL g) {
        auto* p = static_cast<const char*>(GlobalLock(g));
        // Takes the block's whole allocated size, which may exceed the S bytes a BLOB holds, so a
        // write past S but inside the block shows too.
        std::string bytes(p, GlobalSize(g));
        GlobalUnlock(g);
        return bytes;
    }
    // Everything the commands may change: the record, the whole dialog
    // structure and the whole device-mode block.
    std::string settingsNow() { return bytesOf(record()) + globalBytes(dialogBlock()) + globalBytes(devModeBlock()); }

    // Sets the printer first, so that the renewed record and its print data are made for it. A
    // failed assertion here returns from this helper only; the calling test goes on.
    void usePrinter(const PrinterSettings& p) {
        host->printing.setPrinter(p);
        ASSERT_TRUE(host->printing.renew());
    }

    // Each command leaves both global blocks as unlocked as it found them.
    int32_t checked(int32_t answer) {
        // The command has already run, since its answer is this function's argument. There may be
        // no record or print data to look at, and then the answer is passed on unchecked.
        THPrint r = host->printing.record();
        HGLOBAL dialog = r ? static_cast<HGLOBAL>(TbGetPrintData(r)) : nullptr;
        if (dialog) {
            // The low byte of GlobalFlags is the lock count. It is read before the lock below,
            // which would itself raise it to 1.
            EXPECT_EQ(GlobalFlags(dialog) & GMEM_LOCKCOUNT, 0u) << "the print dialog block stayed locked";
            auto* pd = static_cast<PRINTDLGA*>(GlobalLock(dialog));
            HGLOBAL dm = pd ? pd->hDevMode : nullptr;
            GlobalUnlock(dialog);
            if (dm) {
                // For a freed block GlobalFlags answers GMEM_INVALID_HANDLE, whose low byte is 0,
                // so the test that plants a freed handle passes this check.
                EXPECT_EQ(GlobalFlags(dm) & GMEM_LOCKCOUNT, 0u) << "the device-mode block stayed locked";
            }
        }
        return answer;
    }
    int brackets(HostSelector selector) { return host->callCount(selector); }
};

TEST_F(PrintSettings, BlobHoldsRecordDialogFieldsAndDeviceMode) {
    // The last printer's 40 bytes are the shortest device mode that still holds both size fields,
    // which occupy bytes 36 to 39. Its BLOB is 134 + 40 = 174 bytes; the second printer's is 134 +
    // 148 + 1200 = 1482.
    const PrinterSettings printers[] = {{}, {148, 1200, 72, 0}, {40, 0, 72, 0}};
    for (const auto& p : printers) {
        SCOPED_TRACE(p.devModeSize + p.driverExtra);
        usePrinter(p);
        std::string blob = saved();
        ASSERT_EQ(blob.size(), kDeviceModeOffset + p.devModeSize + p.driverExtra);
        EXPECT_EQ(blob.substr(offsetof(PrintSettingsBlob, record), sizeof(TPrint)), bytesOf(record()));
        EXPECT_EQ(blob.substr(offsetof(PrintSettingsBlob, dialogFields), kDialogFieldsSize),
                  globalBytes(dialogBlock()).substr(kDialogFieldsOffset, kDialogFieldsSize));
        // The global block is cut to the declared sizes because GlobalSize may report more than
        // was asked for.
        EXPECT_EQ(blob.substr(kDeviceModeOffset), globalBytes(devModeBlock()).substr(0, p.devModeSize + p.driverExtra));
    }
}

TEST_F(PrintSettings, SaveRestoreSaveGivesTheSameBlob) {
    std::string first = saved();
    // Counts are taken after the save, and the restore must add exactly one call to each side of
    // the bracket.
    int begun = brackets(kHostPrintingBegin), ended = brackets(kHostPrintingEnd);
    uint32_t blob = valueOf(makeHandle(first));
    EXPECT_EQ(restore(blob), 0) << "made for this printer";
    EXPECT_EQ(brackets(kHostPrintingBegin), begun + 1);
    EXPECT_EQ(brackets(kHostPrintingEnd), ended + 1);
    EXPECT_EQ(saved(), first);

    // The host changes the settings and the job's bytes 66 to 73 (copies,
    // loop and user flags, idle routine); restoring brings back all but those.
    TPrint& p = fields();
    // The first three fields lie within bytes 66 to 73 and must survive the restore; the page
    // rectangle and first page lie outside and must be overwritten.
    p.iCopies = 7;
    p.bJDocLoop = 2;
    p.pIdleProc = 0x12345678;
    p.rPage.bottom = 100;
    p.iFstPage = 3;
    const size_t jobSize = kJobBytesEnd - kJobBytesFirst;
    // The job's 74 - 66 = 8 bytes are copied after the edits and before the restore, so they hold
    // the values the restore has to keep.
    std::string job = bytesOf(record()).substr(kJobBytesFirst, jobSize);
    EXPECT_EQ(restore(blob), 0);
    std::string again = saved();
    EXPECT_EQ(again.substr(kJobBytesFirst, jobSize), job) << "bytes 66 to 73 are the current job's";
    EXPECT_EQ(again.substr(0, kJobBytesFirst), first.substr(0, kJobBytesFirst));
    EXPECT_EQ(again.substr(kJobBytesEnd), first.substr(kJobBytesEnd));
}

TEST_F(PrintSettings, RestoreRestoresDialogFieldsAndDeviceMode) {
    // S is 148 + 64 = 212 here, so the edits below at bytes 0 and 211 touch both ends of the
    // copied device mode.
    usePrinter({148, 64, 72, 0});
    std::string first = saved();
    auto* pd = static_cast<PRINTDLGA*>(GlobalLock(dialogBlock()));
    // Both fields lie within bytes 20 to 33 of the dialog structure, the part a BLOB carries.
    pd->nCopies = 9;
    pd->nFromPage = 4;
    GlobalUnlock(dialogBlock());
    auto* dm = static_cast<uint8_t*>(GlobalLock(devModeBlock()));
    dm[148 + 63] = 0xEE;  // the last driver-extra byte
    dm[0] = 'X';
    GlobalUnlock(devModeBlock());
    // Shows that the edits reach a saved BLOB; without this the last comparison could pass even if
    // the restore copied nothing.
    ASSERT_NE(saved(), first);
    EXPECT_EQ(restore(valueOf(makeHandle(first))), 0);
    EXPECT_EQ(saved(), first);
}

TEST_F(PrintSettings, RestoreAnswersOneWhenThePrinterChangesTheRecord) {
    std::string first = saved();
    PrinterSettings finer;
    finer.resolution = 300;
    host->printing.setPrinter(finer);  // the host keeps its record
    // The device-mode block is still the old record's, so the size checks pass and the saved bytes
    // go in. Validation then fits the record to 300 dots and answers 1.
    EXPECT_EQ(restore(valueOf(makeHandle(first))), 1);
    EXPECT_EQ(fields().iVRes, 300);
    // This BLOB is saved after validation adjusted the record, so restoring it leaves nothing to
    // adjust.
    EXPECT_EQ(restore(valueOf(makeHandle(saved()))), 0) << "now made for this printer";
}

TEST_F(PrintSettings, BlobForAnotherDeviceModeChangesNothing) {
    std::string defaultPrinter = saved();
    usePrinter({148, 1200, 72, 0});
    std::string wide = saved();
    // S is 156 either way, so both BLOBs are 290 bytes and pass the length check; only sameSizes()
    // tells them apart. The other cases, of 1482, 289, 0 and 120 bytes, fail on length.
    usePrinter({100, 56, 72, 0});  // the default printer's total size, split otherwise
    std::string split = saved();
    ASSERT_EQ(split.size(), defaultPrinter.size());
    // The default printer is current again, so each BLOB below is measured against its 156-byte
    // device mode.
    usePrinter({});
    std::string shortened = defaultPrinter.substr(0, defaultPrinter.size() - 1);

    const struct {
        const char* name;
        std::string blob;
    } cases[] = {
        {"a larger device mode", wide},
        {"the same total size with other structure and driver-extra sizes", split},
        {"one byte short", shortened},
        {"a BLOB of 0 bytes", std::string()},
        {"the print record alone", defaultPrinter.substr(0, sizeof(TPrint))},
    };
    TPrint& p = fields();
    p.rPage.bottom = 99;  // so that a restore would show
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before = settingsNow();
        int begun = brackets(kHostPrintingBegin);
        EXPECT_EQ(restore(valueOf(makeHandle(c.blob))), kOtherDeviceMode);
        EXPECT_EQ(settingsNow(), before) << "record, dialog structure and device mode unchanged";
        // The refusal returns before validatePrintRecord, so the bracket is not opened.
        EXPECT_EQ(brackets(kHostPrintingBegin), begun) << "nothing to validate";
    }
}

TEST_F(PrintSettings, VariablesWithoutAHandle) {
    // An emptied Handle still exists but has no block. It answers kMissingHandle, whereas a Handle
    // with a block of 0 bytes gets as far as the length check and answers kOtherDeviceMode.
    Handle purged = makeHandle("gone");
    TbEmptyHandle(purged);
    const struct {
        const char* name;
        uint32_t value;
    } empty[] = {{"0", 0},
                 {"odd garbage", 0x12345679},
                 {"purged", valueOf(purged)},
                 {"the plug-in's globals", host->dataHandle()}};
    for (const auto& c : empty) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restore(c.value), kMissingHandle);
    }
    EXPECT_EQ(saveWithoutVariable(), kFailed);

    // Saving treats a value that names no usable Handle as an empty variable and replaces it,
    // where restoring refuses it.
    for (uint32_t garbage : {0u, 0x12345679u, host->dataHandle()}) {
        uint32_t v = garbage;
        ASSERT_EQ(save(v), 0) << "a new Handle";
        EXPECT_NE(v, garbage);
        owned.push_back(v);
        EXPECT_EQ(TbGetHandleSize(handleOf(v)), int32_t(kDeviceModeOffset + sizeof(DEVMODEA)));
    }
    // A live Handle is reused whatever its size: 5000 bytes shrink to 134 + 156 = 290.
    uint32_t v = valueOf(makeHandle(std::string(5000, 'x')));
    ASSERT_EQ(save(v), 0) << "the variable's own Handle, resized";
    EXPECT_EQ(TbGetHandleSize(handleOf(v)), int32_t(kDeviceModeOffset + sizeof(DEVMODEA)));
}

TEST_F(PrintSettings, HostCodesAndMissingRecordsPassThrough) {
    // The BLOB is made while the host still hands out its record, so the restores below fail for
    // the record and not for the BLOB.
    uint32_t blob = valueOf(makeHandle(saved()));
    // Code 0 stands for a host that reports success but gives no record, which getHostPrintRecord
    // turns into kMissingHandle. Non-zero codes come back unchanged.
    const struct {
        int16_t code;
        int32_t answer;
    } cases[] = {{0, kMissingHandle}, {-1, -1}, {kOutOfMemory, kOutOfMemory}, {1234, 1234}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        host->printing.refuse(c.code);
        uint32_t v = 0;
        EXPECT_EQ(save(v), c.answer);
        EXPECT_EQ(v, 0u) << "no BLOB made";
        EXPECT_EQ(restore(blob), c.answer);
        EXPECT_EQ(margins(1, 1, 1, 1), c.answer);
    }
    EXPECT_EQ(brackets(kHostPrintingBegin), 0) << "nothing validated without a record";

    // A record the host hands out that is too short, or one without print data.
    Handle shortRecord = makeHandle(std::string(119, '\0'));
    Handle bare = makeHandle(std::string(120, '\0'));
    for (Handle h : {shortRecord, bare}) {
        host->serve(kHostPrintRecord, [h](HostBlock& b) {
            b.result = 0;
            b.handle = valueOf(h);
        });
        uint32_t v = 0;
        EXPECT_EQ(save(v), h == bare ? kNoPrintData : kMissingHandle);
        EXPECT_EQ(restore(blob), h == bare ? kNoPrintData : kMissingHandle);
    }
    // The host still serves the last Handle of the loop, the bare one. PrintSetMargins never locks
    // print data, so it gets through to validation.
    EXPECT_EQ(margins(0, 0, 0, 0), 1) << "margins need no print data; the zeroed record is brought in line";
}

TEST_F(PrintSettings, MissingOrBrokenDeviceModeGivesMinusTwo) {
    uint32_t blob = valueOf(makeHandle(saved()));
    const struct {
        const char* name;
        // Each function damages the locked dialog or its device mode. One that swaps the block
        // handle leaves the real one in spare, so it can be put back afterwards.
        void (*breakIt)(PRINTDLGA* pd, HGLOBAL* spare);
    } cases[] = {
        {"no device-mode block",
         [](PRINTDLGA* pd, HGLOBAL* spare) {
             *spare = pd->hDevMode;
             pd->hDevMode = nullptr;
         }},
        {"a freed device-mode block",
         [](PRINTDLGA* pd, HGLOBAL* spare) {
             *spare = pd->hDevMode;
             // Allocating and freeing at once gives a handle value that no longer names a block,
             // so locking it fails.
             HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 200);
             GlobalFree(g);
             pd->hDevMode = g;
         }},
        {"a structure size beyond the block",
         [](PRINTDLGA* pd, HGLOBAL*) {
             auto* dm = static_cast<DEVMODEA*>(GlobalLock(pd->hDevMode));
             dm->dmSize = 60000;
             GlobalUnlock(pd->hDevMode);
         }},
        {"a driver-extra size beyond the block",
         [](PRINTDLGA* pd, HGLOBAL*) {
             auto* dm = static_cast<DEVMODEA*>(GlobalLock(pd->hDevMode));
             // Declares 156 + 1 = 157 bytes, one more than the structure the block was made for.
             dm->dmDriverExtra = 1;
             GlobalUnlock(pd->hDevMode);
         }},
        {"sizes shorter than the size fields",
         [](PRINTDLGA* pd, HGLOBAL*) {
             auto* dm = static_cast<DEVMODEA*>(GlobalLock(pd->hDevMode));
             // A 20-byte structure would end before its own size fields at bytes 36 to 39.
             dm->dmSize = 20;
             GlobalUnlock(pd->hDevMode);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(host->printing.renew());
        HGLOBAL spare = nullptr;
        auto* pd = static_cast<PRINTDLGA*>(GlobalLock(dialogBlock()));
        c.breakIt(pd, &spare);
        HGLOBAL devMode = pd->hDevMode;
        // Must come before the commands run, as checked() expects a lock count of 0 afterwards.
        GlobalUnlock(dialogBlock());
        uint32_t v = 0;
        EXPECT_EQ(save(v), kNoPrintData);
        EXPECT_EQ(v, 0u);
        EXPECT_EQ(restore(blob), kNoPrintData);
        if (devMode && !spare) {
            EXPECT_EQ(GlobalFlags(devMode) & GMEM_LOCKCOUNT, 0u);
        }
        // The record is disposed of with the block it names; the real one goes too.
        pd = static_cast<PRINTDLGA*>(GlobalLock(dialogBlock()));
        if (spare) pd->hDevMode = spare;
        GlobalUnlock(dialogBlock());
    }
}

TEST_F(PrintSettings, MarginsMoveThePageAndThePaper) {
    // A copy, not a reference, so it keeps the values from before the call.
    const TPrint start = fields();
    ASSERT_EQ(margins(0, 0, 0, 0), 0);
    EXPECT_EQ(std::memcmp(&fields(), &start, sizeof start), 0) << "zero margins change nothing";
    EXPECT_EQ(brackets(kHostPrintingBegin), 1) << "but still validate";
    EXPECT_EQ(brackets(kHostPrintingEnd), 1);

    // First case: the page's bottom is 756 - (10 + 30) = 716 and its right 576 - (20 + 40) = 516,
    // while the paper moves up 10 and left 20. Two calls add up: 716 - 40 = 676. In the fourth
    // case 32767 + 32767 = 65534 wraps to -2, so the bottom becomes 756 + 2 = 758. In the last,
    // -32768 twice wraps to 0 and the page's width stays 576.
    const struct {
        int16_t t, l, b, r;
        int times;
        Rect page, paper;
    } cases[] = {
        // The default page is 0, 0, 756, 576 on paper -18, -18, 774, 594.
        {10, 20, 30, 40, 1, {0, 0, 716, 516}, {-28, -38, 764, 574}},
        {10, 20, 30, 40, 2, {0, 0, 676, 456}, {-38, -58, 754, 554}},
        {-5, 0, 0, -7, 1, {0, 0, 761, 583}, {-13, -18, 779, 594}},
        // 16-bit wrap-around, in the sums as in the results.
        {32767, 0, 32767, 0, 1, {0, 0, 758, 576}, {-32785 + 65536, -18, 774 - 32767, 594}},
        {0, -32768, 0, -32768, 1, {0, 0, 756, 576}, {-18, 32750, 774, 594 + 32768 - 65536}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " " + std::to_string(c.l) + " " + std::to_string(c.b) + " " +
                     std::to_string(c.r) + " x" + std::to_string(c.times));
        // Margins are applied to the rectangles as they stand, so each case needs a record with
        // the default ones.
        ASSERT_TRUE(host->printing.renew());
        for (int i = 0; i < c.times; ++i) EXPECT_EQ(margins(c.t, c.l, c.b, c.r), 0);
        const TPrint& p = fields();
        EXPECT_EQ(std::memcmp(&p.rPage, &c.page, sizeof(Rect)), 0)
            << "page " << p.rPage.top << " " << p.rPage.left << " " << p.rPage.bottom << " " << p.rPage.right;
        EXPECT_EQ(std::memcmp(&p.rPaper, &c.paper, sizeof(Rect)), 0)
            << "paper " << p.rPaper.top << " " << p.rPaper.left << " " << p.rPaper.bottom << " " << p.rPaper.right;
        EXPECT_EQ(std::memcmp(&p.rPagePT, &c.page, sizeof(Rect)), 0) << "the second page copy";
    }
}

TEST_F(PrintSettings, PrintingLayerErrorsPassThroughInsideTheBracket) {
    std::string blob = saved();
    PrinterSettings failing;
    failing.openError = -4101;
    host->printing.setPrinter(failing);
    // The margins are already in the record when validation fails; the error does not undo them.
    // The restore after it likewise copies its bytes in before it answers the error.
    EXPECT_EQ(margins(1, 2, 3, 4), -4101);
    EXPECT_EQ(restore(valueOf(makeHandle(blob))), -4101);
    // One bracket for each of the two commands, closed even though the layer did not open.
    EXPECT_EQ(brackets(kHostPrintingBegin), 2);
    EXPECT_EQ(brackets(kHostPrintingEnd), 2);
    EXPECT_EQ(TbTestPrinterOpenCount(), 0) << "a layer that did not open is not closed";
    host->printing.setPrinter({});
    EXPECT_EQ(margins(0, 0, 0, 0), 0);
    EXPECT_EQ(TbTestPrinterOpenCount(), 0) << "closed after validating";
}

TEST_F(PrintSettings, AllocationFailuresLoseNothing) {
    std::string first = saved();
    uint32_t old = valueOf(makeHandle("old bytes"));
    // Starting from 0 the failing allocation is that of a new Handle; starting from old it is the
    // growth from 9 bytes to 290.
    for (uint32_t start : {0u, old}) {
        SCOPED_TRACE(start ? "resizing the variable's Handle" : "a new Handle");
        uint32_t v = start;
        TbTestFailAllocation(1);
        EXPECT_EQ(save(v), kOutOfMemory);
        TbTestFailAllocation(0);
        // The command returns before it copies anything, so the variable keeps its value and an
        // existing Handle its bytes.
        EXPECT_EQ(v, start);
        if (start) {
            EXPECT_EQ(bytesOf(handleOf(v)), "old bytes");
        }
    }
    // Every allocation of a restore and of margins, failing in turn, never
    // changes their answer: they make none of their own.
    uint32_t blob = valueOf(makeHandle(first));
    for (int n = 1; n <= 4; ++n) {
        TbTestFailAllocation(n);
        EXPECT_EQ(restore(blob), 0);
        EXPECT_EQ(margins(0, 0, 0, 0), 0);
        // Failing is switched off after each round, so the final save can allocate its BLOB.
        TbTestFailAllocation(0);
    }
    EXPECT_EQ(saved(), first);
}

}  // namespace

}  // namespace lathe
