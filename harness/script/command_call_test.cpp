// Plug-in commands called from scripts, through the echo plug-in: every
// argument kind laid out as the host lays it out, output arguments, real and
// string results, temporaries copied back, and wrong kinds refused.
#include <gtest/gtest.h>

#include "script/testing/run_script.h"

namespace {

using harness::script::testing::echoPlugin;
using harness::script::testing::expectFailures;
using harness::script::testing::expectOutputs;

// Each row holds a name, a script and, where one is expected, the warning text. The scripts check
// themselves with ASSERT, and the values show what the echo commands do: EchoNumbers answers the
// sum of its first two arguments and doubles all three, so 5 and 3 give 8 and leave 10 and 6.
// EchoTexts answers the length its text had before the call and appends "!" to both arguments.
TEST(CommandCalls, PassEveryKindAsTheHostDoes) {
    // 40000 does not fit 16 bits and arrives as 40000 - 65536 = -25536. In the row with $r and $i,
    // $r goes through a longint temporary, while $i is passed once by its own storage and once
    // through a real temporary; both copies of $i end at 8, so the copy-back agrees. The
    // three-character string gets a fourth character from the command, and setting the variable to
    // its own value afterwards cuts it again. EchoArray's answer ends in the element count before
    // the call, as in 16002 for two longints, and the array then has one element more.
    expectOutputs(
        {
            {"numbers by address",
             "C_LONGINT($l)\nC_INTEGER($s)\nC_REAL($r)\n$l:=5\n$s:=3\n$r:=1.25\n"
             "ASSERT(EchoNumbers($l;$s;$r)=8)\nASSERT($l=10)\nASSERT($s=6)\nASSERT($r=2.5)"},
            {"literals in temporary storage", "ASSERT(EchoNumbers(1;2;3)=3)"},
            {"an integer argument is 16 bits", "ASSERT(EchoNumbers(0;40000;0)=-25536)",
             "t.4dm:1: warning: argument 2 of EchoNumbers is declared integer: '40000' is passed as -25536"},
            {"a variable of another number kind is converted and copied back",
             "C_INTEGER($i)\n$i:=4\nC_REAL($r)\n$r:=3\n$x:=EchoNumbers($r;$i;$i)\nASSERT($x=7)\nASSERT($r=6)\nASSERT($i=8)",
             "t.4dm:5: warning: argument 1 of EchoNumbers is declared longint, and $r is a real variable: it takes the command's whole-number value"},
            {"an undefined variable becomes an output of the declared kind", "EchoNothing($new)\nASSERT($new=7)"},
            {"string and text by address",
             "C_STRING(10;$s)\n$s:=\"abc\"\nC_TEXT($t)\n$t:=\"hello\"\nASSERT(EchoTexts($s;$t)=5)\nASSERT($s=\"abc!\")\nASSERT($t=\"hello!\")"},
            {"a string variable keeps its declared width after the command",
             "C_STRING(3;$s)\n$s:=\"abc\"\n$n:=EchoTexts($s;\"x\")\nASSERT($s=\"abc\")\nASSERT(Length($s)=3)\n"
             "$n:=EchoTexts($s;\"x\")\nASSERT($s=\"abc\")"},
            {"an empty text is an empty Handle", "C_TEXT($t)\nASSERT(EchoTexts(\"\";$t)=0)\nASSERT($t=\"!\")"},
            {"a text variable for a string argument",
             "C_TEXT($t)\n$t:=\"ab\"\n$n:=EchoTexts($t;\"x\")\nASSERT($t=\"ab!\")"},
            {"an element is copied back",
             "ARRAY TEXT($a;2)\n$a{1}:=\"q\"\n$n:=EchoTexts(\"s\";$a{1})\nASSERT($a{1}=\"q!\")"},
            {"Document is copied back", "Document:=\"doc\"\n$n:=EchoTexts(\"s\";Document)\nASSERT(Document=\"doc!\")"},
            {"longint array",
             "ARRAY LONGINT($a;2)\nASSERT(EchoArray($a)=16002)\nASSERT(Size of array($a)=3)\nASSERT($a{3}=30)\nASSERT($a{0}=0)"},
            {"string array",
             "ARRAY STRING(5;$a;2)\n$a{1}:=\"ab\"\n$a{2}:=\"cd\"\nASSERT(EchoArray($a)=21002)\nASSERT($a{1}=\"AB\")\nASSERT($a{2}=\"CD\")\n"
             "ASSERT(Size of array($a)=3)\nASSERT($a{3}=\"\")"},
            {"text array, an element's Handle replaced",
             "ARRAY TEXT($a;1)\n$a{1}:=\"old\"\nASSERT(EchoArray($a)=18001)\nASSERT($a{1}=\"new\")\nASSERT(Size of array($a)=2)"},
            {"an array kind the command refuses", "ARRAY REAL($a;1)\nASSERT(EchoArray($a)=-9966)"},
            {"a BLOB whose Handle the command replaces",
             "C_BLOB($b)\nSET BLOB SIZE($b;9)\nASSERT(EchoBlob($b)=9)\nASSERT(BLOB size($b)=5)\nASSERT(BLOB to text($b;3)=\"fresh\")"},
            {"a real result through R*", "ASSERT(EchoReal(1.5)=3)"},
            {"a string result through R*", "ASSERT(EchoString(\"abc\")=\"cba\")"},
            {"an integer result is 16 bits", "ASSERT(EchoShort=0x2345)"},
            {"a failed allocation in the command, not in the script's temporaries",
             "HOST FAIL ALLOCATION(1)\n$n:=EchoLeak(\"a text temporary\")\nASSERT(EchoTexts(\"after\";\"x\")=1)"},
        },
        echoPlugin());
}

// The warnings come from comparing the value given with the one the temporary holds after
// conversion. Arguments passed by their own storage skip that comparison, which is why the
// undefined $id never causes a warning. The last row expects empty output, so a warning about a
// value that fits would fail the test.
TEST(CommandCalls, WarnOfValuesCutOrConvertedToFit) {
    // Each "é" is two bytes in the script but one in the host's character set, hence 300
    // characters and not 600. 70000 wraps to 70000 - 65536 = 4464, while -32768 is the lowest
    // 16-bit value and passes silently. Halves round away from zero: 2.5 becomes 3 and 3.5 becomes
    // 4. The value is added in parentheses only where the source text differs from it, as for
    // '$y+1'. In the $r row the number itself is unchanged, so the warning rests on the variable's
    // type alone.
    expectOutputs({
        {"a text longer than a string",
         "$t:=\"\"\nFor ($i;1;300)\n  $t:=$t+\"é\"\nEnd for\n$x:=GetStringFromList(1;1;0)\n$n:=FindResourceID($t;$t;$id;0)\n",
         "t.4dm:6: warning: argument 1 of FindResourceID is declared string: '$t' (300 characters) is cut to 255\n"
         "t.4dm:6: warning: argument 2 of FindResourceID is declared string: '$t' (300 characters) is cut to 255"},
        {"a number beyond 16 bits", "$x:=RandomStep(70000)\n$x:=RandomStep(-32768)\n",
         "t.4dm:1: warning: argument 1 of RandomStep is declared integer: '70000' is passed as 4464"},
        {"a real rounded for a longint", "$x:=RandomBelow(2.5)\n$y:=2.5\n$x:=RandomBelow($y+1)\n",
         "t.4dm:1: warning: argument 1 of RandomBelow is declared longint: '2.5' is passed as 3\n"
         "t.4dm:3: warning: argument 1 of RandomBelow is declared longint: '$y+1' (3.5) is passed as 4"},
        {"a real variable for a longint output", "C_REAL($r)\nExchangeLongs($r;$r)\n",
         "t.4dm:2: warning: argument 1 of ExchangeLongs is declared longint, and $r is a real variable: it takes the command's whole-number value\n"
         "t.4dm:2: warning: argument 2 of ExchangeLongs is declared longint, and $r is a real variable: it takes the command's whole-number value"},
        {"values that fit say nothing",
         "C_TEXT($t)\n$t:=\"STR#\"\n$n:=FindResourceID($t;$t;$id;0)\n$x:=RandomStep(-3)\n", ""},
    });
}

// These messages come from several stages: the argument count is checked first, then each
// argument's kind in order, before the command runs. An undefined variable is refused only for an
// array argument, since for other kinds it would be created as an output.
TEST(CommandCalls, RefuseWrongArguments) {
    // EchoNothing($y) passes the argument checks and runs; it is the assignment to $x that fails,
    // because the command answers nothing. In the EchoLeak row the script goes on to its last
    // ALERT, yet the failure names the second script line, because the block is traced to the
    // command that began before its allocation.
    expectFailures(
        {
            {"$n:=EchoArray(1)", "t.4dm:1: wrong argument kind: argument 1 of EchoArray must be an array variable"},
            {"$n:=EchoArray($a)", "t.4dm:1: argument 1 of EchoArray must be an array; $a is not defined"},
            {"C_LONGINT($a)\n$n:=EchoArray($a)",
             "t.4dm:2: wrong argument kind: argument 1 of EchoArray is declared array, and $a is a longint variable"},
            {"ARRAY LONGINT($a;1)\n$n:=EchoReal($a)",
             "t.4dm:2: wrong argument kind: argument 1 of EchoReal is declared real, and $a is an array"},
            {"$n:=EchoBlob(\"x\")",
             "t.4dm:1: wrong argument kind: argument 1 of EchoBlob is declared blob, got a text ('\"x\"')"},
            {"$n:=EchoNumbers(\"a\";1;1)",
             "t.4dm:1: wrong argument kind: argument 1 of EchoNumbers is declared longint, got a text ('\"a\"')"},
            {"$n:=EchoNumbers(1;2)", "t.4dm:1: EchoNumbers takes 3 argument(s), got 2"},
            {"$x:=EchoNothing($y)", "t.4dm:1: '$x' cannot take a value from something that answers nothing"},
            {"ALERT(\"x\")\n$n:=EchoLeak(\"\")\nALERT(\"y\")",
             "t.4dm:2: at the end: a block of 16 bytes made by EchoLeak at line 2 was never released (A7 A7 A7 A7 A7 A7 A7 A7 A7 A7 A7 A7 A7 A7 A7 A7)"},
        },
        echoPlugin());
}

}  // namespace
