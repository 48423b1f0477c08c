// The documented declaration's rules, the page made from it, and the check of
// documented answers against the answers a test run saw.
#include <gtest/gtest.h>

#include "answer_check.h"
#include "markdown.h"
#include "reference.h"

namespace {

using command_reference::Observed;
using command_reference::readReference;
using command_reference::Reference;

// The position of each line matters here: messages quote it as "t.commands:LINE", counting from 1.
// The "#= -50" line is the 12th and the ThingLater declaration the 23rd, and the answer check
// below expects exactly those numbers, so a line added or removed above them must be matched
// there. Number 11 stands before 10 on purpose of no rule: groups keep commands in the order read.
const char kGood[] =
    "# an ordinary comment\n"
    "## Things\n"
    "#: What things are.\n"
    "7 ThingOpen(longint; string) : longint\n"
    "#: Opens a thing.\n"
    "#:\n"
    "#: A second paragraph.\n"
    "#1 thing: receives the thing's\n"
    "#+ reference\n"
    "#2 name: its name\n"
    "#= 0 opened\n"
    "#= -50 no such\n"
    "#+ thing\n"
    "8 ThingTouch(longint)\n"
    "#: Touches a thing.\n"
    "#1 thing: the thing\n"
    "9 ThingTouch(longint)\n"
    "11 ThingCount : longint\n"
    "#: Counts things.\n"
    "#> how many things\n"
    "#+ there are\n"
    "## Later\n"
    "10 ThingLater : longint\n"
    "#: Comes later.\n"
    "#! It answers nothing yet.\n"
    "#= 1 done\n";

TEST(CommandReference, ReadsGroupsCommandsArgumentsAndAnswers) {
    std::vector<std::string> problems;
    Reference ref = readReference(kGood, "t.commands", &problems);
    // front() is evaluated only when the expectation fails, so an empty list is never asked for
    // its first element.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The size checks are ASSERTs because the lines after them index into the deques; a short
    // result must end the test before that.
    ASSERT_EQ(ref.groups.size(), 2u);
    EXPECT_EQ(ref.groups[0].title, "Things");
    EXPECT_EQ(ref.groups[0].introduction, "What things are.");
    // Four numbers are declared in this group (7, 8, 9, 11) but make three commands, since 9
    // repeats the name of 8.
    ASSERT_EQ(ref.groups[0].commands.size(), 3u);
    const auto& open = ref.groups[0].commands[0];
    // The bare "#:" becomes an empty line between the two paragraphs.
    EXPECT_EQ(open.description, "Opens a thing.\n\nA second paragraph.");
    ASSERT_EQ(open.arguments.size(), 2u);
    EXPECT_EQ(open.arguments[0].name, "thing");
    // A "#+" line is joined to the text above it with one space.
    EXPECT_EQ(open.arguments[0].meaning, "receives the thing's reference");
    ASSERT_EQ(open.answers.size(), 2u);
    EXPECT_EQ(open.answers[1].code, -50);
    EXPECT_EQ(open.answers[1].meaning, "no such thing");
    // Compares addresses, not contents: both numbers must lead to the one CommandDoc held inside
    // ref, so the pointer is good only while ref lives.
    EXPECT_EQ(ref.byNumber(9), &ref.groups[0].commands[1]) << "9 shares 8's name: one command";
    EXPECT_EQ(ref.groups[0].commands[1].numbers, (std::vector<int>{8, 9}));
    // "#+" continues an answer given in words ("#>") as well as an argument or a numbered answer.
    EXPECT_EQ(ref.groups[0].commands[2].answer, "how many things there are");
    EXPECT_EQ(ref.groups[1].commands[0].notYetBuilt, "It answers nothing yet.");
}

TEST(CommandReference, NamesEachGapInTheDocumentation) {
    const struct {
        const char* what;
        const char* text;
        const char* problem;
    } cases[] = {
        {"no description", "## G\n1 A(longint) : longint\n#1 x: y\n#= 0 ok\n",
         "t.commands:2: A (1) has no description"},
        {"an argument short", "## G\n1 A(longint; text)\n#: Does.\n#1 x: y\n",
         "t.commands:2: A (1) declares 2 argument(s) and documents 1"},
        {"an answer for no result", "## G\n1 A\n#: Does.\n#= 0 ok\n",
         "t.commands:4: A answers no number; it has no answers to document"},
        {"a result without answers", "## G\n1 A : longint\n#: Does.\n",
         "t.commands:2: A (1) answers a number but documents no answer"},
        {"arguments out of order", "## G\n1 A(longint)\n#: Does.\n#2 x: y\n",
         "t.commands:4: argument 2 of A out of order"},
        {"an argument without a colon", "## G\n1 A(longint)\n#: Does.\n#1 x y\n",
         "t.commands:4: '#1' needs a name, a colon and what the argument means"},
        {"an answer twice", "## G\n1 A : longint\n#: Does.\n#= 0 ok\n#= 0 again\n",
         "t.commands:5: answer 0 documented twice"},
        {"documentation at the second number", "## G\n1 A\n#: Does.\n2 A\n#: Again.\n",
         "t.commands:5: A is documented at its first number, 1"},
        {"a shared name with other kinds", "## G\n1 A\n#: Does.\n2 A(text)\n",
         "t.commands:4: A (2) shares its name with 1 but not its argument and result kinds"},
        {"a bad declaration", "## G\n1 A(colour)\n", "t.commands:2: unknown argument kind 'colour'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        readReference(c.text, "t.commands", &problems);
        // Guards the front() below. A failure here leaves the whole test, so the remaining cases
        // do not run.
        ASSERT_FALSE(problems.empty());
        // Only the first problem is compared; a case may give rise to further ones.
        EXPECT_EQ(problems.front(), c.problem);
    }
}

TEST(CommandReference, PageShowsCallsArgumentsAnswersAndTheIndex) {
    std::vector<std::string> problems;
    std::string page = command_reference::markdownOf(readReference(kGood, "t.commands", &problems));
    // Fragments that must occur somewhere in the page; their order is not checked. The link
    // targets follow from the headings: "ThingTouch (8, 9)" becomes "thingtouch-8-9", in lower
    // case, without punctuation and with hyphens for spaces. A command without a result is shown
    // without "$result:=".
    const char* expected[] = {
        "- [Things](#things): [ThingOpen](#thingopen-7), [ThingTouch](#thingtouch-8-9), [ThingCount](#thingcount-11)\n",
        "### ThingOpen (7)\n\n    $result:=ThingOpen(thing; name)\n\nOpens a thing.\n\nA second paragraph.\n\n",
        "| thing | longint | receives the thing's reference |\n",
        "| answer (longint) | meaning |\n|---|---|\n| 0 | opened |\n| -50 | no such thing |\n",
        "### ThingTouch (8, 9)\n\n    ThingTouch(thing)\n\n",
        "Answers nothing.\n",
        "> **Not yet built.** It answers nothing yet.\n",
        "| 9 | [ThingTouch](#thingtouch-8-9) | Things |\n",
        "Answers longint: how many things there are\n",
        "| 10 | [ThingLater](#thinglater-10) (not yet built) | Later |\n",
    };
    for (const char* e : expected) EXPECT_NE(page.find(e), std::string::npos) << "missing:\n" << e << "\nin:\n" << page;
}

TEST(CommandReference, EachDocumentedAnswerMustHaveBeenSeen) {
    std::vector<std::string> problems;
    Reference ref = readReference(kGood, "t.commands", &problems);
    // Observed pairs a command number with the answers seen for it. The check runs from
    // documentation to observation: the 3 seen for command 7 is undocumented and still passes.
    // ThingLater's documented 1 may stay unseen while its "#!" mark stands, but seeing it makes
    // the mark itself the problem. ThingCount, answered in words alone, needs no observation.
    const struct {
        const char* what;
        Observed observed;
        std::vector<std::string> problems;
    } cases[] = {
        {"all seen", {{7, {0, -50, 3}}}, {}},
        {"one never seen",
         {{7, {0}}},
         {"t.commands:12: ThingOpen (7) is documented to answer -50, but no test saw it do so"}},
        {"a built command still marked",
         {{7, {0, -50}}, {10, {1}}},
         {"t.commands:23: ThingLater (10) answers 1 now: remove its '#!' not-yet-built mark"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so an extra message fails a case just as a missing one does.
        EXPECT_EQ(command_reference::checkAnswers(ref, c.observed, "t.commands"), c.problems);
    }
}

}  // namespace
