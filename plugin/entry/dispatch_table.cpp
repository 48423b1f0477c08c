// The one table of every selector the plug-in answers: the host events and
// the commands 1 to 90. Each row reads its arguments as the host passes them
// (P(n) addresses, L(n) longs, S(n) shorts, R* the result target) and says how
// the answer is stored. Rows with a null handler do nothing.
#include <array>
#include <cstring>

#include "cipher/commands.h"
#include "documents/commands.h"
#include "entry/commands.h"
#include "entry/dispatch.h"
#include "entry/globals.h"
#include "entry/lifecycle.h"
#include "printing/commands.h"
#include "progress/commands.h"
#include "system/commands.h"
#include "transfer/commands.h"

namespace {

int32_t classifyReal(const Call& c);

// Commands 33-43 share the progress handler, which gets its operation number.
template <int Selector>
int32_t progress(const Call& c) {
    return ProgressCommand(Selector - 32, c.params(), c.dataHandle, c.result);
}

using S = Store;

const Entry kRows[] = {
    // Host events.
    {-1, S::ByHandler, nullptr},   // start-up: answered by the entry point itself
    {-200, S::ByHandler, nullptr},
    {-2, S::None, nullptr},        // shut-down: answered by the entry point itself
    {-220, S::None, nullptr},
    {-201, S::Long, [](const Call&) { return UserArrived(); }},
    {-202, S::None, [](const Call&) { return UserLeft(); }},
    {-205, S::Long, nullptr},
    {-207, S::ByHandler, [](const Call& c) { return DisposeReplyBlock(c.result); }},

    // Blob cipher.
    {1, S::Long, nullptr},
    {2, S::None, nullptr},
    {3, S::None, nullptr},
    {4, S::None, nullptr},
    {5, S::None, nullptr},
    {6, S::None, nullptr},

    // Transfer sets.
    {7, S::Short, nullptr},
    {8, S::Short, nullptr},
    {9, S::Short, nullptr},
    {10, S::Short, nullptr},
    {11, S::Short, nullptr},
    {12, S::Short, nullptr},
    {13, S::Short, nullptr},
    {14, S::Short, nullptr},

    // Documents.
    {15, S::Long, nullptr},
    {16, S::Long, nullptr},
    {17, S::Long, nullptr},
    {18, S::Long, nullptr},
    {19, S::Long, nullptr},
    {20, S::Long, nullptr},
    {21, S::Long, nullptr},
    {22, S::Long, nullptr},
    {23, S::Long, nullptr},
    {24, S::Long, nullptr},
    {25, S::Long, nullptr},
    {26, S::Long, nullptr},
    {27, S::Long, nullptr},
    {28, S::Long, nullptr},
    {29, S::Long, nullptr},
    {30, S::Long, nullptr},
    {31, S::Long, nullptr},
    {32, S::Long, nullptr},

    // Progress area.
    {33, S::ByHandler, progress<33>},
    {34, S::ByHandler, progress<34>},
    {35, S::ByHandler, progress<35>},
    {36, S::ByHandler, progress<36>},
    {37, S::ByHandler, progress<37>},
    {38, S::ByHandler, progress<38>},
    {39, S::ByHandler, progress<39>},
    {40, S::ByHandler, progress<40>},
    {41, S::ByHandler, progress<41>},
    {42, S::ByHandler, progress<42>},
    {43, S::ByHandler, progress<43>},

    // Random numbers.
    {44, S::Long, nullptr},
    {45, S::Long, nullptr},
    {46, S::None, nullptr},
    {47, S::Long, nullptr},
    {48, S::Long, nullptr},
    {49, S::ByHandler, nullptr},

    // String lists and resources.
    {50, S::Short, nullptr},
    {51, S::None, nullptr},
    {52, S::None, nullptr},
    {53, S::None, [](const Call& c) { SetResourceFile(c.L(1)); return 0; }},
    {54, S::Long, nullptr},
    {55, S::ByHandler, nullptr},
    {56, S::Long, nullptr},

    // Picture area.
    {57, S::ByHandler, nullptr},
    {58, S::ByHandler, nullptr},

    // Small host commands.
    {59, S::Byte, [](const Call& c) { return IsDoubleClick(c.L(1), c.L(2)); }},
    {60, S::Long, [](const Call& c) { return GetHostHandle(c.S(1), static_cast<uint32_t*>(c.P(2))); }},
    {61, S::Long, [](const Call& c) { return PutHostHandle(c.S(1), static_cast<uint32_t>(c.L(2))); }},

    // Print settings.
    {62, S::Long, nullptr},
    {63, S::Long, nullptr},
    {64, S::Long, nullptr},

    // File header value.
    {65, S::Long, nullptr},

    // Answered here.
    {66, S::Long, [](const Call&) { return 100001; }},
    {67, S::Long, [](const Call&) { return 100001; }},
    {68, S::None,
     [](const Call& c) {
         ExchangeLongs(static_cast<int32_t*>(c.P(1)), static_cast<int32_t*>(c.P(2)));
         return 0;
     }},

    // Client/server queries.
    {70, S::Long, nullptr},
    {71, S::Long, nullptr},
    {72, S::Long, nullptr},

    // Window commands.
    {73, S::None,
     [](const Call& c) {
         WindowRectOnScreen(static_cast<int16_t*>(c.P(1)), static_cast<int16_t*>(c.P(2)), static_cast<int16_t*>(c.P(3)),
                            static_cast<int16_t*>(c.P(4)));
         return 0;
     }},
    {74, S::None, [](const Call& c) { WindowHide(static_cast<uint32_t>(c.L(1))); return 0; }},
    {75, S::None, [](const Call& c) { WindowShow(static_cast<uint32_t>(c.L(1))); return 0; }},
    {76, S::None, [](const Call& c) { WindowSelect(static_cast<uint32_t>(c.L(1))); return 0; }},

    // Host flag and reserved commands.
    {77, S::Long, [](const Call&) { return GetHostFlag(); }},
    {78, S::None, [](const Call& c) { SetHostFlag(c.L(1)); return 0; }},
    {79, S::Long, [](const Call&) { return Reserved79(); }},

    // Operating-system services.
    {80, S::Long, nullptr},
    {81, S::Long, nullptr},
    {82, S::ByHandler, nullptr},
    {83, S::ByHandler, nullptr},
    {84, S::Long, [](const Call&) { return Reserved84(); }},
    {85, S::Long, nullptr},
    {86, S::None, nullptr},
    {87, S::None, nullptr},
    {88, S::Long, nullptr},

    // Answered here.
    {89, S::Long, [](const Call&) { return 0; }},
    {90, S::Long, classifyReal},
};

// IEEE 754 class of the double at P(1): 1 NaN, 2 infinite, 3 zero, 4 normal,
// 5 subnormal. The sign plays no part.
int32_t classifyReal(const Call& c) {
    uint32_t words[2];
    std::memcpy(words, c.P(1), 8);
    uint32_t low = words[0], high = words[1];
    uint32_t exponent = (high >> 20) & 0x7FF;
    bool mantissa = (high & 0xFFFFF) != 0 || low != 0;
    if (exponent == 0x7FF) return mantissa ? 1 : 2;
    if (exponent == 0) return mantissa ? 5 : 3;
    return 4;
}

std::array<Entry, kTableSize> buildTable() {
    std::array<Entry, kTableSize> table{};
    for (int32_t i = 0; i < kTableSize; ++i) table[i] = Entry{static_cast<int16_t>(i + kLowestSelector), S::None, nullptr};
    for (const Entry& row : kRows) table[row.selector - kLowestSelector] = row;
    return table;
}

const std::array<Entry, kTableSize> kTable = buildTable();

}  // namespace

const Entry& entryFor(int32_t selector) { return kTable[static_cast<uint32_t>(selector - kLowestSelector)]; }
