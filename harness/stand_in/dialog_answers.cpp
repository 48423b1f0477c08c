// File dialog answers: queued first, then a cancel.
#include "stand_in/dialog_answers.h"

namespace harness {

DialogAnswer DialogAnswers::next(const std::string& prompt) {
    if (!queue_.empty()) {
        DialogAnswer a = queue_.front();
        queue_.pop_front();
        return a;
    }
    if (notice) notice("file dialog \"" + prompt + "\" had no answer queued: cancelled");
    return {};
}

}  // namespace harness
