// Text arguments as the operating-system commands read them. A TextParam's
// Handle comes from the host; it is read only once the memory manager
// confirms it is live, and its size (not the length field) is the text's length.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

// The live Handle of a text argument; null when the argument is missing or
// holds no live, non-empty Handle.
Handle liveText(const TextParam* p);
// The text's length: its Handle's size, 0 when liveText is null.
int32_t liveTextSize(const TextParam* p);
// Copies the first `count` characters of the argument's text to dest,
// converted from the host's to the Windows character set, and ends them with
// a zero byte; dest must have room for count + 1 bytes. False, dest
// untouched, when the text no longer holds `count` characters (its Handle
// was purged or changed since it was measured).
bool copyTextToWindows(const TextParam* p, int32_t count, char* dest);
// Makes `target` hold `count` bytes (at most 32,767, which the length field
// holds): its live Handle is resized, otherwise a new Handle is stored in it. On a memory error the argument is left as it
// was (its length unchanged) and the error is answered.
OSErr storeText(TextParam* target, const char* bytes, int32_t count);

}  // namespace lathe
