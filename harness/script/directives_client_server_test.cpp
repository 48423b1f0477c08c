// The client/server directives' refusals: each names what is wrong, and a
// run that stops with a server still running ends it without hanging.
#include <gtest/gtest.h>

#include "script/script_run.h"

namespace {

using harness::script::RunOptions;
using harness::script::runScript;

TEST(ClientServerDirectives, RefuseWhatCannotWork) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"HOST CONNECT TO SERVER\n", "t.4dm:1: HOST CONNECT TO SERVER: no server is running (HOST START SERVER first)"},
        {"HOST STOP SERVER\n", "t.4dm:1: HOST STOP SERVER: no server is running (HOST START SERVER first)"},
        {"C_LONGINT($p)\n$p:=HOST START SERVER\n$p:=HOST START SERVER\n",
         "t.4dm:3: HOST START SERVER: a server is already running"},
        {"ASSERT(GetUserCount=1)\nC_LONGINT($p)\n$p:=HOST START SERVER\nHOST CONNECT TO SERVER\n",
         "t.4dm:4: HOST CONNECT TO SERVER must come before start-up: the plug-in learns it is a client then"},
        {"C_LONGINT($p)\n$p:=HOST START SERVER\nHOST CONNECT TO SERVER\nASSERT(GetUserCount=7)\n",
         "t.4dm:4: ASSERT failed: GetUserCount=7"},
    };
    for (const auto& c : cases) {
        // Names the script in a failure, since every case shares these expectations.
        SCOPED_TRACE(c.script);
        RunOptions options;
        harness::script::RunResult r = runScript("t.4dm", c.script, options);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
    }
}

}  // namespace
