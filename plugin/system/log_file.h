// The log file: one per host application, shared by all its 4D processes.
// LogOpen opens it for appending, LogWrite adds a line (and can open the
// viewer on it), LogClose and the plug-in's shut-down close it.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

// LogWrite flag bits.
constexpr int32_t kLogTimeStamp = 1;
constexpr int32_t kLogOpenViewer = 2;
// LogOpen's option bit that refuses the open.
constexpr int32_t kLogRefusedOption = 1;

// The longest log path kept for the viewer, without its terminating zero.
constexpr int32_t kViewerPathCapacity = 1023;

// Closes any open log, then opens the file at `path` for appending, creating
// it when missing. Answers 0; -4 for option bit 0 or an empty path; -50 for a
// path longer than the viewer's; or the Windows error code of the open.
int32_t LogOpen(const TextParam* path, int32_t options, int32_t unused);
// Appends the text (may be empty) and a line feed, after the local date and
// time for kLogTimeStamp; with kLogOpenViewer, starts the text editor on the
// last path LogOpen was given, open or not. Nothing is answered.
void LogWrite(const TextParam* text, int32_t flags);
// Closes the log when it is open; harmless when it is not.
void LogClose();

}  // namespace lathe
