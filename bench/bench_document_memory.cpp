// Memory over document open/close pairs: a method script in the stand-in
// host (as lathe-run runs one, scramble mode off) makes 1,000,000
// DocumentCreate + DocumentClose pairs, nine in ten of them reference-only
// (mode 264: the path named, no file opened) and one in ten a real open of
// the file (mode 256: created or emptied, opened, closed), and the host
// process's private bytes are compared before and after. The pairs go
// through the plug-in, the Toolbox's file family and memory manager, the
// host's callbacks (DOCUMENT set at every open) and the interpreter, so a
// few bytes kept per call anywhere show. Counted from after 2,000 pairs of
// warm-up (the first calls load what stays loaded for the run). Goal: the
// process grows by less than 64 KB.
//   bench_document_memory [PAIRS]
// Before (2027-01-03): 40,000 pairs grew the process by 1.3 MB, 32 bytes a
// pair: the interpreter kept a record of every command that allocated, for
// the leak report, though the block the command made was long disposed of.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_host.h"
#include "script/script_run.h"

namespace {

constexpr long kGoal = 64 * 1024;

std::string pairsScript(long pairs) {
    return "C_LONGINT($i;$doc;$mode)\n"
           "C_REAL($before)\n"
           "C_TEXT($path)\n"
           "$path:=Temporary folder+\"lathe-bench-memory.txt\"\n"
           "For ($i;1;2000+" +
           std::to_string(pairs) +
           ")\n"
           "  If ($i=2001)\n"
           "    $before:=HOST PRIVATE BYTES\n"
           "  End if\n"
           "  $mode:=264\n"
           "  If (($i%10)=0)\n"
           "    $mode:=256\n"
           "  End if\n"
           "  ASSERT(DocumentCreate($doc;\"\";$mode;$path)=0;\"DocumentCreate\")\n"
           "  ASSERT(DocumentClose($doc)=0;\"DocumentClose\")\n"
           "End for\n"
           "ALERT(String(HOST PRIVATE BYTES-$before))\n"
           "DELETE DOCUMENT($path)\n";
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    long pairs = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (pairs <= 0) {
        std::fprintf(stderr, "usage: bench_document_memory [PAIRS]\n");
        return 2;
    }
    harness::script::RunOptions options;
    options.testRun = false;
    std::string printed;
    options.print = [&](const std::string& line) { printed = line; };
    harness::script::RunResult result = harness::script::runScript("pairs.4dm", pairsScript(pairs), options);
    if (!result.ok) {
        std::fprintf(stderr, "the pairs did not run: %s\n", result.message.c_str());
        return 1;
    }
    long grew = std::atol(printed.c_str());
    std::printf("document open/close %ld pairs: process grew %ld bytes%s\n", pairs, grew,
                grew >= kGoal ? "  -- above the goal" : "");
    std::fflush(stdout);
    return grew < kGoal ? 0 : 1;
}
