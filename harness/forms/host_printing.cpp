// The stand-in host's print record and printer.
#include "forms/host_printing.h"

#include "stand_in/stand_in_host.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

namespace harness {

namespace {

// Holds one print record, made when first asked for, and answers the host's print-record request
// with it as a 32-bit handle, or with a code. The printer settings go to the Toolbox's test
// printer, shared state that the constructor sets and the destructor returns to defaults. They
// affect records made later, so a new printer reaches plug-ins after renew or release.
void applyPrinter(const PrinterSettings& p) {
    TbTestSetPrinter(p.devModeSize, p.driverExtra, p.resolution, p.openError);
}

}  // namespace

HostPrinting::HostPrinting() { applyPrinter(printer_); }

HostPrinting::~HostPrinting() {
    release();
    applyPrinter(PrinterSettings{});
}

void HostPrinting::setPrinter(const PrinterSettings& printer) {
    printer_ = printer;
    applyPrinter(printer_);
}

THPrint HostPrinting::record() {
    if (!record_) record_ = TbNewPrintRecord();
    return record_;
}

bool HostPrinting::renew() {
    release();
    // Cleared before the new record is made, so the refusal ends even when memory runs out.
    refused_ = false;
    return record() != nullptr;
}

void HostPrinting::refuse(int16_t code) {
    refused_ = true;
    refusal_ = code;
}

void HostPrinting::release() {
    if (record_) TbDisposePrintRecord(record_);
    record_ = nullptr;
}

void HostPrinting::answerPrintRecord(HostBlock& block) {
    // Cleared first, so the refusal and out-of-memory answers both carry a null handle.
    block.handle = 0;
    if (refused_) {
        block.result = refusal_;
        return;
    }
    THPrint r = record();
    if (!r) {
        block.result = kMemFullErr;
        return;
    }
    block.result = 0;
    block.handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r));
}

void installPrintingServices(Host& host) {
    host.serve(kHostPrintRecord, [&host](HostBlock& b) { host.printing.answerPrintRecord(b); });
    // The host leaves its own printing aside between the two; the stand-in
    // has none, and the calls are counted.
    host.serve(kHostPrintingBegin, [](HostBlock& b) { b.result = 0; });
    host.serve(kHostPrintingEnd, [](HostBlock& b) { b.result = 0; });
}

}  // namespace harness
