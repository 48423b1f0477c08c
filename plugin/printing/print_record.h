// The host's current print record, as the print settings commands get it
// (host selector 130), and its validation against the current printer.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

// Asks the host for its current print record. Answers 0 with the record's
// Handle, the host's non-zero code, or -109 when the host hands out no
// usable record (null, purged, or shorter than a print record). The record
// is the host's: it is changed in place, never resized or disposed of.
int32_t getHostPrintRecord(Handle* record);

// Validates the record against the current printer inside the host's
// printing bracket (selectors -104 and -105, the second called whatever
// happens). Answers 1 when the printing layer changed the record, 0 when it
// did not, or the layer's code when it could not be opened.
int32_t validatePrintRecord(Handle record);

}  // namespace lathe
