// The open and save dialogs: the reply's item becomes the caller's FileSpec.
#include "documents/file_choice.h"
#include "lathe/result_codes.h"

#include <cstring>

namespace lathe {

namespace {
constexpr int32_t kDefaultPlace = -1;  // the point (-1, -1): the dialog's default place
}

int16_t chooseFileToOpen(int16_t count, const FourCC* types, FileSpec* location) {
    FileDialogReply reply{};
    TbOpenFileDialog(nullptr, count, types, &reply, kOpenDialogForm, kDefaultPlace, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    if (!reply.good) return kUserCancelled;
    std::memcpy(location, &reply.file, sizeof *location);
    return 0;
}

int16_t chooseFileToSave(const uint8_t* defaultName, const uint8_t* prompt, FileSpec* location) {
    FileDialogReply reply{};
    TbSaveFileDialog(prompt, defaultName, &reply, 0, kDefaultPlace, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!reply.good) return kUserCancelled;
    std::memcpy(location, &reply.file, sizeof *location);
    return 0;
}

}  // namespace lathe
