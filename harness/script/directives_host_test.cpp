// The HOST directives against Lathe itself: the host's version and flags,
// start-up and shut-down, the frozen clock, file dialog answers and
// allocation failures, as method scripts use them.
#include <gtest/gtest.h>

#include "script/testing/run_script.h"

namespace {

using harness::script::testing::expectFailures;
using harness::script::testing::expectOutputs;

// Each case pairs a script with the lines its ALERTs give. HOST SET FLAGS comes before the first
// command because that command starts the host, with one user already counted unless the flags say
// otherwise. Both opening double-click calls fall on one tick, so the second answers 1; a call 10
// ticks later still answers 1, and one after 31 more answers 0. HOST FAIL ALLOCATION(1) is used up
// by the first RandomSaveState, hence -108 and then 0. Dialog answers leave the queue in the order
// they entered it: the cancel gives 100003, then the path opens.
TEST(HostDirectives, DriveTheStandInHost) {
    expectOutputs({
        {"a server host counts no user of its own",
         "HOST SET FLAGS(0x02000000)\nALERT(String(GetUserCount))\nHOST USER ARRIVES\nALERT(String(GetUserCount))",
         "0\n1"},
        {"start-up happens before the first command by itself", "ALERT(String(GetUserCount))", "1"},
        {"after an explicit shut-down commands do nothing",
         "HOST START UP\nHOST SHUT DOWN\nALERT(String(GetVersion=100001))", "False"},
        {"flags may change between a shut-down and a new start-up",
         "HOST START UP\nHOST SHUT DOWN\nHOST SET FLAGS(0x02000000)\nHOST START UP\nALERT(String(GetUserCount))", "0"},
        {"the clock stands still in a test run until advanced",
         "ALERT(String(IsDoubleClick(1;2)))\nALERT(String(IsDoubleClick(1;2)))\nHOST ADVANCE TICKS(10)\n"
         "ALERT(String(IsDoubleClick(1;2)))\nHOST ADVANCE TICKS(31)\nALERT(String(IsDoubleClick(1;2)))",
         "0\n1\n1\n0"},
        {"an allocation failure reaches the command's answer, once",
         "C_BLOB($b)\nHOST FAIL ALLOCATION(1)\nALERT(String(RandomSaveState($b)))\nALERT(String(RandomSaveState($b)))",
         "-108\n0"},
        {"the process's private bytes count what it holds",
         "C_BLOB($b)\n$before:=HOST PRIVATE BYTES\nSET BLOB SIZE($b;4000000;65)\n"
         "ALERT(String($before>0))\nALERT(String((HOST PRIVATE BYTES-$before)>=4000000))",
         "True\nTrue"},
        {"an unanswered file dialog is cancelled and the script told so",
         "$err:=DocumentOpen($doc;\"\";0;\"\")\nALERT(String($err))",
         "t.4dm:1: warning: file dialog \"\" had no answer queued: cancelled; queue its answer with HOST ANSWER DIALOG(path) "
         "or HOST CANCEL DIALOG before the command, or name the document by its path with mode bit 256\n100003"},
        {"queued answers go to the next dialogs",
         "$path:=Temporary folder+\"lathe_directive_dialog.txt\"\nC_BLOB($b)\nBLOB TO DOCUMENT($path;$b)\n"
         "HOST CANCEL DIALOG\nHOST ANSWER DIALOG($path)\n"
         "ALERT(String(DocumentOpen($doc;\"\";0;\"\")))\nALERT(String(DocumentOpen($doc;\"\";0;\"\")))\n"
         "ASSERT(Document=$path)\nASSERT(DocumentClose($doc)=0)\nDELETE DOCUMENT($path)",
         "100003\n0"},
    });
}

// Each message starts with the script's name and line. The first two arguments, -1 and 0, lie just
// below the lowest value taken. The last script fails although its directive succeeds: an answer
// still queued when the run ends is an error, so a script must open one dialog for each answer it
// queues.
TEST(HostDirectives, RefuseWhatTheHostCannotDo) {
    expectFailures({
        {"HOST ADVANCE TICKS(-1)", "t.4dm:1: HOST ADVANCE TICKS cannot move the clock back"},
        {"HOST FAIL ALLOCATION(0)", "t.4dm:1: HOST FAIL ALLOCATION needs a count from 1 on, got 0"},
        {"HOST START UP(1)", "t.4dm:1: HOST START UP takes 0 argument(s), got 1"},
        {"HOST CANCEL DIALOG", "t.4dm:1: 1 queued dialog answer(s) were never used"},
    });
}

}  // namespace
