// Forms with a plug-in area, the events the host sends them, processes and
// project methods, through the echo plug-in's area (command 11), which
// answers in its event records what it was sent.
#include <gtest/gtest.h>

#include <fstream>

#include "script/script_run.h"
#include "script/testing/run_script.h"
#include "test_support/temp_folder.h"

namespace {

using harness::script::testing::echoPlugin;
using harness::script::testing::expectFailures;
using harness::script::testing::expectOutputs;

// A case is a description, a script and, where it has one, the text its ALERTs must give, one per
// line; cases without that text rely on their ASSERTs alone.
TEST(FormDirectives, SendAreaEventsAsTheHostDoes) {
    // The rectangle case reads back the area's right edge: 320 when the area fills the form, 110
    // when left, top, right and bottom are 10, 20, 110 and 120. The idle case reaches 4 by
    // counting the opening update, HOST IDLE, the one-tick advance and the event 0 it sends
    // itself. HOST CLICK takes h before v, so (5, 60) misses an area that begins at h 10. A
    // creation does not reach a second allocation, so that failure lapses and the third form still
    // gets its object.
    expectOutputs(
        {
            {"creation gets the time field -1, and the area keeps its object in the variable",
             "$w:=HOST OPEN FORM(\"f\";320;200;11;area)\nALERT(String(HOST AREA ANSWER($w)))\nASSERT(area#0)\n"
             "HOST CLOSE FORM($w)\nASSERT(area=0;\"event 17 disposes of it\")",
             "-1"},
            {"another time field on request",
             "$w:=HOST OPEN FORM(\"f\";320;200;11;area;0)\nALERT(String(HOST AREA ANSWER($w)))", "0"},
            {"the area rectangle reaches every event",
             "$w:=HOST OPEN FORM(\"f\";320;200;11;area)\nALERT(String(HOST AREA EVENT($w;5)))\n"
             "$v:=HOST OPEN FORM(\"g\";320;200;11;other;10;20;110;120)\nALERT(String(HOST AREA EVENT($v;19)))",
             "320\n110"},
            {"idle events come on request and as ticks pass; the update at opening is one event too",
             "$w:=HOST OPEN FORM(\"f\";320;200;11;area)\nHOST IDLE\nHOST ADVANCE TICKS(1)\nALERT(String(HOST AREA EVENT($w;0)))",
             "4"},
            {"a mouse-down inside the area, not outside it",
             "$w:=HOST OPEN FORM(\"f\";300;200;11;area;10;20;110;120)\nASSERT(HOST CLICK($w;50;60))\nASSERT(Not(HOST CLICK($w;5;60)))"},
            {"processes are paused and resumed by number",
             "$p:=HOST NEW PROCESS\n$w:=HOST OPEN FORM(\"f\";320;200;11;area)\nALERT(String($p))\n"
             "ALERT(String(HOST AREA EVENT($w;87;$p)))\nALERT(HOST PROCESS STATE($p))\nALERT(HOST PROCESS STATE(1))\n"
             "ALERT(String(HOST AREA EVENT($w;88;$p)))\nALERT(HOST PROCESS STATE($p))\nALERT(String(HOST AREA EVENT($w;87;9)))",
             "2\n0\nsuspended\nrunning\n0\nrunning\n-1"},
            {"each process has its own variables; a form's variable is its process's",
             "$w:=HOST OPEN FORM(\"f\";320;200;11;area)\n$p:=HOST NEW PROCESS\nHOST SET PROCESS($p)\nALERT(String(Current process))\n"
             "area:=5\nHOST SET PROCESS(1)\nASSERT(area#5)\nHOST CLOSE FORM($w)\nASSERT(area=0)\nHOST SET PROCESS($p)\nASSERT(area=5)",
             "2"},
            {"an allocation failure reaches the creation event; one it does not reach lapses with it",
             "HOST FAIL ALLOCATION(1)\n$w:=HOST OPEN FORM(\"f\";320;200;11;area)\nASSERT(area=0)\n"
             "HOST FAIL ALLOCATION(2)\n$v:=HOST OPEN FORM(\"g\";320;200;11;other)\nASSERT(other#0)\n"
             "$u:=HOST OPEN FORM(\"h\";320;200;11;third)\nASSERT(third#0)"},
            {"a method that does not exist is answered -1",
             "$w:=HOST OPEN FORM(\"f\";320;200;11;area)\nALERT(String(HOST AREA EVENT($w;21;7)))", "-1"},
        },
        echoPlugin());
}

// A script stops at its first refusal, so the earlier lines of each one must succeed for the
// expected line number to hold.
TEST(FormDirectives, RefuseWhatTheHostCannotDo) {
    // A local such as $area is refused because the area's variable is looked up among the
    // process's variables at every event. A width of 0 fits 16 bits and passes the coordinate
    // check, so the separate minimum of 1 has to catch it. HOST PURGE($t) and HOST NO HANDLE(3)
    // reach the two different checks of blobOrPicture: a variable of the wrong kind, and no
    // variable at all.
    expectFailures(
        {
            {"$w:=HOST OPEN FORM(\"f\";320;200;11;$area)",
             "t.4dm:1: HOST OPEN FORM: the area's variable must be a process variable"},
            {"$w:=HOST OPEN FORM(\"f\";0;200;11;area)",
             "t.4dm:1: HOST OPEN FORM needs a width and a height of at least 1"},
            {"HOST CLOSE FORM(12)", "t.4dm:1: HOST CLOSE FORM: 12 is not a form window"},
            {"HOST SET PROCESS(3)", "t.4dm:1: HOST SET PROCESS: there is no process 3"},
            {"ALERT(HOST PROCESS STATE(0))", "t.4dm:1: HOST PROCESS STATE: there is no process 0"},
            {"$s:=HOST STEP OPERATION(1;0)", "t.4dm:1: HOST STEP OPERATION: no operation 1 is under way"},
            {"$op:=HOST BEGIN OPERATION(\"s\";1;40000)",
             "t.4dm:1: HOST BEGIN OPERATION: the mode fits 16 bits, got 40000"},
            {"$op:=HOST BEGIN OPERATION(\"s\";1)\n$s:=HOST STEP OPERATION($op;0;-1)",
             "t.4dm:2: HOST STEP OPERATION cannot move the clock back"},
            {"$op:=HOST BEGIN OPERATION(\"s\";1)\nHOST END OPERATION($op)\nHOST END OPERATION($op)",
             "t.4dm:3: HOST END OPERATION: no operation 1 is under way"},
            {"HOST REMOVE PRINT DATA(\"paper\")",
             "t.4dm:1: HOST REMOVE PRINT DATA takes \"print dialog\" or \"device mode\", got \"paper\""},
            {"C_TEXT($t)\nHOST PURGE($t)", "t.4dm:2: HOST PURGE: $t is not a BLOB or picture variable"},
            {"HOST NO HANDLE(3)", "t.4dm:1: HOST NO HANDLE takes a BLOB or picture variable"},
            {"HOST NULL ARGUMENT(0)", "t.4dm:1: HOST NULL ARGUMENT takes an argument number from 1 to 64, got 0"},
            {"ALERT(HOST DRAWN TEXT(5))", "t.4dm:1: HOST DRAWN TEXT: 5 is not a window"},
        },
        echoPlugin());
}

// A file NAME.4dm beside the script is the project method NAME: it runs with
// its parameters, in the form's process, and its failure fails the script.
TEST(FormDirectives, RunProjectMethodsFromTheFilesBesideTheScript) {
    // Declared first so that the folder outlives the run that reads its files.
    toolbox::testing::TempFolder folder;
    auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the run opens it; binary mode keeps the line ends as written.
        std::ofstream(folder.file(name), std::ios::binary) << text;
    };
    // The parameter is kept in a process variable, which shows afterwards in which process the
    // method ran. Only 13 makes it fail.
    write("EchoMethod.4dm", "seen:=$1\nASSERT($1#13;\"thirteen\")\n");
    write("main.4dm",
          "$w:=HOST OPEN FORM(\"f\";320;200;11;area)\n$p:=HOST NEW PROCESS\nHOST SET PROCESS($p)\n"
          "$n:=HOST AREA EVENT($w;21;42)\nASSERT(Current process=$p)\nHOST SET PROCESS(1)\nASSERT(seen=42)\n"
          "$n:=HOST AREA EVENT($w;21;13)\n");
    harness::script::RunOptions options;
    options.pluginPath = echoPlugin();
    // Run from a file, because project methods are looked for beside the script.
    harness::script::RunResult r = harness::script::runScriptFile(folder.file("main.4dm"), options);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, folder.file("main.4dm") + ":8: in method EchoMethod, line 2: ASSERT failed: thirteen");
}

}  // namespace
