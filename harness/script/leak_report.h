// What a method left behind at its end, told in a 4D developer's terms: "the
// document that DocumentOpen opened at line 3 was never closed" rather than
// a memory block and its bytes.
#pragma once
#include <string>
#include <vector>

#include "script/interpreter.h"

namespace harness::script {

struct LeakReport {
    int line = 0;         // the line that made the first block, or 0 when unknown
    std::string message;  // without the "FILE:LINE: " in front
};

// `blocks` is the Toolbox's description of the blocks left (one
// "Handle #SERIAL, SIZE bytes: XX XX ..." line each); `runs` are the plug-in
// commands the script ran; `alsoLeft` are further things left (cipher
// contexts the script's BLOBs still hold), told after the blocks.
LeakReport describeLeaks(const std::string& blocks, const std::vector<CommandRun>& runs,
                         const std::vector<std::string>& alsoLeft = {});

}  // namespace harness::script
