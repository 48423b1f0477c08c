// The test host's warnings about commands that did nothing or took another
// value than the one given, with Lathe itself: each silent case prints its
// warning at its line, the plug-in's answers unchanged; and the cases that
// must stay quiet.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "script/command_warnings.h"
#include "script/script_run.h"
#include "script/testing/run_script.h"
#include "stand_in/stand_in_host.h"
#include "test_support/temp_folder.h"

namespace {

using harness::script::testing::expectFailures;
using harness::script::testing::expectOutputs;

// Runs small scripts and holds what they print against the warnings expected, word for word and
// with the script's line in front; rewording a message means changing it here too. Cases without
// expected text are the ones that must stay quiet. The scripts also assert the commands' answers
// or effects, which shows that warning about a call does not alter it. One test instead checks the
// shipped declaration text, and one writes a project method beside the main script, since its
// warning depends on the method's file. The last test covers what is reported once a script has
// ended.
TEST(CommandWarnings, CipherCommandsOnABlobThatHoldsNoLiveContext) {
    // The cases cover a BLOB that is empty, one byte short (2077 of 2078) and filled with other
    // bytes. The literal "x" has no name, so its warning says just "the text". After the cut
    // context, CipherDispose must print nothing: it warns only about a BLOB it left untouched, so
    // the case relies on its changing this one.
    expectOutputs({
        {"never made",
         "C_BLOB($ctx)\n$t:=\"card 4111 1111 1111 1111\"\nCipherApplyText($ctx;$t)\nASSERT($t=\"card 4111 1111 1111 1111\")",
         "t.4dm:3: warning: CipherApplyText did nothing: $ctx holds no cipher context (it is empty: never made by CipherNew, or "
         "disposed of by CipherDispose), so the text $t was left as it was, not enciphered"},
        {"disposed of",
         "C_BLOB($ctx;$b)\nSET BLOB SIZE($b;8)\n$e:=CipherNew($ctx;\"key\")\nCipherDispose($ctx)\nCipherApplyBlob($ctx;$b)",
         "t.4dm:5: warning: CipherApplyBlob did nothing: $ctx holds no cipher context (it is empty: never made by CipherNew, or "
         "disposed of by CipherDispose), so the BLOB $b was left as it was, not enciphered"},
        {"a context cut short",
         "C_BLOB($ctx)\n$e:=CipherNew($ctx;\"key\")\nSET BLOB SIZE($ctx;2077)\nCipherApplyText($ctx;\"x\")\nCipherDispose($ctx)",
         "t.4dm:4: warning: CipherApplyText did nothing: $ctx holds no cipher context (it holds 2077 bytes, not a context's 2078), "
         "so the text was left as it was, not enciphered"},
        {"bytes of something else, also to CipherDispose",
         "C_BLOB($b)\nSET BLOB SIZE($b;12)\nCipherApplyBlob($b;$b)\nCipherDispose($b)",
         "t.4dm:3: warning: CipherApplyBlob did nothing: $b holds no cipher context (its 12 bytes are not a context made by "
         "CipherNew), so the BLOB $b was left as it was, not enciphered\n"
         "t.4dm:4: warning: CipherDispose did nothing: $b holds no cipher context (its 12 bytes are not a context made by CipherNew)"},
        {"a live context says nothing, nor does disposing of an empty BLOB twice",
         "C_BLOB($ctx)\n$e:=CipherNew($ctx;\"key\")\n$t:=\"abc\"\nCipherApplyText($ctx;$t)\nASSERT($t#\"abc\")\n"
         "CipherDispose($ctx)\nCipherDispose($ctx)"},
        {"a saved random state serves as a context",
         "C_BLOB($s)\n$e:=RandomSaveState($s)\n$t:=\"abc\"\nCipherApplyText($s;$t)\nASSERT($t#\"abc\")"},
    });
}

TEST(CommandWarnings, ProgressValuesAndButtonsTheAreaTakesOtherwise) {
    const std::string form = "$w:=HOST OPEN FORM(\"p\";320;200;33;area)\n";
    // A null warning means the call must print nothing. The quiet cases add several calls in one
    // expression to test them in one run. In the last of them the area is 0 and both calls answer
    // -50, so values that would otherwise be reported, -5 and 99, go without a warning.
    struct Case {
        const char* name;
        const char* call;
        const char* warning;
    } cases[] = {
        {"a negative current value is read as unsigned", "ProgressSetValue(area;-5;100)",
         "ProgressSetValue reads the current value and the total as unsigned numbers: the current value -5 is taken as "
         "4294967291, so the bar is drawn full"},
        {"a negative total too", "ProgressSetValue(area;5;-1)",
         "ProgressSetValue reads the current value and the total as unsigned numbers: the total -1 as 4294967295, so the bar is "
         "drawn 0% full"},
        {"beyond the total", "ProgressSetValue(area;150;100)",
         "ProgressSetValue: the current value 150 is beyond the total 100, so the bar is drawn full"},
        {"at the total, below it, no bar: nothing",
         "ProgressSetValue(area;100;100)+ProgressSetValue(area;3;100)+ProgressSetValue(area;7;0)", nullptr},
        {"button flags beyond the three bits", "ProgressSetButtons(area;99)",
         "ProgressSetButtons takes the bits 1 (Pause), 2 (Stop) and 4 (Continue): 99 has 96 besides, which it ignores (it acts as 3)"},
        {"the three bits: nothing", "ProgressSetButtons(area;7)", nullptr},
        {"a command that answers -50 did say so", "ProgressSetValue(0;-5;100)+ProgressSetButtons(0;99)", nullptr},
    };
    std::vector<harness::script::testing::OutputCase> table;
    std::vector<std::string> scripts, outputs;
    // The table keeps bare c_str() pointers into these strings. If a vector grew, its strings
    // would move and the pointers to short ones, stored inside the string object, would dangle.
    // The reserved size must therefore cover every case.
    scripts.reserve(std::size(cases));
    outputs.reserve(std::size(cases));
    for (const Case& c : cases) {
        scripts.push_back(form + "$e:=" + c.call + "\nHOST CLOSE FORM($w)");
        outputs.push_back(c.warning ? std::string("t.4dm:2: warning: ") + c.warning : std::string());
        // The pointers are taken only after both strings are in place, and the vectors outlive the
        // call that reads the table.
        table.push_back({c.name, scripts.back().c_str(), outputs.back().c_str()});
    }
    expectOutputs(table);
}

TEST(CommandWarnings, ArraysOfAKindTheCommandRefusesNameTheKindsItTakes) {
    // The first script asserts that the answer is still -50 while the warning is printed.
    // ArrayToStringList returns nothing, so its warning quotes no answer. The last case passes the
    // same document reference 0 as the second but an array of the right kind: the kind alone
    // decides the warning, not the outcome of the call.
    expectOutputs({
        {"a text array to DocumentWriteLine",
         "ARRAY TEXT($lines;2)\n$path:=Temporary folder+\"warned.txt\"\nASSERT(DocumentCreate($doc;\"\";256;$path)=0)\n"
         "ASSERT(DocumentWriteLine($doc;$lines)=-50)\nASSERT(DocumentClose($doc)=0)\nDELETE DOCUMENT($path)",
         "t.4dm:4: warning: argument 2 of DocumentWriteLine must be a string array (ARRAY STRING); $lines is a text array "
         "(ARRAY TEXT), which it refuses: it answered -50 and did nothing"},
        {"a longint array to DocumentReadLine", "ARRAY LONGINT($a;0)\n$e:=DocumentReadLine(0;$a)",
         "t.4dm:2: warning: argument 2 of DocumentReadLine must be a string array (ARRAY STRING); $a is a longint array "
         "(ARRAY LONGINT), which it refuses: it answered -50 and did nothing"},
        {"a command that answers nothing", "ARRAY REAL($r;1)\nArrayToStringList($r;-1;0)",
         "t.4dm:2: warning: argument 1 of ArrayToStringList must be an integer, longint, text or string array (ARRAY INTEGER, "
         "ARRAY LONGINT, ARRAY TEXT, ARRAY STRING); $r is a real array (ARRAY REAL), which it refuses: it did nothing"},
        {"a kind it takes: nothing", "ARRAY STRING(20;$s;0)\n$e:=DocumentReadLine(0;$s)"},
    });
}

// Every array argument of Lathe's declaration names the kinds it takes in
// its reference line, so that no refusal goes without its warning.
TEST(CommandWarnings, TheReferenceNamesTheKindsOfEveryArrayArgument) {
    const std::string path = harness::programDirectory() + "Lathe\\Lathe.commands";  // as it ships beside the plug-in
    // Binary mode leaves any carriage returns in the text, so the constructor has to strip them
    // itself.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    // The same text goes through both readers: this one yields the kinds named in the reference
    // lines, and the Declarations below yield the arguments that need them.
    harness::script::CommandWarnings warnings(text.str());
    harness::Declarations declarations;
    std::string error;
    ASSERT_TRUE(declarations.parse(text.str(), "Lathe.commands", &error)) << error;
    std::set<std::string> documented;  // a command offered twice is documented at its first number
    int arrays = 0;
    for (const auto& [number, d] : declarations.all()) {
        if (!documented.insert(d.name).second) continue;
        for (size_t i = 0; i < d.arguments.size(); ++i) {
            if (d.arguments[i] != harness::Kind::Array) continue;
            ++arrays;
            // The index counts from 0 and the message from 1, as the reference lines do.
            EXPECT_FALSE(warnings.arrayKinds(d.name, i).empty()) << d.name << " argument " << i + 1;
        }
    }
    // Guards against an empty pass: if no array argument were found, the loop above would check
    // nothing and still succeed.
    EXPECT_GE(arrays, 5);
    // The loop accepts any set that is not empty, so one known argument is compared exactly. Index
    // 1 is the command's second argument.
    EXPECT_EQ(warnings.arrayKinds("DocumentWriteLine", 1),
              std::set<harness::script::ArrayKind>{harness::script::ArrayKind::String});
}

TEST(CommandWarnings, AnAreaVariableOfAnotherKind) {
    // The warning belongs to the line that opens the form, not to the declaration. The assertion
    // after it shows that the variable then works as the area's longint, whatever it held before.
    expectOutputs({
        {"a text variable",
         "C_TEXT(area)\narea:=\"x\"\n$w:=HOST OPEN FORM(\"p\";320;200;33;area)\nASSERT(ProgressSetValue(area;1;2)=0)\nHOST CLOSE FORM($w)",
         "t.4dm:3: warning: the area's variable area is a text variable: 4D keeps an area's object in a longint, so area becomes "
         "a longint and what it held is lost"},
        {"a longint: nothing", "C_LONGINT(area)\n$w:=HOST OPEN FORM(\"p\";320;200;33;area)\nHOST CLOSE FORM($w)"},
    });
}

// PB_Activated receives the area's process number, a longint.
TEST(CommandWarnings, AProjectMethodDeclaringOtherParameterKindsThanTheHostPasses) {
    // The second method declares $1 inside an If, which shows that nested blocks are searched, and
    // its reported line is that of the method's own text. A null output means no warning.
    struct Case {
        const char* method;
        const char* output;
    } cases[] = {
        {"C_TEXT($1)\nseen:=$1\n",
         "warning: method PB_Activated declares $1 text at its line 1, but the host passes it a longint: the declaration empties "
         "$1 and the value passed is lost"},
        {"If (True)\n  C_BLOB($1)\nEnd if\n",
         "warning: method PB_Activated declares $1 BLOB at its line 2, but the host passes it a longint: the declaration empties "
         "$1 and the value passed is lost"},
        {"C_LONGINT($1)\nseen:=$1\n", nullptr},
        // Another kind of number takes the value converted.
        {"C_REAL($1)\nASSERT($1>0)\n", nullptr},
        {"C_INTEGER($1)\nASSERT($1>0)\n", nullptr},
        {"C_TEXT($2)\n", nullptr},  // a parameter the host does not pass is the method's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        toolbox::testing::TempFolder folder;
        // The file's name is the method's name, so it must stand in the same folder as main.4dm
        // and be called PB_Activated. Each stream is a temporary that closes at the end of its
        // statement, so both files are complete before the script runs.
        std::ofstream(folder.file("PB_Activated.4dm"), std::ios::binary) << c.method;
        std::ofstream(folder.file("main.4dm"), std::ios::binary)
            << "$w:=HOST OPEN FORM(\"p\";320;200;33;area)\n$e:=ProgressSetProcess(area;1)\n$n:=HOST AREA EVENT($w;21)\n"
               "$n:=HOST AREA EVENT($w;21)\nHOST CLOSE FORM($w)\n";
        harness::script::RunOptions options;
        std::string output;
        // Collects every printed line, so that an extra or repeated warning makes the comparison
        // below fail.
        options.print = [&](const std::string& line) { output += line + "\n"; };
        harness::script::RunResult r = harness::script::runScriptFile(folder.file("main.4dm"), options);
        // A mismatched declaration is only warned about: the run itself must still succeed.
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_EQ(output, c.output ? folder.file("main.4dm") + ":3: " + c.output + "\n" : std::string())
            << "once, at the first call";
    }
}

TEST(CommandWarnings, AFileDialogWithNoAnswerQueuedSaysHowToQueueOne) {
    // The mode is 0, so bit 256 is missing and the empty name leads to a file dialog. With no
    // answer queued it counts as cancelled, which the assertion pins as the answer 100003.
    expectOutputs({
        {"mode bit 256 forgotten", "ASSERT(DocumentCreate($doc;Temporary folder+\"x.txt\";0;$path)=100003)",
         "t.4dm:1: warning: file dialog \"\" had no answer queued: cancelled; queue its answer with HOST ANSWER DIALOG(path) or "
         "HOST CANCEL DIALOG before the command, or name the document by its path with mode bit 256"},
    });
}

// Every kind of object the plug-in hands a method, left at the end, is
// named (documents and transfer sets: the interpreter's tests).
TEST(CommandWarnings, ContextsAndAreasLeftAreReportedAtTheEnd) {
    expectFailures({
        {"$w:=HOST OPEN FORM(\"p\";320;200;33;area)\n$n:=HOST AREA EVENT($w;16;-1)\nHOST CLOSE FORM($w)",
         "t.4dm:3: at the end: a progress area was never disposed of: its variable no longer held it when its form closed (a "
         "second creation event, or the variable overwritten)"},
        {"$w:=HOST OPEN FORM(\"p\";320;200;57;area)\n$n:=HOST AREA EVENT($w;16;-1)\nHOST CLOSE FORM($w)",
         "t.4dm:3: at the end: a picture area was never disposed of: its variable no longer held it when its form closed (a "
         "second creation event, or the variable overwritten)"},
        {"C_BLOB($ctx)\n$e:=CipherNew($ctx;\"key\")\nCipherApplyText($ctx;\"abc\")",
         "t.4dm:2: at the end: a cipher context made by CipherNew at line 2 was never disposed of (CipherDispose)"},
        {"C_BLOB($a;$b)\n$e:=CipherNew($a;\"k\")\n$e:=CipherNew($b;\"k\")",
         "t.4dm:2: at the end: a cipher context made by CipherNew at line 2 was never disposed of (CipherDispose); and 1 more left "
         "at the end:"},
        // A context left beside a block left is told after it, not dropped.
        {"C_BLOB($c)\n$e:=CipherNew($c;\"k\")\n$e:=DocumentCreate($d;\"\";256;Temporary folder+\"x.txt\")",
         "t.4dm:3: at the end: a document made by DocumentCreate at line 3 was never closed (DocumentClose); and 1 more left at "
         "the end:"},
    });
    // Keying one BLOB twice and disposing of it once must leave nothing to report. The saved
    // random state is the counterpart: its bytes serve as a context, but CipherNew did not make
    // it, so a check on the bytes alone would wrongly list it.
    expectOutputs({
        {"disposed of", "C_BLOB($ctx)\n$e:=CipherNew($ctx;\"key\")\nCipherDispose($ctx)"},
        {"keyed again in place, then disposed of",
         "C_BLOB($ctx)\n$e:=CipherNew($ctx;\"a\")\n$e:=CipherNew($ctx;\"b\")\nCipherDispose($ctx)"},
        {"a saved random state is data, not a context to dispose of", "C_BLOB($s)\n$e:=RandomSaveState($s)"},
    });
}

}  // namespace
