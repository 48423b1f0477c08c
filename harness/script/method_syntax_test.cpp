// 4D's method-file form: tokens, the blocks and operators of real methods,
// project methods called by name, what the stand-in host lacks, the messages
// of the reader, and lathe-run --check over a folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "script/script_check.h"
#include "script/testing/run_script.h"
#include "test_support/temp_folder.h"

namespace {

using harness::script::testing::echoPlugin;
using harness::script::testing::expectFailures;
using harness::script::testing::expectOutputs;
using harness::script::testing::runText;

// Methods as 4D exports them: attributes first, tokens, tabs, trailing spaces
// after control words, CR LF line ends.
TEST(MethodFiles, RunEachGroupOfConstructsAs4DMeansIt) {
    // Each row is a name, a script and the lines it must print. In the first row only the first
    // true case of a pass counts: 2 adds 10 although it is even, 4 and 6 add 1 each, and 1, 3 and
    // 5 add 100 each, which makes 312. In the dates row, one month after 2020-01-31 would be
    // February 31, which runs over the 29 days of that February to 2020-03-02. The && and || row
    // depends on the right operand being skipped, since undefinedVar has no value.
    expectOutputs({
        {"tokens and Case of",
         "//%attributes = {\"lang\":\"en\",\"invisible\":true}\r\n"
         "C_LONGINT:C283($i;$n)\r\nC_TEXT:C284($t)\r\n$n:=0\r\n"
         "For ($i;1;6)\r\n\tCase of \r\n\t\t: ($i=2)\r\n\t\t\t$n:=$n+10\r\n\t\t: (($i%2)=0)\r\n\t\t\t$n:=$n+1\r\n"
         "\t\tElse \r\n\t\t\t$n:=$n+100\r\n\tEnd case \r\nEnd for \r\nALERT:C41(String:C10($n))\r\n",
         "312"},
        {"a token's number decides, in any language",
         "ALERT:C41(Chaine:C10(Est un document:K24:1)+Chaine:C10(Est un dossier:K24:2))\n", "10"},
        {"constants by name and token",
         "ALERT:C41(String:C10(Char:C90(Tab:K15:37)=\"\\t\")+String:C10(Is longint:K8:6)+Folder separator:K24:12)\n",
         "True9\\"},
        {"pointers to variables and elements",
         "C_POINTER:C301($p;$q)\nARRAY TEXT:C222($a;2)\n$a{1}:=\"x\"\n$p:=->$a\n$p->{2}:=\"y\"\n$q:=->$a{1}\n$q->:=$q->+\"!\"\n"
         "ALERT:C41($a{1}+$a{2}+String:C10(Size of array:C274($p->)))\nALERT:C41(String:C10(Is nil pointer:C315($p)))\n",
         "x!y2\nFalse"},
        {"interprocess variables are shared by every process",
         "<>shared:=5\n$p:=HOST NEW PROCESS\nHOST SET PROCESS($p)\n<>shared:=<>shared+1\nHOST SET PROCESS(1)\nALERT(String(<>shared))\n",
         "6"},
        {"the * argument and a bare sort order",
         "ARRAY LONGINT:C221($a;0)\nAPPEND TO ARRAY:C911($a;3)\nAPPEND TO ARRAY:C911($a;1)\nSORT ARRAY:C229($a;>)\n"
         "$d:=Current date:C33(*)\nALERT:C41(String:C10($a{1})+String:C10(Type:C295($d)=Is date:K8:7))\n",
         "1True"},
        {"line continuation and block comments",
         "$t:=\"a\"+\\\n\t\"b\"+\\  \n\"c\"\n/* a comment\r\n  over lines */ALERT($t)\n", "abc"},
        {"var and its initial value",
         "var $a; $b : Text\nvar $n : Integer:=41\nvar $d : Date\n$n+=1\nALERT:C41($a+$b+String:C10($n)+String:C10($d=!00-00-00!))\n",
         "42True"},
        {"Repeat, While, break, continue",
         "$i:=0\n$s:=\"\"\nRepeat \n\t$i:=$i+1\n\tIf ($i=2)\n\t\tcontinue\n\tEnd if \n\t$s:=$s+String($i)\nUntil ($i>=4)\n"
         "While (True)\n\tbreak\nEnd while \nALERT($s)\n",
         "134"},
        {"operators of 4D",
         "ALERT(String(2^10)+\" \"+String(6 & 3)+\" \"+String(6 | 3)+\" \"+String(6 ^| 3)+\" \"+String(1 << 4)+\" \"+"
         "String(0 ?+ 3)+\" \"+String(8 ?? 3)+\" \"+String((1=1) ? \"y\" : \"n\"))\n",
         "1024 2 7 5 16 8 True y"},
        {"&& and || stop at the operand that decides",
         "ALERT(String((1=2) && (Length(undefinedVar)=0))+String((1=1) || (Length(undefinedVar)=0)))\n", "FalseTrue"},
        {"dates and times",
         "$d:=!2020-02-28!+1\n$t:=?01:00:00?+?00:30:05?\nALERT(String($d)+\" \"+String($t)+\" \"+String(!2020-03-01!-!2020-02-01!)+\" \"+"
         "String(Add to date(!2020-01-31!;0;1;0)))\n",
         "2020-02-29 01:30:05 29 2020-03-02"},
        {"characters and two-dimensional arrays",
         "$t:=\"hello\"\n$t[[1]]:=\"j\"\nARRAY TEXT($a;2;3)\n$a{2}{3}:=$t[[5]]\nALERT($t+$a{2}{3}+String(Size of array($a))+String(Size of array($a{2})))\n",
         "jelloo23"},
        {"names beyond ASCII and starting with a digit, a byte-order mark",
         "\xEF\xBB\xBF$caf\xC3\xA9:=1\n$2D_x:=$caf\xC3\xA9+1\nALERT(String($2D_x))\n", "2"},
        {"Try and Catch", "Try\n\t$x:=1/0\nCatch\n\tALERT(\"caught\")\nEnd try\n", "caught"},
        {"CR alone ends lines", "$a:=1\r$b:=2\rALERT(String($a+$b))\r", "3"},
        {"texts, numbers, arrays",
         "ARRAY TEXT($a;0)\nAPPEND TO ARRAY($a;\"b\")\nINSERT IN ARRAY($a;1)\n$a{1}:=\"a\"\nDELETE FROM ARRAY($a;2)\n"
         "ALERT(Replace string(\"aXbx\";\"x\";\"-\")+\" \"+Uppercase(\"ab\")+\" \"+String(Position(\"a\";\"aba\";2))+\" \"+"
         "String(1234.5;\"###,##0.00\")+\" \"+String(Find in array($a;\"a\"))+String(Size of array($a)))\n",
         "a-b- AB 3 1,234.50 11"},
        {"Choose, Asserted, the platform, the method's name",
         "ALERT:C41(Choose:C955(1=1;\"yes\";\"no\")+Choose:C955(2;\"a\";\"b\";\"c\")+String:C10(Asserted:C1132(2>1;\"never\")))\n"
         "ALERT:C41(String:C10(Is Windows:C1573)+String:C10(Is macOS:C1572)+\" \"+Current method name:C684)\n",
         "yescTrue\nTrueFalse t"},
    });
}

// What real methods write and the reader once refused: field names of
// several words, a comment continued by \, query operators as arguments,
// the compiler's declarations of a method's parameters, system variables of
// several words, arithmetic read from left to right, pointers to elements of
// two-dimensional arrays, plug-in command tokens.
TEST(MethodFiles, ReadWhatRealMethodsWrite) {
    // Output includes warnings as well as alerts, so the arithmetic row expects both. Without
    // operator precedence 1+2*3 is (1+2)*3 = 9, and 0x0012 << 4+1 is (18 << 4)+1 = 289; the
    // columns in the warnings count from 1. In $n<<>limit the lexer must prefer < followed by
    // <>limit over a shift, which gives 3<5 and then 3>5. The rows on a path not taken check that
    // such lines parse, not that they run.
    expectOutputs({
        {"a field name of several words, on a path not taken",
         "If (False:C215)\r\n\t$n:=[People:1]Last Name:3+\" \"+[People:1]First Name:2\r\nEnd if \r\nALERT:C41(\"read\")\r\n",
         "read"},
        {"a // comment that ends with \\ goes on over the next line",
         "$n:=1\n//$n:=Compute(\\\n\t\"a\"; \\\n\t\"b\")\nALERT(String($n))\n", "1"},
        {"query operators as arguments, on a path not taken",
         "If (False)\n\tQUERY:C277([People:1]; [People:1]Age:2>3; *)\n\tQUERY:C277([People:1];  & ; [People:1]Age:2<9; *)\n"
         "\tQUERY:C277([People:1];  | ; [People:1]Age:2=1; *)\n\tQUERY:C277([People:1];  # ; [People:1]Age:2=0)\nEnd if \nALERT(\"read\")\n",
         "read"},
        {"the compiler's declaration of a method's parameters is ignored",
         "C_TEXT:C284(Make label ;$0)\nC_LONGINT:C283(Make label ;$1;$2)\nALERT(\"read\")\n", "read"},
        {"system variables of several words, on a path not taken",
         "If (False)\n\t$t:=error method+String(error line)+Error formula\nEnd if \nALERT(\"read\")\n", "read"},
        {"arithmetic read from left to right, with a warning",
         "$x:=1+2*3\n$y:=0x0012 << 4+1\nALERT(String($x)+\" \"+String($y))\n",
         "t.4dm:1: warning: 4D evaluates operators from left to right: '*' applies to everything before it (column 8)\n"
         "t.4dm:2: warning: 4D evaluates operators from left to right: '+' applies to everything before it (column 16)\n9 289"},
        {"< before an interprocess variable",
         "<>limit:=5\n$n:=3\nALERT:C41(String:C10($n<<>limit)+String:C10($n><>limit))\n", "TrueFalse"},
        {"a pointer to an element of a two-dimensional array",
         "ARRAY TEXT:C222($a;2;3)\n$a{2}{3}:=\"x\"\nC_POINTER:C301($p)\n$p:=->$a{2}{3}\n$p->:=$p->+\"y\"\nALERT:C41($a{2}{3})\n",
         "xy"},
        {"a plug-in command's token names the command by its number",
         "$v:=Lathe version:P21749:66\nASSERT:C1129($v=GetVersion)\nALERT:C41(\"same\")\n", "same"},
    });
    expectFailures({
        {"ARRAY LONGINT:C221($a;2;2)\n$p:=->$a{2}{1}\nARRAY LONGINT:C221($a;1;2)\n$n:=$p->\n",
         "t.4dm:4: '$p' points to $a{2}{1}, which no longer exists"},
        {"$v:=GetVersion:P12000:66\n", "t.4dm:1: GetVersion is a plug-in command the stand-in host has not loaded"},
        {"$x:=Get 4D folder:C485(Logs folder:K5:19)\n",
         "t.4dm:1: Get 4D folder(7): the logs folder is not available in the stand-in host"},
        {"$x:=Get 4D folder:C485\n",
         "t.4dm:1: Get 4D folder(0): the active 4D folder is not available in the stand-in host"},
        {"$x:=Asserted:C1132(1=2;\"not so\")\n", "t.4dm:1: ASSERT failed: not so"},
        {"$x:=Choose:C955(3;\"a\";\"b\")\n", "t.4dm:1: Choose has no value for 3 (2 value(s))"},
    });
}

// Each kind of thing the stand-in host lacks stops the run in 4D's terms,
// at the line that uses it; a path not taken still runs.
TEST(MethodFiles, SayWhatTheHostLacksWhenTheLineRuns) {
    expectFailures({
        {"If (False)\n\tQUERY:C277([People:1];[People:1]Name:2=\"x\")\nEnd if \nQUERY:C277([People:1])\n",
         "t.4dm:4: QUERY is a 4D command the stand-in host does not provide"},
        {"$e:=Form event code:C388\n", "t.4dm:1: Form event code is a 4D command the stand-in host does not provide"},
        {"$e:=On Load:K2:1\n", "t.4dm:1: On Load is a 4D constant the stand-in host does not provide"},
        {"WR New offscreen area:P12000:7\n",
         "t.4dm:1: WR New offscreen area is a plug-in command the stand-in host has not loaded"},
        {"$n:=[People:1]Name:2\n", "t.4dm:1: tables and fields are not available in the stand-in host"},
        {"$o:=New object:C1471\n$n:=$o.name\n",
         "t.4dm:1: New object is a 4D command the stand-in host does not provide"},
        {"C_OBJECT($o)\n$n:=$o.name.first\n", "t.4dm:2: object notation is not available in the stand-in host"},
        {"$e:=ds.People.all()\n", "t.4dm:1: ORDA (ds) is not available in the stand-in host"},
        {"$f:=cs.Thing.new()\n", "t.4dm:1: classes (cs.) are not available in the stand-in host"},
        {"Class constructor\n", "t.4dm:1: classes (Class constructor) are not available in the stand-in host"},
        {"For each ($x;$c)\n\t$n:=1\nEnd for each\n",
         "t.4dm:1: For each walks collections, objects and entity selections, which the stand-in host does not have"},
        {"Begin SQL\n\tSELECT * FROM People\nEnd SQL\n",
         "t.4dm:1: SQL (Begin SQL) is not available in the stand-in host"},
        {"$o:={name: \"x\", size: 2}\n", "t.4dm:1: object notation is not available in the stand-in host"},
        {"$c:=[1, 2, 3]\n", "t.4dm:1: object notation is not available in the stand-in host"},
        {"$t:=String:C10(255;\"&x\")\n",
         "t.4dm:1: String format \"&x\" is a 4D format the stand-in host does not provide"},
        {"Try\n\tQUERY:C277\nEnd try\n", "t.4dm:2: QUERY is a 4D command the stand-in host does not provide"},
    });
}

TEST(MethodFiles, ReaderMessagesNameTheTokenAndColumn) {
    expectFailures({
        {"$x:=1 \xC3\xA9\xE2\x82\xAC\n", "t.4dm:1: unexpected '\xC3\xA9\xE2\x82\xAC' after the statement (column 7)"},
        {"$x:=1 @ 2\n", "t.4dm:1: unexpected character '@' at column 7"},
        {"$x:=Case of\n", "t.4dm:1: 'Case of' is a control word, not a command: it begins a line of its own"},
        {"$x:=(1 += 2)\n", "t.4dm:1: expected ')', found '+=' (column 8)"},
        {"$x:=1 -> 2\n", "t.4dm:1: unexpected '->' after the statement (column 7)"},
        {"/* never closed\n$x:=1\n", "t.4dm:1: '/*' is not closed by '*/'"},
        {"$x:=1 */\n", "t.4dm:1: '*/' here: a comment closed inside a statement"},
        {"Case of\n\t$x:=1\n\t: (True)\nEnd case\n",
         "t.4dm:2: a statement in 'Case of' before its first ': (condition)'"},
        {": (True)\n", "t.4dm:1: ': (condition)' outside 'Case of'"},
        {"Case of\n\t: (True)\n\t\tIf (True)\n\t: (False)\nEnd case\n",
         "t.4dm:3: 'If' is not closed by 'End if' before the ': (condition)' of line 4"},
        {"Repeat\n$x:=1\n", "t.4dm:1: 'Repeat' is not closed by 'Until'"},
        {"UnknownThing\n",
         "t.4dm:1: 'UnknownThing' is not a statement: no command, project method (UnknownThing.4dm beside the script) or control word has that name"},
        {"break\n", "t.4dm:1: 'Break' outside a loop"},
        {"$p:=->2\n", "t.4dm:1: '->' needs a variable or an array element, got '2'"},
        {"C_POINTER($p)\n$x:=$p->\n", "t.4dm:2: '$p' is a nil pointer"},
    });
}

// A name whose token is another command's is read by the number, with a
// warning when the file is read.
TEST(MethodFiles, WarnOfATokenThatContradictsItsName) {
    // C10 is the number of String, so the call gives the text "12" and not a length. The warning
    // comes first in the output because it is issued when the file is read.
    auto r = runText("ALERT:C41(Length:C10(12))\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.output(),
              "t.4dm:1: warning: 'Length' is written with the token of 'string' (:C10): read as 'string'\n12");
}

// A line of any length of terms reads and runs.
TEST(MethodFiles, LongChainsOfOperatorsRun) {
    // The line holds 9000 additions and some 18000 characters. A reader or evaluator that called
    // itself once per operator would go thousands of calls deep here, so this guards the stack as
    // well as the sum.
    std::string line = "$x:=0";
    for (int i = 0; i < 9000; ++i) line += "+1";
    auto r = runText(line + "\nASSERT($x=9000)\n");
    EXPECT_TRUE(r.ok) << r.message;
}

// A temporary folder of method files with main.4dm as the entry point. The other files become
// methods by their names, so each test must write them, and main.4dm itself, before it calls run.
struct MethodFolder {
    toolbox::testing::TempFolder folder;
    void write(const std::string& name, const std::string& text) {
        // Binary mode keeps the line ends exactly as the test writes them; text mode on Windows
        // would turn \n into \r\n. The stream is a temporary, so the file is flushed and closed at
        // the end of the statement, before a run can open it.
        std::ofstream(folder.file(name), std::ios::binary) << text;
    }
    harness::script::RunResult run(const std::string& plugin = "") {
        harness::script::RunOptions options;
        options.pluginPath = plugin;
        return harness::script::runScriptFile(folder.file("main.4dm"), options);
    }
};

// Methods call each other by name (of one word or several), with $1..$n, ${n}, $0, #DECLARE
// and Count parameters.
TEST(MethodFiles, CallProjectMethodsByName) {
    // The methods below cover the ways to declare and return values, and main.4dm checks each with
    // ASSERT. A failed ASSERT ends the run with its line, so the test only has to look at r.ok.
    MethodFolder m;
    // ${$i} reads the parameter whose number is in $i. Sum(1;2;3) adds up to 6; Sum without
    // arguments runs the loop from 1 to 0, that is not at all, and leaves $0 at 0.
    m.write(
        "Sum.4dm",
        "//%attributes = {}\nC_LONGINT:C283($0;$i)\n$0:=0\nFor ($i;1;Count parameters:C259)\n\t$0:=$0+${$i}\nEnd for \n");
    // The result is the named variable $r, returned without a return statement or $0.
    m.write("Join.4dm", "#DECLARE($a : Text; $b : Text)->$r : Text\n$r:=$a+\"-\"+$b\n");
    // Early(1) leaves at return with its value, while Early(0) passes the If and answers through
    // $0. The two ways of returning must work in one method.
    m.write("Early.4dm", "If ($1>0)\n\treturn \"positive\"\nEnd if \n$0:=\"not\"\n");
    // The pointer leads to a local variable of the caller, so the assignment has to reach main's
    // $t and not a local of the same name in this method.
    m.write("SetIt.4dm", "C_POINTER($1)\n$1->:=\"set\"\n");
    // A name without $ is a process variable, shared by the methods of the process. Main sets it
    // to 0 and calls NoArgs once without and once with parentheses, so it must end at 2.
    m.write("NoArgs.4dm", "calls:=calls+1\n");
    m.write("Typed.4dm", "#DECLARE() : Text\nreturn \"typed\"\n");
    m.write("Bare.4dm", "#DECLARE : Text\nreturn \"bare\"\n");
    // ${2} declares the second parameter and those after it as Text. Rest(0;"a";"b") loops over 2
    // and 3 and gives "ab"; Rest(0) loops from 2 to 1, so $r keeps the empty text it was declared
    // with.
    m.write(
        "Rest.4dm",
        "#DECLARE($first : Integer) : Text\nvar ${2} : Text\nvar $r : Text\nFor ($i;2;Count parameters)\n\t$r:=$r+${$i}\nEnd for \nreturn $r\n");
    m.write("RestOld.4dm", "C_TEXT($0)\nC_LONGINT(${1})\n$0:=String(Count parameters)\n");
    // The method's name has a space, and its C_LONGINT line begins with that name, the compiler's
    // form of declaring parameters. The nested call in main gives 1+1 = 2, then 2+1 = 3.
    m.write("Next Number.4dm", "C_LONGINT:C283(Next Number ;$0;$1)\n$0:=$1+1\n");
    m.write(
        "main.4dm",
        "calls:=0\nNoArgs\nNoArgs()\nASSERT(calls=2)\nASSERT(Sum(1;2;3)=6)\nASSERT(Sum=0)\nASSERT(Join(\"a\";\"b\")=\"a-b\")\n"
        "ASSERT(Early(1)=\"positive\")\nASSERT(Early(0)=\"not\")\n$t:=\"\"\nSetIt(->$t)\nASSERT($t=\"set\")\n"
        "ASSERT(Count parameters=0)\nASSERT(Typed=\"typed\")\nASSERT(Bare=\"bare\")\nASSERT(Rest(0;\"a\";\"b\")=\"ab\")\n"
        "ASSERT(Rest(0)=\"\")\nASSERT(RestOld=\"0\")\nASSERT(RestOld(1;2)=\"2\")\nASSERT(Next Number(Next Number(1))=3)\n");
    auto r = m.run();
    EXPECT_TRUE(r.ok) << r.message;
}

// The folder of the running method stands for the database folder.
TEST(MethodFiles, Get4DFolderAnswersTheMethodsFolder) {
    // Where asks for the database folder from inside a called method, and main asks for the
    // resources folder directly, so both levels have to answer with the same base folder.
    MethodFolder m;
    m.write("Where.4dm", "$0:=Get 4D folder:C485(Database folder:K5:14;*)\n");
    m.write("main.4dm", "ALERT:C41(Where)\nALERT:C41(Get 4D folder:C485(Current resources folder:K5:16))\n");
    harness::script::RunOptions options;
    std::vector<std::string> lines;
    // The lines are collected one by one here, so the options are built by hand instead of going
    // through MethodFolder::run, which sets only the plug-in path.
    options.print = [&](const std::string& l) { lines.push_back(l); };
    auto r = harness::script::runScriptFile(m.folder.file("main.4dm"), options);
    ASSERT_TRUE(r.ok) << r.message;
    // The expected answers are the folder with its trailing separator, and "Resources\" appended
    // straight to it.
    const std::string folder = m.folder.file("");
    EXPECT_EQ(lines, (std::vector<std::string>{folder, folder + "Resources\\"}));
}

// A method's error stops the run with its place: recursion without end
// (whether the script's methods call each other or the plug-in runs a
// method that sends the area its own event), and a value the #DECLARE line
// cannot take, told at that line of the method.
TEST(MethodFiles, BoundHowDeepMethodsNest) {
    const struct {
        const char* name;
        const char* text;
        const char* main;
        std::string message;  // after the main file's path; FOLDER for the folder's
    } cases[] = {
        {"Deep", "$0:=Deep($1+1)\n", "$x:=Deep(1)\n",
         ":1: methods nested more than 256 deep at FOLDERDeep.4dm:1 (calling Deep)"},
        {"Named", "//%attributes = {}\n#DECLARE($t : Text)\n$0:=$t\n", "$a:=1\n$b:=2\n$x:=Named(5)\n",
         ":3: in method Named, line 2: parameter 1 ($t): cannot assign a longint to the text variable $t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MethodFolder m;
        m.write(std::string(c.name) + ".4dm", c.text);
        m.write("main.4dm", c.main);
        auto r = m.run();
        EXPECT_FALSE(r.ok);
        std::string message = c.message;
        // The temporary folder's path is known only at run time, so the first FOLDER in the
        // expected text is replaced by it; 6 is the length of that word. The message for Named has
        // no such mark and stays as it is.
        if (size_t at = message.find("FOLDER"); at != std::string::npos) message.replace(at, 6, m.folder.file(""));
        EXPECT_EQ(r.message, m.folder.file("main.4dm") + message);
    }

    // Here the recursion goes through the plug-in: main sends the area event 21, the plug-in runs
    // EchoMethod, and that sends event 21 again with its parameter raised by 1. The limit must
    // therefore also count methods that the host starts on the plug-in's behalf.
    MethodFolder area;
    area.write("EchoMethod.4dm", "$n:=HOST AREA EVENT(w;21;$1+1)\n");
    area.write("main.4dm", "w:=HOST OPEN FORM(\"f\";320;200;11;area)\n$n:=HOST AREA EVENT(w;21;1)\n");
    auto r = area.run(echoPlugin());
    EXPECT_FALSE(r.ok);
    // Only the part about the nesting is compared, with the file and line where the limit was met.
    EXPECT_NE(r.message.find("methods nested more than 256 deep at " + area.folder.file("EchoMethod.4dm") + ":1"),
              std::string::npos)
        << r.message;
}

// --check reports each file's errors and lacks, and a summary.
TEST(MethodFiles, CheckReadsAFolderWithoutRunningIt) {
    // Good.4dm holds an ASSERT that would fail if it ran, so its passing shows that the check only
    // reads. Its call of Helper is resolved by the file beside it.
    MethodFolder m;
    m.write("Good.4dm", "//%attributes = {}\nC_TEXT:C284($t)\n$t:=Helper(1)\nASSERT:C1129(False:C215)\n");
    m.write("Helper.4dm", "$0:=String:C10($1)\n");
    m.write("Lacking.4dm", "QUERY:C277([T:1])\nQUERY:C277([T:1])\n$o.x:=1\n");
    m.write("Bad.4dm", "If (True)\n$x:=1 @\n$y:=(\nMissing(1)\nEnd if\n");
    std::vector<std::string> lines;
    auto s = harness::script::checkMethodFiles({m.folder.path()}, "",
                                               [&](const std::string& l) { lines.push_back(l); });
    // Bad.4dm is the one file of four that does not read, which leaves 3. Lacking.4dm reads but
    // uses things the host does not have, which leaves 2 runnable.
    EXPECT_EQ(s.files, 4);
    EXPECT_EQ(s.readable, 3);
    EXPECT_EQ(s.runnable, 2);
    const std::string bad = m.folder.file("Bad.4dm"), lacking = m.folder.file("Lacking.4dm");
    std::vector<std::string> expected = {
        bad + ":2: unexpected character '@' at column 7",
        bad + ":3: expected an expression at the end of the line",
        bad + ":4: unknown command 'Missing' (and no method file Missing.4dm beside the script)",
        lacking + ":1: lacks: tables and fields are not available in the stand-in host",
        lacking + ":1: lacks: QUERY is a 4D command the stand-in host does not provide",
        lacking + ":3: lacks: object notation is not available in the stand-in host",
        "4 file(s): 3 read without a syntax error, 2 of them using nothing the stand-in host lacks; 3 syntax error(s), 3 thing(s) the host lacks",
    };
    EXPECT_EQ(lines, expected);
}

// A file that cannot be read is an error, not a method that passes; a link
// back to a folder already read is not read again.
TEST(MethodFiles, CheckCountsEachFileOnceAndOnlyWhatItRead) {
    MethodFolder m;
    m.write("Good.4dm", "$x:=1\n");
    m.write("Locked.4dm", "$x:=1\n");
    CreateDirectoryA(m.folder.file("sub").c_str(), nullptr);
    // Share mode 0 refuses every other open of the file while this handle exists, so the check
    // finds Locked.4dm but cannot read it.
    HANDLE locked = CreateFileA(m.folder.file("Locked.4dm").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    // sub\back points to the folder that holds sub. A walk that followed it without remembering
    // where it had been would find Good.4dm and Locked.4dm again and raise the count of files.
    const bool linked = CreateSymbolicLinkA(m.folder.file("sub\\back").c_str(), m.folder.path().c_str(),
                                            SYMBOLIC_LINK_FLAG_DIRECTORY);
    std::vector<std::string> lines;
    auto s = harness::script::checkMethodFiles({m.folder.path(), m.folder.file("Absent.4dm")}, "",
                                               [&](const std::string& l) { lines.push_back(l); });
    // The handle must stay open until the check is over, and be closed before the temporary folder
    // is cleared, since it would also block the deletion of the file.
    CloseHandle(locked);
    // Removing a directory link deletes the link and not the folder it points to. It goes before
    // the folder is cleared, so that the clean-up does not meet the loop.
    if (linked) RemoveDirectoryA(m.folder.file("sub\\back").c_str());
    // A link that could not be made is reported as a failure, because the counts below would then
    // hold without the loop having been tried. The remaining checks still run.
    EXPECT_TRUE(linked) << "no symbolic link under this Wine: the loop went untried";
    // The three are Good, Locked and the absent path, which counts as a file although nothing is
    // there. Only Good is readable, and the two others appear in the summary's count of syntax
    // errors.
    EXPECT_EQ(s.files, 3);
    EXPECT_EQ(s.readable, 1);
    const std::vector<std::string> expected = {
        m.folder.file("Locked.4dm") + ":1: the file cannot be read",
        m.folder.file("Absent.4dm") + ":1: no such file or folder",
        "3 file(s): 1 read without a syntax error, 1 of them using nothing the stand-in host lacks; 2 syntax error(s), 0 thing(s) the host lacks",
    };
    EXPECT_EQ(lines, expected);
}

// An error in the line that opens a block (a method not there, a bad
// condition) is one error: the block's lines and its closing line read on.
TEST(MethodFiles, CheckKeepsTheBlocksOfLinesWithErrors) {
    MethodFolder m;
    m.write("Blocks.4dm",
            "If (Missing(1))\n\t$x:=1\nEnd if \nCase of \n\t: (Missing(2))\n\t\t$x:=2\n\t: ($x=@)\nEnd case \n"
            "For ($i;1;Missing(3))\nEnd for \nRepeat \nUntil (Missing(4))\nWhile ($x=)\nEnd while \n");
    std::vector<std::string> lines;
    auto s = harness::script::checkMethodFiles({m.folder.path()}, "",
                                               [&](const std::string& l) { lines.push_back(l); });
    const std::string f = m.folder.file("Blocks.4dm");
    const std::string missing = ": unknown command 'Missing' (and no method file Missing.4dm beside the script)";
    std::vector<std::string> expected = {
        f + ":1" + missing,
        f + ":5" + missing,
        f + ":7: unexpected character '@' at column 8",
        f + ":9" + missing,
        f + ":12" + missing,
        f + ":13: expected an expression, found ')' (column 11)",
        "1 file(s): 0 read without a syntax error, 0 of them using nothing the stand-in host lacks; 6 syntax error(s), 0 thing(s) the host lacks",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(s.readable, 0);
}

}  // namespace
