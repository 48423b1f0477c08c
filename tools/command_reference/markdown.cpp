// Writes the reference page. The page is compared byte for byte with the one
// in docs/, so the output depends on nothing but the reference.
#include "markdown.h"

#include <cctype>
#include <map>
#include <sstream>
#include <utility>

namespace command_reference {
namespace {

// The anchor a Markdown renderer gives a heading: lower case, letters, digits,
// hyphens and underscores kept, spaces made hyphens, the rest dropped.
std::string anchorOf(const std::string& heading) {
    // "Open file (12, 40)" gives "open-file-12-40": the parentheses and the comma vanish, each
    // space becomes a hyphen. The bytes are taken as unsigned char because isalnum and tolower are
    // undefined for negative values.
    std::string a;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_') a += static_cast<char>(std::tolower(c));
        else if (c == ' ') a += '-';
    }
    return a;
}

std::string numbersOf(const CommandDoc& c) {
    std::string s;
    for (int n : c.numbers) s += (s.empty() ? "" : ", ") + std::to_string(n);
    return s;
}

// The heading and the links to it all go through this string, so a change of its form keeps them
// in step. A name declared under two numbers reads "Name (12, 40)".
std::string headingOf(const CommandDoc& c) { return c.declaration.name + " (" + numbersOf(c) + ")"; }

// The call as a 4D method writes it, with the arguments' names and kinds.
std::string callOf(const CommandDoc& c) {
    std::string s;
    if (c.declaration.result != harness::Kind::None) s += "$result:=";
    s += c.declaration.name;
    // The names are the documented ones, since the declaration gives only kinds here. Arguments a
    // and b give "(a; b)"; with none documented the parentheses are left out.
    if (!c.arguments.empty()) {
        s += "(";
        for (size_t i = 0; i < c.arguments.size(); ++i) s += (i ? "; " : "") + c.arguments[i].name;
        s += ")";
    }
    return s;
}

// A table cell: no line breaks, no bare bars.
std::string cell(const std::string& text) {
    std::string s;
    for (char ch : text) {
        // A line break would end the table row and a bare bar would open another column.
        if (ch == '\n') s += ' ';
        else if (ch == '|') s += "\\|";
        else s += ch;
    }
    return s;
}

void writeCommand(std::ostringstream& out, const CommandDoc& c) {
    out << "### " << headingOf(c) << "\n\n";
    out << "    " << callOf(c) << "\n\n";
    if (!c.notYetBuilt.empty()) out << "> **Not yet built.** " << c.notYetBuilt << "\n\n";
    out << c.description << "\n\n";
    if (!c.arguments.empty()) {
        out << "| argument | kind | meaning |\n|---|---|---|\n";
        for (size_t i = 0; i < c.arguments.size(); ++i) {
            // A command can document more arguments than it declares. readReference reports that
            // but still returns the reference, so the surplus row gets "?" rather than an index
            // past the declared kinds.
            const char* kind = i < c.declaration.arguments.size() ? harness::kindName(c.declaration.arguments[i]) : "?";
            out << "| " << cell(c.arguments[i].name) << " | " << kind << " | " << cell(c.arguments[i].meaning)
                << " |\n";
        }
        out << "\n";
    }
    // Returning here keeps answer text given to a command without a result off the page.
    if (c.declaration.result == harness::Kind::None) {
        out << "Answers nothing.\n\n";
        return;
    }
    // The sentence and the table are independent, and a command may have both. The bare "Answers a
    // ..." line below is used only when it has neither.
    if (!c.answer.empty()) out << "Answers " << harness::kindName(c.declaration.result) << ": " << c.answer << "\n\n";
    if (!c.answers.empty()) {
        out << "| answer (" << harness::kindName(c.declaration.result) << ") | meaning |\n|---|---|\n";
        for (const auto& a : c.answers) out << "| " << a.code << " | " << cell(a.meaning) << " |\n";
        out << "\n";
    } else if (c.answer.empty()) {
        out << "Answers a " << harness::kindName(c.declaration.result) << ".\n\n";
    }
}

}  // namespace

std::string markdownOf(const Reference& ref) {
    std::ostringstream out;
    out << "# Lathe command reference\n\n"
        << "<!-- Generated from plugin/Lathe.commands when Lathe is built: edit the declaration, not this page. -->\n\n"
        << "Every command a 4D method can call, grouped by what it works on. Each entry\n"
        << "shows the call, what each argument means and every answer the command gives.\n\n";
    for (const auto& g : ref.groups) {
        out << "- [" << g.title << "](#" << anchorOf(g.title) << ")";
        if (!g.commands.empty()) {
            out << ":";
            for (size_t i = 0; i < g.commands.size(); ++i)
                out << (i ? "," : "") << " [" << g.commands[i].declaration.name << "](#"
                    << anchorOf(headingOf(g.commands[i])) << ")";
        }
        out << "\n";
    }
    // This anchor is written by hand and must stay what anchorOf would give for the heading of the
    // index below.
    out << "- [Commands by number](#commands-by-number)\n\n";
    for (const auto& g : ref.groups) {
        out << "## " << g.title << "\n\n";
        if (!g.introduction.empty()) out << g.introduction << "\n\n";
        for (const auto& c : g.commands) writeCommand(out, c);
    }
    // The map puts the index in ascending order of number, whatever the order of the groups. A
    // command with two numbers gets two rows that link to its one heading. The pointers go into
    // ref, which stays unchanged during the call.
    std::map<int, std::pair<const CommandDoc*, const Group*>> byNumber;
    for (const auto& g : ref.groups)
        for (const auto& c : g.commands)
            for (int n : c.numbers) byNumber[n] = {&c, &g};
    out << "## Commands by number\n\n| number | command | group |\n|---|---|---|\n";
    for (const auto& [n, entry] : byNumber) {
        const CommandDoc& c = *entry.first;
        out << "| " << n << " | [" << c.declaration.name << "](#" << anchorOf(headingOf(c)) << ")"
            << (c.notYetBuilt.empty() ? "" : " (not yet built)") << " | " << entry.second->title << " |\n";
    }
    return out.str();
}

}  // namespace command_reference
