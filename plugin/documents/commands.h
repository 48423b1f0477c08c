// Document files, character maps and string-list resources: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "documents/string_list_commands.h"
#include "host/records.h"

namespace lathe {

// Creating, opening and closing documents. `variable` is the longint that
// holds (or receives) the DocumentRef.
int32_t DocumentCreate(uint32_t* variable, const uint8_t* defaultName, int16_t mode, const uint8_t* promptOrPath);
int32_t DocumentCreateIn(uint32_t* variable, const uint8_t* suffix, int16_t mode);
int32_t DocumentOpen(uint32_t* variable, const uint8_t* typeList, int16_t mode, const uint8_t* path);
int32_t DocumentOpenIn(uint32_t* variable, const uint8_t* suffix, int16_t mode);
int32_t DocumentClose(uint32_t* variable);

// Reading and writing; `document` is the DocumentRef's value.
int32_t DocumentWriteLine(uint32_t document, ArrayParam* array);
int32_t DocumentWriteText(uint32_t document, TextParam* text);
int32_t DocumentOptions(uint32_t document, int32_t action, int32_t* mode);
int32_t DocumentGetPosition(uint32_t document, int32_t* position);
int32_t DocumentSetPosition(uint32_t document, int32_t offset, int16_t origin);
// Commands 26 (text null) and 27.
int32_t DocumentReadLine(uint32_t document, ArrayParam* array, TextParam* text);
int32_t DocumentReadInteger(uint32_t document, int32_t* value);
int32_t DocumentReadLongint(uint32_t document, int32_t* value);
int32_t DocumentReadPackedReal(uint32_t document, double* value, int16_t count);
int32_t DocumentReadRealText(uint32_t document, double* value, int16_t count);
int32_t DocumentReadString(uint32_t document, uint8_t* string, int16_t count);

int32_t WriteFileHeaderLong(const uint8_t* path, int32_t value);

}  // namespace lathe
