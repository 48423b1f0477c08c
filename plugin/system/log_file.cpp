// The log file's state. Only closing exists so far; opening and writing come
// with the operating-system services.
#include "system/log_file.h"

void LogClose() {}
