// The 4D processes of the stand-in host: their numbers, which one runs, and
// the states that host selectors 87 (pause) and 88 (resume) change.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace harness {

class Processes {
public:
    enum class State { Running, Suspended };

    // Process 1 exists from the start; new ones are numbered on from the last.
    int32_t add() {
        int32_t n = states_.rbegin()->first + 1;
        states_[n] = State::Running;
        return n;
    }
    bool exists(int32_t n) const { return states_.count(n) != 0; }
    // False for a number that names no process.
    bool setState(int32_t n, State s) {
        auto it = states_.find(n);
        if (it == states_.end()) return false;
        it->second = s;
        return true;
    }
    // "running", "suspended", or "" for a number that names no process.
    std::string describe(int32_t n) const {
        auto it = states_.find(n);
        if (it == states_.end()) return {};
        return it->second == State::Running ? "running" : "suspended";
    }

    int32_t current = 1;  // the process whose method runs (and whose variables the host reads)

private:
    std::map<int32_t, State> states_{{1, State::Running}};
};

}  // namespace harness
