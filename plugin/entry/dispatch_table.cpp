// The one table of every selector the plug-in answers: the host events and
// the commands 1 to 90. Each row reads its arguments as the host passes them
// (address(n), longint(n), integer(n), pascalString(n); R* the result target)
// and says how the answer is stored. A selector without a row does nothing; a row without
// a handler is answered by the dispatcher (`answered`), by the entry point
// itself (start-up, shut-down), or belongs to a command not built yet, which
// does nothing and says so in the command declaration.
#include <array>
#include <cstddef>
#include <iterator>

#include "cipher/commands.h"
#include "documents/commands.h"
#include "entry/dispatch.h"
#include "entry/lifecycle.h"
#include "globals/globals.h"
#include "lathe/host_event.h"
#include "lathe/result_codes.h"
#include "picture_area/commands.h"
#include "printing/commands.h"
#include "progress/commands.h"
#include "server_queries/commands.h"
#include "small_commands/commands.h"
#include "system/commands.h"
#include "transfer/commands.h"
#include "windows/commands.h"

namespace lathe {

namespace {

// Commands 8-14 share the transfer handler, which gets its operation code;
// the End and Close commands pass no text.
template <int32_t Operation, bool WithText>
int32_t transfer(const Call& c) {
    // The operation is a template argument because a row can hold only a plain function pointer,
    // which has no room for extra data. With WithText false the conditional never evaluates
    // address(2), so rows 10, 13 and 14 do not touch a second argument.
    return TransferCommand(Operation, static_cast<uint32_t*>(c.address(1)),
                           WithText ? static_cast<const uint8_t*>(c.address(2)) : nullptr);
}

// Commands 33-43 share the progress handler, which gets its operation number.
template <int Selector>
int32_t progress(const Call& c) {
    // Operations count from 1: command 33 gives 33 - 32 = 1 and command 43 gives 11. The handler
    // gets the raw parameter block, the data handle variable and the result slot because its rows
    // are ByHandler: the dispatcher drops the value returned here, so a result reaches the host
    // only if the handler writes it.
    return ProgressCommand(Selector - 32, c.params(), c.dataHandle, c.result);
}

// Commands 2-3 and 4-5 each share one cipher handler.
int32_t cipherApplyText(const Call& c) {
    // The selector is not passed on, so commands 2 and 3 behave identically. Argument 1 goes in as
    // the address of the host's variable, not as its value.
    CipherApplyText(static_cast<uint32_t*>(c.address(1)), static_cast<const TextParam*>(c.address(2)));
    // Only satisfies the signature of Entry::run; rows 2 and 3 are Store::None, so this 0 never
    // reaches the slot.
    return 0;
}
// The counterpart for commands 4 and 5: argument 2 is the address of a 32-bit variable here, where
// the text form takes a TextParam.
int32_t cipherApplyBlob(const Call& c) {
    CipherApplyBlob(static_cast<uint32_t*>(c.address(1)), static_cast<const uint32_t*>(c.address(2)));
    return 0;
}

// The random number commands' generator, in the globals block (which stays
// locked, so the reference survives the handlers' allocations).
GeneratorState& randomState() { return globals().random; }

using S = Store;

constexpr Entry kRows[] = {
    // Host events.
    {kEventStartUp, S::None, nullptr},  // start-up: answered by the entry point itself
    {kEventStartUpAlternate, S::None, nullptr},
    {kEventShutDown, S::None, nullptr},  // shut-down: answered by the entry point itself
    {kEventShutDownAlternate, S::None, nullptr},
    {kEventUserArrived, S::Long, [](const Call&) { return UserArrived(); }},
    {kEventUserLeft, S::None, [](const Call&) { return UserLeft(); }},
    {kEventServerRequest, S::Long,
     [](const Call& c) { return AnswerServerRequest(static_cast<ServerRequest*>(c.block)); }},
    {kEventDisposeReplyBlock, S::ByHandler, [](const Call& c) { return DisposeReplyBlock(c.result); }},

    // Blob cipher.
    {1, S::Long,
     [](const Call& c) {
         return CipherNew(static_cast<uint32_t*>(c.address(1)), static_cast<const uint8_t*>(c.address(2)));
     }},
    {2, S::None, cipherApplyText},
    {3, S::None, cipherApplyText},
    {4, S::None, cipherApplyBlob},
    {5, S::None, cipherApplyBlob},
    {6, S::None,
     [](const Call& c) {
         CipherDispose(static_cast<uint32_t*>(c.address(1)));
         return 0;
     }},

    // Transfer sets.
    {7, S::Short,
     [](const Call& c) {
         // Store::Short keeps the low 16 bits and extends their sign, so an answer of 40000
         // (0x9C40) would reach the host as -25536. Handlers behind Short rows have to answer
         // within -32768 ... 32767 to arrive unchanged.
         return TransferOpen(static_cast<uint32_t*>(c.address(1)), static_cast<const uint8_t*>(c.address(2)),
                             static_cast<const uint8_t*>(c.address(3)));
     }},
    {8, S::Short, transfer<kTransferBeginFile, true>},
    {9, S::Short, transfer<kTransferAddRecord, true>},
    {10, S::Short, transfer<kTransferEndFile, false>},
    {11, S::Short, transfer<kTransferBeginSumFile, true>},
    {12, S::Short, transfer<kTransferAddSumRecord, true>},
    {13, S::Short, transfer<kTransferEndSumFile, false>},
    {14, S::Short, transfer<kTransferClose, false>},

    // Documents.
    {15, S::Long,
     [](const Call& c) {
         return DocumentCreate(c.longintVariable(1), c.pascalString(2), c.integer(3), c.pascalString(4));
     }},
    {16, S::Long,
     [](const Call& c) { return DocumentCreateIn(c.longintVariable(1), c.pascalString(2), c.integer(3)); }},
    {17, S::Long, [](const Call& c) { return DocumentClose(c.longintVariable(1)); }},
    {18, S::Long,
     [](const Call& c) { return DocumentWriteLine(c.unsignedLong(1), static_cast<ArrayParam*>(c.address(2))); }},
    {19, S::Long,
     [](const Call& c) { return DocumentWriteText(c.unsignedLong(1), static_cast<TextParam*>(c.address(2))); }},
    {20, S::Long,
     [](const Call& c) {
         return DocumentOptions(c.unsignedLong(1), c.longint(2), static_cast<int32_t*>(c.address(3)));
     }},
    {21, S::Long,
     [](const Call& c) {
         return DocumentOpen(c.longintVariable(1), c.pascalString(2), c.integer(3), c.pascalString(4));
     }},
    {22, S::Long, [](const Call& c) { return DocumentOpenIn(c.longintVariable(1), c.pascalString(2), c.integer(3)); }},
    {23, S::Long, [](const Call& c) { return DocumentClose(c.longintVariable(1)); }},
    {24, S::Long,
     [](const Call& c) { return DocumentGetPosition(c.unsignedLong(1), static_cast<int32_t*>(c.address(2))); }},
    {25, S::Long, [](const Call& c) { return DocumentSetPosition(c.unsignedLong(1), c.longint(2), c.integer(3)); }},
    {26, S::Long,
     [](const Call& c) {
         return DocumentReadLine(c.unsignedLong(1), static_cast<ArrayParam*>(c.address(2)), nullptr);
     }},
    {27, S::Long,
     [](const Call& c) {
         return DocumentReadLine(c.unsignedLong(1), static_cast<ArrayParam*>(c.address(2)),
                                 static_cast<TextParam*>(c.address(3)));
     }},
    {28, S::Long,
     [](const Call& c) { return DocumentReadInteger(c.unsignedLong(1), static_cast<int32_t*>(c.address(2))); }},
    {29, S::Long,
     [](const Call& c) { return DocumentReadLongint(c.unsignedLong(1), static_cast<int32_t*>(c.address(2))); }},
    {30, S::Long,
     [](const Call& c) {
         return DocumentReadPackedReal(c.unsignedLong(1), static_cast<double*>(c.address(2)), c.integer(3));
     }},
    {31, S::Long,
     [](const Call& c) {
         return DocumentReadRealText(c.unsignedLong(1), static_cast<double*>(c.address(2)), c.integer(3));
     }},
    {32, S::Long,
     [](const Call& c) {
         return DocumentReadString(c.unsignedLong(1), static_cast<uint8_t*>(c.address(2)), c.integer(3));
     }},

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
    {44, S::Long, [](const Call& c) { return RandomSaveState(randomState(), static_cast<uint32_t*>(c.address(1))); }},
    {45, S::Long, [](const Call& c) { return RandomRestoreState(randomState(), static_cast<uint32_t>(c.longint(1))); }},
    {46, S::None,
     [](const Call& c) {
         RandomSeed(randomState(), static_cast<uint32_t>(c.longint(1)), static_cast<uint32_t>(c.longint(2)));
         return 0;
     }},
    {47, S::Long, [](const Call& c) { return RandomStep(randomState(), c.integer(1)); }},
    {48, S::Long, [](const Call& c) { return RandomBelow(randomState(), static_cast<uint32_t>(c.longint(1))); }},
    {49, S::ByHandler,
     [](const Call& c) {
         RandomReal(randomState(), c.resultTarget());
         return 0;
     }},

    // String lists and resources.
    {50, S::Short,
     [](const Call& c) {
         // Argument 3 is the address of a 16-bit variable, so the handler may write only two bytes
         // there; argument 4 is read as a full longint by value.
         return FindResourceID(static_cast<const uint8_t*>(c.address(1)), static_cast<uint8_t*>(c.address(2)),
                               static_cast<int16_t*>(c.address(3)), c.longint(4));
     }},
    {51, S::None,
     [](const Call& c) {
         return ArrayToStringList(static_cast<ArrayParam*>(c.address(1)), c.integer(2), c.longint(3));
     }},
    {52, S::None,
     [](const Call& c) {
         return StringListToArray(c.integer(1), static_cast<ArrayParam*>(c.address(2)), c.longint(3));
     }},
    {53, S::None,
     [](const Call& c) {
         SetResourceFile(c.longint(1));
         return 0;
     }},
    {54, S::Long,
     [](const Call& c) {
         return ArrayToStringList(static_cast<ArrayParam*>(c.address(1)), c.integer(2), c.longint(3));
     }},
    {55, S::ByHandler,
     [](const Call& c) {
         GetStringFromList(c.integer(1), c.integer(2), static_cast<uint8_t*>(c.resultTarget()), c.longint(3));
         return 0;
     }},
    {56, S::Long,
     [](const Call& c) {
         return StringListToArray(c.integer(1), static_cast<ArrayParam*>(c.address(2)), c.longint(3));
     }},

    // Picture area.
    {57, S::Long, [](const Call& c) { return PictureAreaCommand(kPictureAreaProc, c.params()); }},
    {58, S::Long, [](const Call& c) { return PictureAreaCommand(kPictureAreaSetPicture, c.params()); }},

    // Small host commands.
    {59, S::Byte, [](const Call& c) { return IsDoubleClick(c.longint(1), c.longint(2)); }},
    {60, S::Long, [](const Call& c) { return GetHostHandle(c.integer(1), static_cast<uint32_t*>(c.address(2))); }},
    {61, S::Long, [](const Call& c) { return PutHostHandle(c.integer(1), static_cast<uint32_t>(c.longint(2))); }},

    // Print settings.
    {62, S::Long, [](const Call& c) { return PrintSettingsToBlob(c.longintVariable(1)); }},
    {63, S::Long,
     [](const Call& c) { return PrintSetMargins(c.integer(1), c.integer(2), c.integer(3), c.integer(4)); }},
    {64, S::Long, [](const Call& c) { return PrintSettingsFromBlob(c.unsignedLong(1)); }},

    // File header value.
    {65, S::Long, [](const Call& c) { return WriteFileHeaderLong(c.pascalString(1), c.longint(2)); }},

    // Answered here.
    {66, S::Long, nullptr, true, kVersionAnswer},
    {67, S::Long, nullptr, true, kVersionAnswer},
    {68, S::None,
     [](const Call& c) {
         // Both arguments go in as addresses, so the handler works on the host's own variables;
         // the row stores nothing in the slot.
         ExchangeLongs(static_cast<int32_t*>(c.address(1)), static_cast<int32_t*>(c.address(2)));
         return 0;
     }},

    // Client/server queries.
    {70, S::Long, [](const Call&) { return GetHostID(); }},
    {71, S::Long, [](const Call&) { return ServerPluginPresent(); }},
    {72, S::Long, [](const Call&) { return GetUserCount(); }},

    // Window commands.
    {73, S::None,
     [](const Call& c) {
         WindowRectOnScreen(static_cast<int16_t*>(c.address(1)), static_cast<int16_t*>(c.address(2)),
                            static_cast<int16_t*>(c.address(3)), static_cast<int16_t*>(c.address(4)));
         return 0;
     }},
    {74, S::None,
     [](const Call& c) {
         WindowHide(static_cast<uint32_t>(c.longint(1)));
         return 0;
     }},
    {75, S::None,
     [](const Call& c) {
         WindowShow(static_cast<uint32_t>(c.longint(1)));
         return 0;
     }},
    {76, S::None,
     [](const Call& c) {
         WindowSelect(static_cast<uint32_t>(c.longint(1)));
         return 0;
     }},

    // Host flag and reserved commands.
    {77, S::Long, [](const Call&) { return GetHostFlag(); }},
    {78, S::None,
     [](const Call& c) {
         SetHostFlag(c.longint(1));
         return 0;
     }},
    {79, S::Long, [](const Call&) { return Reserved79(); }},

    // Operating-system services.
    {80, S::Long, [](const Call& c) { return LaunchCommand(static_cast<const TextParam*>(c.address(1))); }},
    {81, S::Long,
     [](const Call& c) {
         return GetDriveInfo(static_cast<const uint8_t*>(c.address(1)), static_cast<int32_t*>(c.address(2)));
     }},
    {82, S::ByHandler,
     [](const Call& c) {
         GetPluginPath(static_cast<uint8_t*>(c.resultTarget()), moduleHandle());
         return 0;
     }},
    {83, S::ByHandler,
     [](const Call& c) {
         NewUUID(static_cast<uint8_t*>(c.resultTarget()), c.integer(1) != 0 ? 1 : 0);
         return 0;
     }},
    {84, S::Long, [](const Call&) { return Reserved84(); }},
    {85, S::Long,
     [](const Call& c) { return LogOpen(static_cast<const TextParam*>(c.address(1)), c.longint(2), c.longint(3)); }},
    {86, S::None,
     [](const Call& c) {
         LogWrite(static_cast<const TextParam*>(c.address(1)), c.longint(2));
         return 0;
     }},
    {87, S::None,
     [](const Call&) {
         LogClose();
         return 0;
     }},
    {88, S::Long,
     [](const Call& c) {
         return RunCommand(static_cast<TextParam*>(c.address(1)), c.longint(2), static_cast<TextParam*>(c.address(3)),
                           static_cast<TextParam*>(c.address(4)), static_cast<TextParam*>(c.address(5)), c.longint(6));
     }},

    // Answered here.
    {89, S::Long, nullptr, true, 0},
    {90, S::Long, [](const Call& c) { return ClassifyReal(c.address(1)); }},
};

// Every row names a selector of the table, and no selector has two rows.
constexpr bool rowsAreSound() {
    // Runs while compiling, so comparing every pair of rows costs nothing when the library loads.
    for (size_t i = 0; i < std::size(kRows); ++i) {
        // Guards the index that buildTable computes: -220 gives 0 and 90 gives 310, the last
        // element, while -221 would give -1 and write outside the array, since std::array's
        // operator[] need not check its bounds.
        if (kRows[i].selector < kLowestSelector || kRows[i].selector > kHighestSelector) return false;
        // Starting at i + 1 compares each pair once and never a row with itself. Without this
        // check a repeated selector would go unnoticed, as buildTable would let the later row
        // replace the earlier one.
        for (size_t j = i + 1; j < std::size(kRows); ++j)
            if (kRows[i].selector == kRows[j].selector) return false;
    }
    return true;
}
static_assert(rowsAreSound(), "a row of the command table names a selector twice or outside -220 ... 90");

std::array<Entry, kTableSize> buildTable() {
    std::array<Entry, kTableSize> table{};
    for (int32_t i = 0; i < kTableSize; ++i)
        table[i] = Entry{static_cast<int16_t>(i + kLowestSelector), S::None, nullptr};
    for (const Entry& row : kRows) table[row.selector - kLowestSelector] = row;
    return table;
}

}  // namespace

// A const object at namespace scope is normally private to its source file; the extern declaration
// in dispatch.h is what lets the entry point link to this one. buildTable can rely on kRows, which
// is a compile-time constant and so is ready before any code runs.
const std::array<Entry, kTableSize> kCommandTable = buildTable();

}  // namespace lathe
