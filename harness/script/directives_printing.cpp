// HOST directives for the stand-in host's print settings: the printer, the
// current print record, its rectangles and its Windows print data (removed,
// or its blocks made unlockable), and the printing bracket calls
// (-104, -105) the plug-in made, so scripts see every path of the print
// settings commands.
#include <string>

#include "script/error.h"
#include "script/interpreter.h"
#include "stand_in/stand_in_host.h"
#include "toolbox/testing.h"

namespace harness::script {
namespace {

int32_t in16Bits(Arguments& a, size_t i, int32_t low, int32_t high) {
    int32_t v = a.longint(i);
    if (v < low || v > high)
        fail(a.callee() + ": argument " + std::to_string(i + 1) + " must lie in " + std::to_string(low) + " ... " +
             std::to_string(high) + ", got " + std::to_string(v));
    return v;
}

THPrint recordOf(Context& c, const std::string& directive) {
    THPrint r = c.host().printing.record();
    if (!r) fail(directive + ": no memory for the host's print record");
    return r;
}

// "print dialog" or "device mode": the damage of that block.
int32_t printDataPart(Arguments& a, int32_t dialog, int32_t devMode) {
    std::string which = a.text(0);
    if (which == "print dialog") return dialog;
    if (which == "device mode") return devMode;
    fail(a.callee() + " takes \"print dialog\" or \"device mode\", got \"" + which + "\"");
}

std::string describe(const Rect& r) {
    return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) + " " +
           std::to_string(r.right);
}

}  // namespace

void registerPrintingDirectives(Registry& r) {
    // HOST SET PRINTER(device-mode size;driver-extra size;resolution;open error):
    // the printer new print records are made for. The current record stays
    // until HOST NEW PRINT RECORD; validating it for a printer of another
    // resolution changes it.
    r.directive("HOST SET PRINTER", [](Context& c, Arguments& a) {
        a.expectCount(4);
        PrinterSettings p;
        p.devModeSize = static_cast<uint16_t>(in16Bits(a, 0, 0, 65535));
        p.driverExtra = static_cast<uint16_t>(in16Bits(a, 1, 0, 65535));
        p.resolution = static_cast<int16_t>(in16Bits(a, 2, 1, 32767));
        p.openError = static_cast<int16_t>(in16Bits(a, 3, -32768, 32767));
        c.host().printing.setPrinter(p);
        return Value::none();
    });
    // A new current print record for the current printer, as after the user
    // chose a printer; also ends HOST REFUSE PRINT RECORD.
    r.directive("HOST NEW PRINT RECORD", [](Context& c, Arguments& a) {
        a.expectCount(0);
        if (!c.host().printing.renew()) fail("HOST NEW PRINT RECORD: no memory for the print record");
        return Value::none();
    });
    // HOST REFUSE PRINT RECORD(code): kHostPrintRecord answers the code and no
    // record (0: a null Handle without a code).
    r.directive("HOST REFUSE PRINT RECORD", [](Context& c, Arguments& a) {
        a.expectCount(1);
        c.host().printing.refuse(static_cast<int16_t>(in16Bits(a, 0, -32768, 32767)));
        return Value::none();
    });
    // HOST PRINT RECTANGLE("page" | "paper" | "page copy"): a rectangle of the
    // current print record as "top left bottom right".
    r.directive("HOST PRINT RECTANGLE", [](Context& c, Arguments& a) {
        a.expectCount(1);
        std::string which = a.text(0);
        const TPrint& p = *reinterpret_cast<const TPrint*>(*recordOf(c, "HOST PRINT RECTANGLE"));
        if (which == "page") return Value::ofText(describe(p.rPage));
        if (which == "paper") return Value::ofText(describe(p.rPaper));
        if (which == "page copy") return Value::ofText(describe(p.rPagePT));
        fail("HOST PRINT RECTANGLE takes \"page\", \"paper\" or \"page copy\", got \"" + which + "\"");
    });
    // HOST SET PRINT COPIES(n): the copy count of the current print record, one
    // of the job's bytes that restoring settings leaves alone.
    r.directive("HOST SET PRINT COPIES", [](Context& c, Arguments& a) {
        a.expectCount(1);
        int16_t copies = static_cast<int16_t>(in16Bits(a, 0, -32768, 32767));
        reinterpret_cast<TPrint*>(*recordOf(c, "HOST SET PRINT COPIES"))->iCopies = copies;
        return Value::none();
    });
    r.directive("HOST PRINT COPIES", [](Context& c, Arguments& a) {
        a.expectCount(0);
        return Value::ofLongint(reinterpret_cast<const TPrint*>(*recordOf(c, "HOST PRINT COPIES"))->iCopies);
    });
    // HOST REMOVE PRINT DATA("print dialog" | "device mode"): the current
    // print record loses its Windows print dialog block (and with it the
    // device mode) or only its device-mode block, until HOST NEW PRINT RECORD.
    r.directive("HOST REMOVE PRINT DATA", [](Context& c, Arguments& a) {
        a.expectCount(1);
        TbTestDamagePrintData(recordOf(c, "HOST REMOVE PRINT DATA"), printDataPart(a, kTbNoPrintDialog, kTbNoDevMode));
        return Value::none();
    });
    // HOST FAIL PRINT DATA LOCK("print dialog" | "device mode"): that block of
    // the current record's print data is discarded, so locking it fails,
    // until HOST NEW PRINT RECORD.
    r.directive("HOST FAIL PRINT DATA LOCK", [](Context& c, Arguments& a) {
        a.expectCount(1);
        TbTestDamagePrintData(recordOf(c, "HOST FAIL PRINT DATA LOCK"),
                              printDataPart(a, kTbPrintDialogUnlockable, kTbDevModeUnlockable));
        return Value::none();
    });
    // HOST PRINTING CALLS($begun;$ended): how many times the plug-in has
    // called the printing bracket, kHostPrintingBegin and kHostPrintingEnd.
    r.directive("HOST PRINTING CALLS", [](Context& c, Arguments& a) {
        a.expectCount(2);
        a.assign(0, Value::ofLongint(c.host().callCount(kHostPrintingBegin)));
        a.assign(1, Value::ofLongint(c.host().callCount(kHostPrintingEnd)));
        return Value::none();
    });
}

}  // namespace harness::script
