// The dialect: expressions and their 32-bit arithmetic, control flow,
// variables and arrays, and errors with their FILE:LINE messages.
#include <gtest/gtest.h>

#include "script/testing/run_script.h"

namespace {

using harness::script::testing::expectFailures;
using harness::script::testing::expectOutputs;
using harness::script::testing::runText;

// Pins arithmetic that is easy to get subtly wrong. Integer division truncates toward zero and the
// remainder takes the dividend's sign, so -7\2 is -3 and -7%3 is -1. Reals are rounded before an
// integer division: 7.6 becomes 8, and 8\2 is 4. Longint results keep their low 32 bits, so
// 65536*65536, which is 2^32, gives 0. The literal 2147483648 is a real, yet -2147483648 counts as
// a longint, since subtracting 1 from it wraps to 2147483647.
TEST(Expressions, EvaluateAs4DDoes) {
    const struct {
        // Two layers of escapes apply: C++ decodes the literal first, then the script decodes its
        // own string. In the first Length row the script receives a\tb\r\n between quotes and
        // reads a, tab, b, carriage return and line feed, hence 5.
        const char* expression;
        // A whole-valued real prints without a decimal point (6/3 shows 2), so the text alone does
        // not reveal the kind. Overflow does: 2147483647+1 wraps to a negative longint, while
        // 2147483647+1.0 shows 2147483648 because one real operand makes the sum a real.
        const char* shown;
    } cases[] = {
        {"1+2", "3"},
        {"10-2-3", "5"},
        {"2*3+1", "7"},
        {"(1+2)*3", "9"},
        {"7/2", "3.5"},
        {"6/3", "2"},
        {"7\\2", "3"},
        {"-7\\2", "-3"},
        {"7%3", "1"},
        {"-7%3", "-1"},
        {"7.6\\2", "4"},  // reals are rounded to longints first
        // Longint arithmetic is 32-bit two's complement.
        {"2147483647+1", "-2147483648"},
        {"-2147483648-1", "2147483647"},
        {"65536*65536", "0"},
        {"-(-2147483648)", "-2147483648"},
        {"(-2147483648)\\(-1)", "-2147483648"},
        {"(-2147483648)%(-1)", "0"},
        {"0xFFFFFFFF", "-1"},
        {"0x7fffffff", "2147483647"},
        {"0x1F+1", "32"},
        {"2147483648", "2147483648"},  // beyond 32 bits: a real
        {"-2147483648", "-2147483648"},
        {"1e-3", "0.001"},
        {"1.5*2", "3"},
        {"0.1+0.2", "0.30000000000000004"},
        {"2147483647+1.0", "2147483648"},
        {"\"ab\"+\"cd\"",
         "ab"
         "cd"},
        {"Length(\"a\\tb\\r\\n\")", "5"},
        {"Character code(\"\\\\\")", "92"},
        {"Character code(Substring(\"\\\"\";1;1))", "34"},
        {"Length(\"h\xC3\xA9llo\")", "5"},        // UTF-8 in the file, one host character
        {"Character code(\"\xC3\xA9\")", "142"},  // the host's e acute
        {"Substring(\"abcdef\";2;3)", "bcd"},
        {"Substring(\"abcdef\";4)", "def"},
        {"Substring(\"abc\";5)", ""},
        {"Substring(\"abc\";0;2)", "ab"},
        {"Position(\"cd\";\"abcdef\")", "3"},
        {"Position(\"x\";\"abc\")", "0"},
        {"Char(65)+Char(66)", "AB"},
        {"Num(\"12.5\")", "12.5"},
        {"Num(\" -3abc\")", "-3"},
        {"Num(\"abc\")", "0"},
        {"Num(\"A1B2C3\")", "123"},  // 4D ignores what is not part of a number
        {"Num(\"-123e2\")", "-12300"},
        {"Num(\"1.5e-1x\")", "0.15"},
        {"Num(\"12e\")", "12"},
        {"Num(\"-\")", "0"},
        {"1=1", "True"},
        {"3<2", "False"},
        {"2<=2", "True"},
        {"3#3", "False"},
        {"1=1.0", "True"},
        {"\"a\"<\"b\"", "True"},
        {"\"a\"=\"A\"", "False"},  // byte for byte
        {"(1<2) & (2<3)", "True"},
        {"(1>2) | (2<3)", "True"},
        {"Not(True)", "False"},
        {"Substring(Temporary folder;Length(Temporary folder))", "\\"},
    };
    for (const auto& c : cases) {
        // Every row shares the assertions below, so the trace is what tells which expression a
        // failure belongs to.
        SCOPED_TRACE(c.expression);
        // The expression is pasted in unquoted, so a row must hold one complete expression on a
        // single line. String also takes the text and boolean results here, which lets one wrapper
        // serve all rows.
        auto r = runText(std::string("ALERT(String(") + c.expression + "))\n");
        // A script that fails ends the whole test here, leaving later rows unrun; a wrong value
        // below is only recorded and the loop goes on.
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.output(), c.shown);
    }
}

// Each row gives a label, a script and the lines it should print, joined by line feeds. The For
// rows fix when the bounds are read and what the counter holds afterwards, which scripts can
// observe.
TEST(Statements, RunAsWritten) {
    // Counting down from 10 by 4 prints 10, 6 and 2, then leaves -2, the first value past the end.
    // With $n at 2, the loop runs twice although the body raises $n to 4, and $i ends at 3. A loop
    // ending at 2147483647 must stop without stepping past it, as the wrapped counter would still
    // be below the bound. In the last ALERT row a final line end adds no line of its own, but an
    // empty text prints one empty line.
    expectOutputs({
        {"If and Else",
         "$a:=3\nIf ($a>2)\n  ALERT(\"big\")\nElse\n  ALERT(\"small\")\nEnd if\nIf ($a>5)\n  ALERT(\"huge\")\nEnd if\n",
         "big"},
        {"nested blocks", "For ($i;1;3)\n  If ($i%2=1)\n    ALERT(String($i))\n  End if\nEnd for\n", "1\n3"},
        {"For counts down with a step and leaves the counter past the end",
         "For ($i;10;1;-4)\n  ALERT(String($i))\nEnd for\nALERT(String($i))\n", "10\n6\n2\n-2"},
        {"For evaluates its bounds once",
         "$n:=2\nFor ($i;1;$n)\n  $n:=$n+1\nEnd for\nALERT(String($i)+\" \"+String($n))\n", "3 4"},
        {"For whose start is past the end runs no time",
         "For ($i;5;1)\n  ALERT(\"never\")\nEnd for\nALERT(String($i))\n", "5"},
        {"For up to the largest longint ends",
         "$n:=0\nFor ($i;2147483646;2147483647)\n  $n:=$n+1\nEnd for\nALERT(String($n))\n", "2"},
        {"While", "$n:=1\nWhile ($n<100)\n  $n:=$n*3\nEnd while\nALERT(String($n))\n", "243"},
        {"a command without arguments by its name alone", "$v:=GetVersion\nALERT(String($v))\n", "100001"},
        {"comments and blank lines", "// a comment\n\n$a:=1 // after a statement\nALERT(String($a)) // \"quoted\"\n",
         "1"},
        {"keywords and names ignore case", "c_longint($a)\n$A:=2\nif ($a=2)\n  alert(string($a))\nend IF\n", "2"},
        {"names with spaces however spaced",
         "ARRAY LONGINT($a;2)\nIf (Size  of\tarray($a)=2)\n  ALERT(\"two\")\nEnd   if\n", "two"},
        {"process variables", "counter:=5\ncounter:=counter+1\nALERT(String(counter))\n", "6"},
        {"the script runs in process 1", "ALERT(String(Current process))\n", "1"},
        {"Document is the host's variable", "Document:=\"C:\\\\x.txt\"\nALERT(Document)\n", "C:\\x.txt"},
        {"ALERT prints a text's lines as lines", "ALERT(\"a\\rb\\nc\\r\\nd\\r\")\nALERT(\"\")\nALERT(\"\\n\\ne\")\n",
         "a\nb\nc\nd\n\n\n\ne"},
    });
}

// A declared kind governs every later store: the value is converted to the variable's kind, and
// the variable does not change to suit the value. Without a declaration, the first assignment
// settles the kind.
TEST(Variables, KeepTheirDeclaredTypes) {
    // 40000 stored in 16 bits becomes 40000 - 65536 = -25536. Halves round away from zero, so 2.5
    // gives 3 and -2.5 gives -3. A longint accepts values up to 4294967295 as the unsigned form of
    // the same 32 bits, hence -1; the error table below shows 5000000000 being refused.
    expectOutputs({
        {"integer wraps to 16 bits", "C_INTEGER($i)\n$i:=40000\nALERT(String($i))\n", "-25536"},
        {"longint rounds a real", "C_LONGINT($l)\n$l:=2.5\nALERT(String($l))\n$l:=-2.5\nALERT(String($l))\n", "3\n-3"},
        {"longint takes an unsigned word", "C_LONGINT($l)\n$l:=4294967295\nALERT(String($l))\n", "-1"},
        {"real from a longint", "C_REAL($r)\n$r:=3\nALERT(String($r/2))\n", "1.5"},
        {"string is cut to its width", "C_STRING(3;$s)\n$s:=\"abcdef\"\nALERT($s)\n", "abc"},
        {"an undeclared variable takes its first value's type", "$r:=1.5\n$r:=2\nALERT(String($r/4))\n", "0.5"},
        {"boolean", "C_BOOLEAN($b)\nALERT(String($b))\n$b:=1<2\nALERT(String($b))\n", "False\nTrue"},
        {"declaring again keeps the value", "C_LONGINT($a)\n$a:=4\nC_LONGINT($a)\nALERT(String($a))\n", "4"},
        {"text", "C_TEXT($t)\n$t:=\"x\"\n$t:=$t+$t\nALERT($t+String(Length($t)))\n", "xx2"},
    });
}

// An array declared with n elements has indexes 0 to n, and Size of array leaves element zero out.
// Elements not yet assigned read as 0 or empty text.
TEST(Arrays, HaveElementZeroAndKeepElementsOnResize) {
    // In the first row $a{1} was never set, so the sum is 7 + 0 + 9 = 16 while the size stays 2.
    // In the resize row, shrinking from 3 to 1 discards the later elements, so growing back to 2
    // yields an empty $a{2} while $a{1} still holds x. Redeclaring with another kind starts
    // afresh, and the old 5 is gone.
    expectOutputs({
        {"longint",
         "ARRAY LONGINT($a;2)\n$a{0}:=7\n$a{2}:=9\nALERT(String($a{0}+$a{1}+$a{2})+\" \"+String(Size of array($a)))\n",
         "16 2"},
        {"integer wraps", "ARRAY INTEGER($a;1)\n$a{1}:=65537\nALERT(String($a{1}))\n", "1"},
        {"real", "ARRAY REAL($a;1)\n$a{1}:=0.25\nALERT(String($a{1}*2))\n", "0.5"},
        {"text", "ARRAY TEXT($a;2)\n$a{1}:=\"one\"\n$a{2}:=\"\"\n$a{1}:=$a{1}+\"!\"\nALERT($a{1}+$a{2}+$a{0})\n",
         "one!"},
        {"string cut to width", "ARRAY STRING(4;$a;1)\n$a{1}:=\"abcdefg\"\nALERT($a{1})\n", "abcd"},
        {"resize keeps elements",
         "ARRAY TEXT($a;3)\n$a{1}:=\"x\"\n$a{3}:=\"z\"\nARRAY TEXT($a;1)\nARRAY TEXT($a;2)\nALERT($a{1}+\"[\"+$a{2}+\"]\"+String(Size of array($a)))\n",
         "x[]2"},
        {"another kind replaces the array",
         "ARRAY LONGINT($a;2)\n$a{1}:=5\nARRAY TEXT($a;1)\nALERT(\"[\"+$a{1}+\"]\")\n", "[]"},
        {"index from an expression", "ARRAY LONGINT($a;4)\n$i:=2\n$a{$i*2}:=8\nALERT(String($a{4}))\n", "8"},
        {"process array", "ARRAY LONGINT(list;1)\nlist{1}:=3\nALERT(String(list{1}))\n", "3"},
    });
}

TEST(Errors, NameTheirFileAndLine) {
    // How a misspelt name is reported depends on its form: GetVersoin alone reads as a variable,
    // while a name with spaces or parentheses reads as a command. The method file hint appears for
    // one-word names such as Foo, not for names with spaces. Mixed operators are refused only
    // where left-to-right order differs from the usual precedence: $y=1+2 would compare first, so
    // it needs parentheses, whereas $a+1=3 is accepted. Columns count from 1 at the start of the
    // line. In the last row the euro sign passes and only the arrow is reported.
    expectFailures({
        {"$a:=1\n$b:=$c\n", "t.4dm:2: variable $c is not defined"},
        {"\n\nFoo(1)\n", "t.4dm:3: unknown command 'Foo' (and no method file Foo.4dm beside the script)"},
        {"$a:=1\nIf ($a=1)\n  $a:=2\n", "t.4dm:2: 'If' is not closed by 'End if'"},
        {"For ($i;1;2)\n  If ($i=1)\n    $a:=2\nEnd for\n",
         "t.4dm:2: 'If' is not closed by 'End if' before the 'End for' of line 4"},
        {"If (True)\n  While (False)\nElse\nEnd if\n",
         "t.4dm:2: 'While' is not closed by 'End while' before the 'Else' of line 3"},
        {"HOST ANSWER DIALOGUE(\"C:\\\\a.txt\")\n",
         "t.4dm:1: unknown command 'HOST ANSWER DIALOGUE'; did you mean 'HOST ANSWER DIALOG'?"},
        {"$v:=Get Version\n", "t.4dm:1: unknown command 'Get Version'; did you mean 'GetVersion'?"},
        {"ASSERT(HOST START UPP=1022)\n", "t.4dm:1: unknown command 'HOST START UPP'; did you mean 'HOST START UP'?"},
        {"$v:=Size of arrays($a)\n", "t.4dm:1: unknown command 'Size of arrays'; did you mean 'Size of array'?"},
        {"DocumentCreat($d;\"\";0;\"\")\n",
         "t.4dm:1: unknown command 'DocumentCreat' (and no method file DocumentCreat.4dm beside the script); did you mean 'DocumentCreate'?"},
        {"$v:=GetVersoin\n", "t.4dm:1: variable GetVersoin is not defined; did you mean the command 'GetVersion'?"},
        {"C_LONGINT($d)\n$p:=Temporary folder+\"lathe leak.txt\"\nASSERT(DocumentCreate($d;\"\";256;$p)=0)\n$a:=1\n",
         "t.4dm:3: at the end: a document made by DocumentCreate at line 3 was never closed (DocumentClose)"},
        {"C_LONGINT($s)\nASSERT(TransferOpen($s;\"ACM\";Temporary folder)=0)\n",
         "t.4dm:2: at the end: a transfer set made by TransferOpen at line 2 was never closed (TransferClose)"},
        {"For ($i;1;2)\nEnd if\n", "t.4dm:2: 'End if' without its opening statement"},
        {"End while\n", "t.4dm:1: 'End while' without its opening statement"},
        {"$a:=\"x\"+1\n", "t.4dm:1: '+' cannot combine a text and a longint"},
        {"$a:=1\\0\n", "t.4dm:1: division by zero"},
        {"$a:=1%0\n", "t.4dm:1: modulo by zero"},
        {"$a:=1/0\n", "t.4dm:1: division by zero"},
        {"ARRAY LONGINT($a;2)\n$a{3}:=1\n", "t.4dm:2: index 3 out of range: $a has elements 0 to 2"},
        {"ARRAY LONGINT($a;2)\n$b:=$a{-1}\n", "t.4dm:2: index -1 out of range: $a has elements 0 to 2"},
        {"ARRAY LONGINT($a;2)\n$b:=$a\n", "t.4dm:2: array $a used as a value; give an element: $a{i}"},
        {"$b:=$a{1}\n", "t.4dm:1: array $a is not defined"},
        {"$x:=ClassifyReal(\"x\")\n",
         "t.4dm:1: wrong argument kind: argument 1 of ClassifyReal is declared real, got a text ('\"x\"')"},
        {"$x:=ClassifyReal(1;2)\n", "t.4dm:1: ClassifyReal takes 1 argument(s), got 2"},
        {"$x:=(1=1) | (1=2) & (2=2)\n",
         "t.4dm:1: add parentheses: 4D evaluates operators from left to right, so '&' applies to everything before it (column 19)"},
        {"$x:=$y=1+2\n",
         "t.4dm:1: add parentheses: 4D evaluates operators from left to right, so '+' applies to everything before it (column 9)"},
        {"ASSERT(1=2)\n", "t.4dm:1: ASSERT failed: 1=2"},
        {"$a:=1\nASSERT($a+1=3;\"why \"+String($a))\n", "t.4dm:2: ASSERT failed: why 1"},
        {"$s:=\"abc\n", "t.4dm:1: unterminated string"},
        {"$s:=\"a\\qb\"\n", "t.4dm:1: unknown escape '\\q' in a string"},
        {"$s:=12ab\n", "t.4dm:1: variable 12ab is not defined"},
        {"$s:=0x123456789\n", "t.4dm:1: hexadecimal literal wider than 32 bits"},
        {"$s:=1 ? 2\n", "t.4dm:1: expected ':' of the ternary operator at the end of the line"},
        {"$s:=(1+2\n", "t.4dm:1: expected ')' at the end of the line"},
        {"$s:=\n", "t.4dm:1: expected an expression at the end of the line"},
        {"1+2\n", "t.4dm:1: '1+2' is not a statement; expected a command or an assignment"},
        {"If (1)\nEnd if\n", "t.4dm:1: If needs a boolean condition, got a longint"},
        {"For ($i;1;3;0)\nEnd for\n", "t.4dm:1: For with a step of 0 never ends"},
        {"C_LONGINT($a)\n$a:=\"x\"\n", "t.4dm:2: cannot assign a text to the longint variable $a"},
        {"C_LONGINT($a)\n$a:=5000000000\n", "t.4dm:2: 5000000000 does not fit the longint variable $a"},
        {"C_STRING(300;$s)\n", "t.4dm:1: a string width must be 1 to 255, got 300"},
        {"$a:=Char(256)\n", "t.4dm:1: Char needs a code from 0 to 255, got 256"},
        {"$a:=Length(1)\n", "t.4dm:1: argument 1 of Length must be a text, got '1'"},
        {"$a:=Substring(\"a\")\n", "t.4dm:1: Substring takes 2 to 3 argument(s), got 1"},
        {"$a:=HOST SHUT DOWN\n", "t.4dm:1: '$a' cannot take a value from something that answers nothing"},
        {"HOST START UP\nHOST SET VERSION(0x0650)\n", "t.4dm:2: HOST SET VERSION must come before start-up"},
        {"$v:=GetVersion\nHOST SET FLAGS(0)\n", "t.4dm:2: HOST SET FLAGS must come before start-up"},
        {"HOST ANSWER DIALOG(\"C:\\\\a.txt\")\n", "t.4dm:1: 1 queued dialog answer(s) were never used"},
        {"$s:=\"\xE2\x82\xAC\xE2\x86\x92\"\n", "t.4dm:1: the character U+2192 is not in the host's character set"},
    });
}

// Nesting has a fixed limit so that hostile depth ends in an ordinary error message instead of
// exhausting the stack. The depths here are far beyond the limit to make unbounded recursion show
// itself.
TEST(Errors, DeepNestingIsRefusedNotFollowed) {
    auto r = runText("$a:=" + std::string(100000, '(') + "1" + std::string(100000, ')') + "\n");
    EXPECT_EQ(r.message, "t.4dm:1: expression nested more than 200 deep");
    // A run of unary minus signs nests just as parentheses do and must count toward the same
    // limit. The undefined $b is not what gets reported, because the depth error comes first.
    r = runText("$a:=" + std::string(100000, '-') + "$b\n");
    EXPECT_EQ(r.message, "t.4dm:1: expression nested more than 200 deep");
    std::string blocks;
    for (int i = 0; i < 300; ++i) blocks += "If (True)\n";
    r = runText(blocks);
    EXPECT_EQ(r.message, "t.4dm:201: blocks nested more than 200 deep");
}

// A failure while running keeps what was already printed but executes nothing after it, so both
// the message and the output are checked.
TEST(Errors, StopTheRunAtTheFirstOne) {
    auto r = runText("ALERT(\"before\")\nASSERT(False)\nALERT(\"after\")\n");
    EXPECT_FALSE(r.ok);
    // With no message argument, ASSERT shows the source text of its condition, here False.
    EXPECT_EQ(r.message, "t.4dm:2: ASSERT failed: False");
    EXPECT_EQ(r.output(), "before");
}

TEST(Errors, ParseErrorsStopTheRunBeforeItStarts) {
    auto r = runText("ALERT(\"before\")\n$a:=(\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output(), "");
}

}  // namespace
