// Leaked blocks named by the signatures the plug-in's objects carry, and by
// the command that made them.
#include "script/leak_report.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "script/plugin_objects.h"

namespace harness::script {
namespace {

// One line of `blocks`, taken apart: parseBlock fills it, maker finds its command by the serial,
// and describe words it. The dump may hold fewer bytes than the size.
struct Block {
    std::string kind;  // "Handle" or "Ptr"
    unsigned serial = 0;
    long size = 0;
    std::vector<int> bytes;  // the first ones
};

// False for a line without a kind, a serial and a size, which describeLeaks then skips. sscanf
// does not count %n, so 3 means those fields were read.
bool parseBlock(const std::string& line, Block* b) {
    char kind[16] = {0};
    int consumed = 0;
    if (std::sscanf(line.c_str(), "%15s #%u, %ld bytes:%n", kind, &b->serial, &b->size, &consumed) < 3) return false;
    b->kind = kind;
    std::istringstream hex(line.substr(static_cast<size_t>(consumed)));
    std::string byte;
    while (hex >> byte) b->bytes.push_back(static_cast<int>(std::strtol(byte.c_str(), nullptr, 16)));
    return true;
}

constexpr const char* kAreaEnding =
    "was never disposed of: its variable no longer held it when its form closed (a second creation event, or the variable "
    "overwritten)";

// What the block is, and what should have ended it.
struct Meaning {
    const char* what;
    const char* ending;
};

// Null pointers mean that objectIn found no signature it knows; describe then falls back on the
// size and the bytes.
Meaning meaningOf(const Block& b) {
    std::string first;
    for (int byte : b.bytes) first += static_cast<char>(byte);
    switch (objectIn(first)) {
        case PluginObject::Document: return {"a document", "was never closed (DocumentClose)"};
        case PluginObject::TransferSet: return {"a transfer set", "was never closed (TransferClose)"};
        case PluginObject::CipherContext:
            return {"a cipher context or saved random state", "was never disposed of (CipherDispose)"};
        // The host closes every form at the end, and the area's close event
        // disposes of the object its variable holds then.
        case PluginObject::ProgressArea: return {"a progress area", kAreaEnding};
        case PluginObject::PictureArea: return {"a picture area", kAreaEnding};
        case PluginObject::None: break;
    }
    return {nullptr, nullptr};
}

// The last run that began before the block was allocated, so `runs` must be in the order they ran.
// With counts of 0, 4 and 9 before three runs, serial 5 belongs to the second and serial 4 to the
// first. Null when no run began early enough; the result points into `runs`.
const CommandRun* maker(unsigned serial, const std::vector<CommandRun>& runs) {
    const CommandRun* found = nullptr;
    for (const auto& r : runs)
        if (r.allocationsBefore < serial) found = &r;
    return found;
}

std::string describe(const Block& b, const CommandRun* run) {
    Meaning m = meaningOf(b);
    std::string made = run ? " made by " + run->name + " at line " + std::to_string(run->line) : "";
    if (m.what) return std::string(m.what) + made + " " + m.ending;
    std::string s = "a block of " + std::to_string(b.size) + " bytes" + made + " was never released (";
    for (size_t i = 0; i < b.bytes.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", b.bytes[i]);
        s += (i ? " " : "") + std::string(hex);
    }
    return s + (b.bytes.size() < static_cast<size_t>(b.size) ? " ...)" : ")");
}

}  // namespace

LeakReport describeLeaks(const std::string& blocks, const std::vector<CommandRun>& runs,
                         const std::vector<std::string>& alsoLeft) {
    LeakReport report;
    std::istringstream lines(blocks);
    std::string line;
    std::vector<std::string> told;
    while (std::getline(lines, line)) {
        Block b;
        if (!parseBlock(line, &b)) continue;
        const CommandRun* run = maker(b.serial, runs);
        // A block with no maker leaves the line at 0 for a later block to fill.
        if (report.line == 0 && run) report.line = run->line;
        told.push_back(describe(b, run));
    }
    // front() below needs an entry even when no line could be parsed.
    if (told.empty()) told.push_back("a memory block was left at the end");
    told.insert(told.end(), alsoLeft.begin(), alsoLeft.end());
    report.message = told.front();
    // The first entry is already in the message: with three, "; and 2 more" and two indented lines
    // follow.
    if (told.size() > 1) {
        report.message += "; and " + std::to_string(told.size() - 1) + " more left at the end:";
        for (size_t i = 1; i < told.size(); ++i) report.message += "\n  " + told[i];
    }
    return report;
}

}  // namespace harness::script
