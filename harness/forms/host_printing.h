// The stand-in host's print settings: the stand-in printer, the current print
// record the host hands to plug-ins through kHostPrintRecord (made for that
// printer), and the printing bracket, kHostPrintingBegin and kHostPrintingEnd, that plug-ins
// call around their use of the printing layer (counted by Host::callCount).
#pragma once
#include <windows.h>

#include <cstdint>

#include "lathe/host_block.h"
#include "toolbox/printing.h"

namespace harness {

class Host;

// The printer that new print records are made for.
struct PrinterSettings {
    uint16_t devModeSize = sizeof(DEVMODEA);  // the device-mode block's structure size
    uint16_t driverExtra = 0;                 // and its driver-extra size
    int16_t resolution = 72;                  // dots per inch; validation changes a record made for another
    int16_t openError = 0;                    // the printing layer's code for opening it
};

class HostPrinting {
public:
    HostPrinting();
    ~HostPrinting();  // disposes of the record and puts the default printer back
    HostPrinting(const HostPrinting&) = delete;
    HostPrinting& operator=(const HostPrinting&) = delete;

    // The record in use stays as it is, as it does in 4D until the user
    // chooses a printer again (renew).
    void setPrinter(const PrinterSettings& printer);
    const PrinterSettings& printer() const { return printer_; }

    // The current print record, made for the current printer when there is
    // none; null without memory.
    THPrint record();
    // Replaces the current record with a new one for the current printer, as
    // after the user chose a printer. False without memory (the host then has
    // none).
    bool renew();
    // From now on kHostPrintRecord answers `code` and hands out no record (0: a
    // null Handle without a code), until renew().
    void refuse(int16_t code);
    // Disposes of the record; a later request makes a new one.
    void release();

    void answerPrintRecord(HostBlock& block);  // kHostPrintRecord

private:
    PrinterSettings printer_;
    THPrint record_ = nullptr;
    bool refused_ = false;
    int16_t refusal_ = 0;
};

// Selectors 130, -104 and -105.
void installPrintingServices(Host& host);

}  // namespace harness
