// The answers the stand-in host gives its file dialogs. Tests and method
// scripts queue them in advance (HOST ANSWER DIALOG, HOST CANCEL DIALOG); a
// dialog with nothing queued is cancelled in a test run, and asks the person
// at the console otherwise.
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

    // The answer for the file dialog that `prompt` describes.
    DialogAnswer next(const std::string& prompt);

    bool interactive = false;
    // Asks the person at the console (interactive runs).
    std::function<DialogAnswer(const std::string& prompt)> ask;
    // Tells the script's reader what happened to a dialog nobody answered.
    std::function<void(const std::string& message)> notice;

private:
    std::deque<DialogAnswer> queue_;
};

}  // namespace harness
