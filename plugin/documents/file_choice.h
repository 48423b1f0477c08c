// The open and save dialogs as the document commands use them.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

constexpr int16_t kOpenDialogForm = 16044;  // the open dialog's form resource

// Shows the open dialog with `count` types (-1 = all files); fills `location`.
// 0, or -128 when the user cancelled.
int16_t chooseFileToOpen(int16_t count, const FourCC* types, FileSpec* location);
// Shows the save dialog with a default name and a prompt (Pascal strings).
int16_t chooseFileToSave(const uint8_t* defaultName, const uint8_t* prompt, FileSpec* location);

}  // namespace lathe
