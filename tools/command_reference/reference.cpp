// Reader of the documented command declaration: the command lines go through
// the host's own reader, the comment lines around them become the reference.
#include "reference.h"

#include <cctype>
#include <map>
#include <sstream>

namespace command_reference {
namespace {

// Used for the keys of byName, so that names differing only in case count as the same command. The
// cast is needed because tolower is undefined for negative values.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Joins Markdown lines; an empty line is a paragraph break.
void appendText(std::string& to, const std::string& line) {
    // The lines "a", "", "", "b" give "a", one blank line, "b": after the first break the text
    // ends in a newline, so the second empty line adds nothing and "b" gets no further newline.
    // Leading empty lines are dropped.
    if (line.empty()) {
        if (!to.empty() && to.back() != '\n') to += "\n\n";
        return;
    }
    if (!to.empty() && to.back() != '\n') to += '\n';
    to += line;
}

void appendWords(std::string& to, const std::string& words) {
    if (!to.empty()) to += ' ';
    to += words;
}

void finishText(std::string& text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
}

// Decides both whether '#=' lines are accepted without a problem and whether a command must
// document its answers.
bool answersANumber(const harness::Declaration& d) {
    return d.result == harness::Kind::Longint || d.result == harness::Kind::Integer;
}

}  // namespace

// Finds a command by any of its numbers, including those added by later declarations of the same
// name. The pointer goes into this Reference, and is null when no command has the number.
const CommandDoc* Reference::byNumber(int number) const {
    for (const auto& g : groups)
        for (const auto& c : g.commands)
            for (int n : c.numbers)
                if (n == number) return &c;
    return nullptr;
}

// Problems are appended to the caller's list and do not stop the reading, so one run reports them
// all and the caller still gets a reference to write a page from. The first pass attaches each
// line to the current group or command; the second checks completeness.
Reference readReference(const std::string& text, const std::string& source, std::vector<std::string>* problems) {
    Reference ref;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto problem = [&](int at, const std::string& message) {
        problems->push_back(source + ":" + std::to_string(at) + ": " + message);
    };
    // This pointer and those in byName point into ref, so elements of groups and commands must
    // keep their addresses while more are appended.
    CommandDoc* command = nullptr;     // the command the documentation lines belong to
    bool offeredAgain = false;         // ... declared again under a second number
    std::string* continued = nullptr;  // the argument or answer "#+" continues
    std::map<std::string, CommandDoc*> byName;
    std::map<int, int> lineOf;  // command number -> its line

    while (std::getline(lines, line)) {
        ++lineNumber;
        std::string t = harness::trimBlanks(line);
        // A blank line does not end a command's documentation; only another declaration or a group
        // heading does.
        if (t.empty()) continue;
        if (t[0] != '#') {
            // Each declaration is parsed alone, so a bad one does not keep the rest from being
            // read.
            harness::Declarations one;
            std::string error;
            // Cleared before parsing, so that after a rejected line no argument or answer is added
            // to the command before it.
            command = nullptr;
            continued = nullptr;
            if (!one.parse(t, source, &error)) {
                problem(lineNumber, error.substr(error.find(": ") + 2));  // the reader counts lines of what it got
                continue;
            }
            const harness::Declaration& d = one.all().begin()->second;
            if (lineOf.count(d.number)) {
                problem(lineNumber, "command " + std::to_string(d.number) + " declared twice");
                continue;
            }
            lineOf[d.number] = lineNumber;
            // A known name gets no second entry: its number joins the first one's list. Differing
            // kinds are reported, but the number is added all the same.
            auto first = byName.find(lower(d.name));
            if (first != byName.end()) {
                const harness::Declaration& f = first->second->declaration;
                if (f.arguments != d.arguments || f.result != d.result)
                    problem(lineNumber, d.name + " (" + std::to_string(d.number) + ") shares its name with " +
                                            std::to_string(f.number) + " but not its argument and result kinds");
                first->second->numbers.push_back(d.number);
                command = first->second;
                offeredAgain = true;
                continue;
            }
            if (ref.groups.empty()) {
                problem(lineNumber, "a command before the first group");
                // An untitled group takes the command, so that groups.back() below is valid and
                // reading can go on.
                ref.groups.push_back(Group{});
            }
            ref.groups.back().commands.push_back(CommandDoc{});
            command = &ref.groups.back().commands.back();
            command->declaration = d;
            command->numbers.push_back(d.number);
            command->line = lineNumber;
            byName[lower(d.name)] = command;
            // The flag may stay set past a group heading or a rejected declaration. That does no
            // harm, because it is tested only together with a non-null command.
            offeredAgain = false;
            continue;
        }
        if (t.size() < 2) continue;  // "#" alone: an ordinary comment
        const char mark = t[1];
        const std::string rest = harness::trimBlanks(t.substr(2));
        if (mark == '#') {
            ref.groups.push_back(Group{rest, "", {}});
            command = nullptr;
            continued = nullptr;
            continue;
        }
        // Ordinary comments are sorted out before the checks below, so they may stand anywhere,
        // even under a repeated declaration, without being reported.
        const bool argumentLine = std::isdigit(static_cast<unsigned char>(mark)) != 0;
        if (!argumentLine && mark != ':' && mark != '=' && mark != '>' && mark != '+' && mark != '!')
            continue;  // an ordinary comment
        if (command && offeredAgain) {
            problem(lineNumber, command->declaration.name + " is documented at its first number, " +
                                    std::to_string(command->numbers.front()));
            continue;
        }
        // Handled before the test for a missing command, because text between a group heading and
        // its first command is the group's introduction.
        if (mark == ':') {
            continued = nullptr;
            if (command) appendText(command->description, rest);
            else if (!ref.groups.empty()) appendText(ref.groups.back().introduction, rest);
            else problem(lineNumber, "text before the first group");
            continue;
        }
        if (!command) {
            problem(lineNumber, "an argument, an answer or a mark that follows no command");
            continue;
        }
        if (mark == '+') {
            if (continued) appendWords(*continued, rest);
            else problem(lineNumber, "'#+' continues no argument or answer");
            continue;
        }
        if (mark == '!') {
            continued = nullptr;
            // An empty notYetBuilt means the command is built, so a bare '#!' has to store some
            // words.
            appendWords(command->notYetBuilt, rest.empty() ? "Not yet built." : rest);
            continue;
        }
        if (mark == '>') {
            if (command->declaration.result == harness::Kind::None)
                problem(lineNumber, command->declaration.name + " answers nothing; '#>' describes an answer");
            appendWords(command->answer, rest);
            continued = &command->answer;
            continue;
        }
        if (mark == '=') {
            // "-1 no such file" gives code -1 and, after trimming, the meaning "no such file".
            std::istringstream in(rest);
            long code = 0;
            if (!(in >> code)) {
                problem(lineNumber, "'#=' needs a number, then what it means");
                continue;
            }
            std::string meaning;
            std::getline(in, meaning);
            if (!answersANumber(command->declaration))
                problem(lineNumber, command->declaration.name + " answers no number; it has no answers to document");
            for (const auto& a : command->answers)
                if (a.code == code) problem(lineNumber, "answer " + std::to_string(code) + " documented twice");
            command->answers.push_back(AnswerDoc{static_cast<int32_t>(code), harness::trimBlanks(meaning), lineNumber});
            continued = &command->answers.back().meaning;
            continue;
        }
        // "#N NAME: MEANING"
        size_t end = 1;
        while (end < t.size() && std::isdigit(static_cast<unsigned char>(t[end]))) ++end;
        const int n = std::stoi(t.substr(1, end - 1));
        const std::string argument = harness::trimBlanks(t.substr(end));
        const size_t colon = argument.find(':');
        if (colon == std::string::npos || harness::trimBlanks(argument.substr(0, colon)).empty()) {
            problem(lineNumber, "'#" + std::to_string(n) + "' needs a name, a colon and what the argument means");
            continue;
        }
        // Only the next argument in turn is accepted, and a refused one is not stored: #1, #3, #4
        // reports both #3 and #4.
        if (n != static_cast<int>(command->arguments.size()) + 1) {
            problem(lineNumber, "argument " + std::to_string(n) + " of " + command->declaration.name + " out of order");
            continue;
        }
        command->arguments.push_back(ArgumentDoc{harness::trimBlanks(argument.substr(0, colon)),
                                                 harness::trimBlanks(argument.substr(colon + 1))});
        // The meaning may still be empty here, since '#+' lines can supply it; the last pass
        // reports it if it stays so.
        continued = &command->arguments.back().meaning;
    }

    // Completeness can be judged only now, because documentation follows its declaration. These
    // problems carry the line of the command's first declaration.
    for (auto& g : ref.groups) {
        finishText(g.introduction);
        for (auto& c : g.commands) {
            finishText(c.description);
            const std::string what = c.declaration.name + " (" + std::to_string(c.declaration.number) + ")";
            if (c.description.empty()) problem(c.line, what + " has no description");
            if (c.arguments.size() != c.declaration.arguments.size())
                problem(c.line, what + " declares " + std::to_string(c.declaration.arguments.size()) +
                                    " argument(s) and documents " + std::to_string(c.arguments.size()));
            for (const auto& a : c.arguments)
                if (a.meaning.empty()) problem(c.line, what + ": argument '" + a.name + "' has no meaning");
            // Either a '#>' sentence or a single '#=' line is enough. Commands with other result
            // kinds may leave their answer undocumented.
            if (answersANumber(c.declaration) && c.answers.empty() && c.answer.empty())
                problem(c.line, what + " answers a number but documents no answer");
        }
    }
    return ref;
}

}  // namespace command_reference
