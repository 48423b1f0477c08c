// The plug-in commands a script ran, kept for the leak report at its end:
// only those that may have made a block still live, so a long run keeps as
// many records as it holds blocks, not one per command it ever ran.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace harness::script {

// A plug-in command the script ran: the allocation count before it, its line
// and name. A block left at the end of the run was made by the last command
// that began before the block's allocation.
struct CommandRun {
    uint32_t allocationsBefore = 0;
    int line = 0;
    std::string name;
};

class CommandRuns {
public:
    // Notes a command that allocated something; now and then first forgets
    // the runs none of whose blocks is still live.
    void record(uint32_t allocationsBefore, int line, const std::string& name);
    // The runs kept, in the order they ran: every one that made a block
    // still live, by the rule above, and the last.
    const std::vector<CommandRun>& runs() const { return runs_; }

    // Records beyond the runs still holding blocks before they are sifted.
    static constexpr size_t kSiftEvery = 1024;

private:
    void forgetSpent();

    std::vector<CommandRun> runs_;
    size_t siftAt_ = kSiftEvery;
};

}  // namespace harness::script
