// lathe-reference: the command reference, from the documented command declaration.
//   lathe-reference DECLARATION --write PAGE.md
//   lathe-reference DECLARATION --check PAGE.md [--answers FOLDER]
//   lathe-reference --help
// --write (the build) writes the page when it differs; --check (a test) fails
// when the documentation is incomplete, the page is not the declaration's, or,
// in a run of every test (LATHE_FULL_RUN=1), a documented answer was never
// given (FOLDER holds the answers that the test run noted).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "answer_check.h"
#include "markdown.h"
#include "reference.h"

namespace {

const char kUsage[] =
    "usage: lathe-reference DECLARATION --write PAGE.md\n"
    "       lathe-reference DECLARATION --check PAGE.md [--answers FOLDER]\n"
    "       lathe-reference --help\n"
    "Makes the command reference PAGE.md from the documented command declaration.\n"
    "--check fails when a command lacks its documentation, when PAGE.md is not\n"
    "what the declaration gives, or (with LATHE_FULL_RUN=1) when a documented\n"
    "answer is not among the answers noted in FOLDER during the test run.\n";

bool readFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

int report(const std::vector<std::string>& problems) {
    for (const auto& p : problems) std::cerr << p << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    if ((argc != 4 && argc != 6) || (std::strcmp(argv[2], "--write") != 0 && std::strcmp(argv[2], "--check") != 0) ||
        (argc == 6 && std::strcmp(argv[4], "--answers") != 0)) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string declarationPath = argv[1], page = argv[3];
    const bool check = std::strcmp(argv[2], "--check") == 0;
    std::string text;
    if (!readFile(declarationPath, &text)) {
        std::cerr << declarationPath << ": cannot read the command declaration\n";
        return 1;
    }
    std::vector<std::string> problems;
    command_reference::Reference ref = command_reference::readReference(text, declarationPath, &problems);
    const std::string markdown = command_reference::markdownOf(ref);
    std::string current;
    const bool haveCurrent = readFile(page, &current);

    if (!check) {
        report(problems);  // the build goes on; the check fails on them
        if (haveCurrent && current == markdown) return 0;
        // Both build trees write the page; written in place, a check running
        // meanwhile would read it half written. A rename replaces it whole.
        const std::string partial = page + ".partial";
        {
            std::ofstream out(partial, std::ios::binary);
            out << markdown;
            out.close();
            if (out && MoveFileExA(partial.c_str(), page.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
        }
        DeleteFileA(partial.c_str());
        std::cerr << page << ": cannot write the command reference\n";
        return 1;
    }

    if (!haveCurrent || current != markdown)
        problems.push_back(page + ": not the reference that " + declarationPath +
                           " gives; building Lathe writes it again (then commit it)");
    if (argc == 6) {
        const char* full = std::getenv("LATHE_FULL_RUN");
        if (full && std::strcmp(full, "1") == 0) {
            command_reference::Observed observed;
            if (!command_reference::readObserved(argv[5], &observed))
                problems.push_back(std::string(argv[5]) + ": no answers were noted; did the tests run?");
            else
                for (const auto& p : command_reference::checkAnswers(ref, observed, declarationPath))
                    problems.push_back(p);
        } else {
            std::cout << "Documented answers not checked: that needs a run of every test (scripts/test).\n";
        }
    }
    return report(problems);
}
