// Keeping only the command runs a leak could still be told of.
#include "script/command_runs.h"

#include <algorithm>

#include "toolbox/testing.h"

namespace harness::script {

void CommandRuns::record(uint32_t allocationsBefore, int line, const std::string& name) {
    if (runs_.size() >= siftAt_) forgetSpent();
    runs_.push_back(CommandRun{allocationsBefore, line, name});
}

// A run answers for the live blocks whose serial lies after its allocation
// count and up to the next run's. A run with none there is dropped; the run
// before it then answers for its stretch, which holds no live block either,
// and blocks made later lie past every run kept, so each leak still finds
// the command that made it. The last run is always kept: blocks made after
// it, before the next command, are told as its own.
void CommandRuns::forgetSpent() {
    uint32_t since = runs_.front().allocationsBefore;
    std::vector<uint32_t> serials(static_cast<size_t>(TbTestLiveSerials(since, nullptr, 0)));
    int32_t count = TbTestLiveSerials(since, serials.data(), static_cast<int32_t>(serials.size()));
    serials.resize(std::min(serials.size(), static_cast<size_t>(count)));
    std::sort(serials.begin(), serials.end());
    size_t kept = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        bool last = i + 1 == runs_.size();
        bool holds = last;
        if (!last) {
            auto after = std::upper_bound(serials.begin(), serials.end(), runs_[i].allocationsBefore);
            holds = after != serials.end() && *after <= runs_[i + 1].allocationsBefore;
        }
        if (holds) {
            if (kept != i) runs_[kept] = std::move(runs_[i]);
            ++kept;
        }
    }
    runs_.resize(kept);
    runs_.shrink_to_fit();
    siftAt_ = std::max(kSiftEvery, 2 * kept);
}

}  // namespace harness::script
