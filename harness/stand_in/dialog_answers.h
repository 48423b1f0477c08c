// The answers the stand-in host gives its file dialogs. Tests and method
// scripts queue them in advance (HOST ANSWER DIALOG, HOST CANCEL DIALOG); a
// dialog with nothing queued is cancelled in a test run (and the script is
// told so), while an interactive host shows the Windows dialog instead.
#pragma once
#include <deque>
#include <functional>
#include <string>

namespace harness {

struct DialogAnswer {
    bool cancelled = true;
    std::string path;  // host text
};

class DialogAnswers {
public:
    void answer(std::string path) { queue_.push_back({false, std::move(path)}); }
    void cancel() { queue_.push_back({true, {}}); }
    size_t pending() const { return queue_.size(); }
    void clear() { queue_.clear(); }

    // The next queued answer for the file dialog that `prompt` describes;
    // with none queued, a cancel.
    DialogAnswer next(const std::string& prompt);
    // An interactive host shows the Windows dialog for `prompt`, nothing queued.
    void showing(const std::string& prompt);

    bool interactive = false;  // nothing queued: show the Windows dialog (the host's document services)
    // Tells the script's reader what happened to a dialog nobody answered.
    std::function<void(const std::string& message)> notice;

private:
    std::deque<DialogAnswer> queue_;
};

}  // namespace harness
