// Edit distance between names, as a user mistypes them.
#include "script/name_suggestion.h"

#include <algorithm>
#include <cctype>

namespace harness::script {
namespace {

// Lower case, single spaces: "Size  of Array" and "size of array" are one name.
std::string folded(const std::string& name) {
    std::string s;
    for (unsigned char c : name) {
        if (std::isspace(c)) {
            if (!s.empty() && s.back() != ' ') s += ' ';
        } else {
            s += static_cast<char>(std::tolower(c));
        }
    }
    if (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

size_t distance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string nearestName(const std::string& name, const std::vector<std::string>& candidates) {
    const std::string n = folded(name);
    const size_t allowed = std::clamp<size_t>(n.size() / 4, 1, 3);
    std::string best;
    size_t bestDistance = allowed + 1;
    for (const auto& c : candidates) {
        const std::string f = folded(c);
        // Names whose lengths differ by more than the allowance cannot be near.
        if ((f.size() > n.size() ? f.size() - n.size() : n.size() - f.size()) > allowed) continue;
        size_t d = distance(n, f);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

std::string nearestCommand(const std::string& name, const Registry& registry, const Declarations& declarations) {
    std::vector<std::string> known = registry.names();
    for (const auto& [number, d] : declarations.all()) known.push_back(d.name);
    return nearestName(name, known);
}

}  // namespace harness::script
