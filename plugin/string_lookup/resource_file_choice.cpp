// The resource file choice shared by the string-list commands and the lookup.
#include "string_lookup/resource_file_choice.h"

#include "globals/globals.h"

namespace lathe {

int16_t chooseResourceFile(int32_t argument) {
    if (argument != 0 && argument >= -32768 && argument <= 32767) return static_cast<int16_t>(argument);
    return globals().resFileInUse;
}

CurrentResourceFile::CurrentResourceFile(int16_t file) {
    if (file == -1) return;
    previous_ = TbCurResFile();
    TbUseResFile(file);
    error_ = TbResError();
    switched_ = error_ == 0;
}

CurrentResourceFile::~CurrentResourceFile() {
    if (switched_) TbUseResFile(previous_);
}

}  // namespace lathe
