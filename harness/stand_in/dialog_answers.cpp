// File dialog answers: queued first, then a cancel.
#include "stand_in/dialog_answers.h"

namespace harness {
namespace {

// Hands out queued dialog answers first in, first out; a dialog that finds none is reported
// through notice, if set, with this hint on how to queue one.
const char kHowToAnswer[] =
    "queue its answer with HOST ANSWER DIALOG(path) or HOST CANCEL DIALOG before the command, or name the document by its "
    "path with mode bit 256";

}  // namespace

DialogAnswer DialogAnswers::next(const std::string& prompt) {
    if (!queue_.empty()) {
        DialogAnswer a = queue_.front();
        queue_.pop_front();
        return a;
    }
    if (notice) notice("file dialog \"" + prompt + "\" had no answer queued: cancelled; " + kHowToAnswer);
    // A default DialogAnswer has cancelled set, so this is the cancel.
    return {};
}

void DialogAnswers::showing(const std::string& prompt) {
    if (notice)
        notice("file dialog \"" + prompt + "\" had no answer queued: shown as the Windows dialog; " + kHowToAnswer);
}

}  // namespace harness
