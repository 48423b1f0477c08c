// Answers noted in memory and written once, at the end of the process, as
// "SELECTOR ANSWER" lines in a file of its own in the LATHE_ANSWER_LOG folder.
#include "stand_in/answer_log.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace harness {
namespace {

class AnswerLog {
public:
    AnswerLog() {
        const char* folder = std::getenv("LATHE_ANSWER_LOG");
        if (folder && *folder) folder_ = folder;
    }
    ~AnswerLog() { write(); }

    void note(int32_t selector, int32_t answer) {
        if (!folder_.empty()) answers_.emplace(selector, answer);
    }

private:
    // The file is written under a name the check does not read, then renamed
    // to one no other process has taken: the check never reads a file half
    // written, and no process's answers replace another's.
    void write() const {
        if (folder_.empty() || answers_.empty()) return;
        CreateDirectoryA(folder_.c_str(), nullptr);  // the first process of a run makes it
        const std::string stem = folder_ + "\\answers-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(GetTickCount());
        const std::string partial = stem + ".partial";
        FILE* f = std::fopen(partial.c_str(), "w");
        if (!f) return;
        for (const auto& [selector, answer] : answers_)
            std::fprintf(f, "%ld %ld\n", static_cast<long>(selector), static_cast<long>(answer));
        bool written = std::fclose(f) == 0;
        for (int n = 0; written && n < 100; ++n)
            if (MoveFileExA(partial.c_str(), (stem + "-" + std::to_string(n) + ".txt").c_str(), 0)) return;
        DeleteFileA(partial.c_str());
    }

    std::string folder_;
    std::set<std::pair<int32_t, int32_t>> answers_;
};

AnswerLog& answerLog() {
    static AnswerLog log;
    return log;
}

}  // namespace

void noteAnswer(int32_t selector, int32_t answer) { answerLog().note(selector, answer); }

}  // namespace harness
