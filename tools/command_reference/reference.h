// The command reference as the command declaration carries it. Beside each
// command line, comment lines that the host skips hold its documentation:
//   ## TITLE             starts a group of commands (or a section without any)
//   #: TEXT              the group's introduction before its first command, the
//                        command's description after it (Markdown; "#:" alone
//                        breaks the paragraph)
//   #N NAME: MEANING     argument N (from 1): its name and what it means
//   #> TEXT              what the command answers, in words (a count, a value)
//   #= CODE MEANING      an answer the command gives (a number), and when
//   #+ TEXT              continues the argument or answer above
//   #! TEXT              the command is declared but not built yet: what it does now
// A number that shares its name with an earlier one is the same command offered
// twice; it is documented at its first number.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "stand_in/declarations.h"

namespace command_reference {

struct ArgumentDoc {
    std::string name;
    std::string meaning;
};

struct AnswerDoc {
    int32_t code = 0;
    std::string meaning;
    int line = 0;
};

struct CommandDoc {
    harness::Declaration declaration;
    std::vector<int> numbers;  // the first, then the others that share the name
    std::string description;
    std::deque<ArgumentDoc> arguments;  // deques: the reader keeps pointers to the last one
    std::string answer;                 // the answer in words
    std::deque<AnswerDoc> answers;
    std::string notYetBuilt;  // empty once the command is built
    int line = 0;
};

struct Group {
    std::string title;
    std::string introduction;
    std::deque<CommandDoc> commands;
};

struct Reference {
    std::deque<Group> groups;
    const CommandDoc* byNumber(int number) const;
};

// Reads the declaration with its documentation. Problems (a command without a
// description, an argument without a meaning, an answer documented for a
// command that answers nothing, ...) are collected as "SOURCE:LINE: message";
// the reference is complete when there are none.
Reference readReference(const std::string& text, const std::string& source, std::vector<std::string>* problems);

}  // namespace command_reference
