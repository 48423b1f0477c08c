// The check that keeps the documented answers true: each one must have been
// seen at least once in the run of every test.
#include "answer_check.h"

#include <windows.h>

#include <fstream>

namespace command_reference {

// Each file is a run of number pairs, a command number and an answer, and reading a file ends at
// the first text that is not such a pair. The pairs of all files are merged into *observed, which
// is not cleared first; the sets drop repeats.
bool readObserved(const std::string& folder, Observed* observed) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\answers-*.txt").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        std::ifstream in(folder + "\\" + found.cFileName);
        long selector = 0, answer = 0;
        while (in >> selector >> answer) (*observed)[static_cast<int>(selector)].insert(static_cast<int32_t>(answer));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

std::vector<std::string> checkAnswers(const Reference& ref, const Observed& observed, const std::string& source) {
    std::vector<std::string> problems;
    for (const auto& g : ref.groups)
        for (const auto& c : g.commands) {
            // A command may have several numbers. Their answers are pooled, so a documented answer
            // counts as seen when it came from one of them.
            std::set<int32_t> seen;
            for (int n : c.numbers) {
                auto it = observed.find(n);
                if (it != observed.end()) seen.insert(it->second.begin(), it->second.end());
            }
            const std::string what = c.declaration.name + " (" + std::to_string(c.declaration.number) + ")";
            // A marked command is not held to its documented answers. It is a problem only once it
            // has answered at all, and the message quotes the smallest answer seen, as the set is
            // sorted.
            if (!c.notYetBuilt.empty()) {
                if (!seen.empty())
                    problems.push_back(source + ":" + std::to_string(c.line) + ": " + what + " answers " +
                                       std::to_string(*seen.begin()) + " now: remove its '#!' not-yet-built mark");
                continue;
            }
            for (const auto& a : c.answers)
                if (!seen.count(a.code))
                    problems.push_back(source + ":" + std::to_string(a.line) + ": " + what +
                                       " is documented to answer " + std::to_string(a.code) +
                                       ", but no test saw it do so");
        }
    return problems;
}

}  // namespace command_reference
