// Every declared command, called many times through the stand-in host with
// hostile arguments of its declared kinds: edge values, stale, empty and
// foreign Handles, sizes and counts that disagree with their data, scrambled
// memory and failed allocations. A command may refuse any of them; it may not
// crash, damage guard bytes, write past an argument's storage, leak, or call a
// host selector the host does not serve. The commands are read from the
// declaration at run time, so each command that lands is swept with the rest.
#include <windows.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lathe/command_params.h"
#include "lathe/init_block.h"
#include "stand_in/stand_in_host.h"
#include "test_support/crash_report.h"
#include "test_support/handle_value.h"
#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

namespace lathe {
namespace {

using namespace harness;

constexpr uint32_t kSeed = 0x4C415448;  // fixed, so a failure is repeatable
constexpr int kIterations = 600;
constexpr int kProcessIterations = 24;  // commands that start a process cost a process start a call
constexpr int kFailureEvery = 4;        // every 4th call is also run with each allocation failing in turn
constexpr int kLongestFailureRun = 64;
constexpr int kFailuresPerCommand = 3;  // then the sweep goes on with the next command

// Commands kept out of the sweep while the fault a sweep found in them is
// fixed by their subsystem's developers (number, and the case that fails).
const struct {
    int number;
    const char* reason;
} kSkipped[] = {
    {0, nullptr},  // ends the list, which is empty while no fault is open
};

bool skipped(int number) {
    for (const auto& s : kSkipped)
        if (s.reason && s.number == number) return true;
    return false;
}

// Commands that start a process. Their command text is only ever one that
// runs `exit 0` (or none at all): the sweep never runs a command line that
// could do anything.
bool startsProcess(int number) { return number == 80 || number == 88; }
// Commands whose texts and strings name files: their bytes never hold a path
// separator or drive colon, so every file they make lands in the sweep's
// temporary folder (the current directory).
bool namesFiles(int number) {
    return (number >= 7 && number <= 16) || number == 21 || number == 22 || number == 65 || number == 85;
}
constexpr int kLogWrite = 86;
constexpr int32_t kProgressAreaProc = 33;  // the area procedure behind the sweep's progress areas
constexpr int32_t kLogOpenViewerFlag = 2;  // LogWrite would start the text editor

// Array kinds as the host codes them.
constexpr uint8_t kRealArray = 14, kIntegerArray = 15, kLongintArray = 16, kTextArray = 18, kStringArray = 21;

// The file that documents given as arguments are open on, in the current
// directory (documents for writing are created on a file of their own); the
// sample holds lines of fields, empty lines, numbers and every byte.
constexpr char kSampleFile[] = "sweep-sample.txt";
constexpr char kWrittenFile[] = "sweep-written.txt";
constexpr char kLogFile[] = "sweep.log";
constexpr int16_t kNamedByPath = 0x0100;  // DocumentCreate/Open: the last string is the path

std::string sampleFileBytes() {
    std::string s = "alpha\tbeta\t12\r\n\r\n\t\t\r\n3.5\tgamma\r-7\n";
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    s += std::string(3000, 'x') + "\r\n";
    return s;
}

using toolbox::testing::handleOf;
using toolbox::testing::PascalString;
using toolbox::testing::valueOf;

// What one call's arguments are made of: Handles made for it, a freed
// Handle's value, a live Handle that is nobody's object and a live
// non-relocatable block. All of it is disposed of after the call.
class Materials {
public:
    Materials(Host& host, bool pathSafe) : host_(host), pathSafe_(pathSafe) {
        Handle h = TbNewHandle(8);
        freed = valueOf(h);
        TbDisposeHandle(h);
        foreign = valueOf(handle(std::string(16, '\xCC')));
        block = TbNewPtr(32);
        if (block) std::memset(block, 0xCC, 32);
    }
    ~Materials() { release(); }

    Handle handle(const std::string& bytes) {
        Handle h = nullptr;
        TbPtrToHandle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
        made_.insert(valueOf(h));
        return h;
    }
    // The plug-in's own globals block: a live Handle no variable may own.
    uint32_t globals() const { return host_.dataHandle(); }
    Handle purged() {
        Handle h = handle("purged");
        TbEmptyHandle(h);
        return h;
    }
    // n bytes of a pattern that runs through every byte value.
    std::string bytes(size_t n, uint32_t salt = 0) const {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37 + 11 + salt) & 0xFF);
        return safe(s);
    }
    std::string safe(std::string s) const {
        if (pathSafe_)
            for (char& c : s)
                if (c == '\\' || c == '/' || c == ':') c = '_';
        return s;
    }
    // A live document on the sweep's sample file, closed after the call
    // through DocumentClose: opened for reading, or created for writing.
    uint32_t document(bool forWriting) {
        const char* name = forWriting ? kWrittenFile : kSampleFile;
        PascalString empty(""), path(name);
        uint32_t ref = 0;
        int16_t mode = kNamedByPath;
        int32_t answer = host_.call(forWriting ? 15 : 21, {&ref, empty.bytes, &mode, path.bytes});
        if (answer != 0) ADD_FAILURE() << "the sweep's document on " << name << " did not open: " << answer;
        documents_.push_back(ref);
        return ref;
    }
    // A live cipher context, as CipherNew leaves it in a BLOB variable;
    // disposed of after the call through CipherDispose.
    uint32_t cipher() {
        uint32_t context = 0;
        PascalString key("sweep");
        int32_t answer = host_.call(1, {&context, key.bytes});
        if (answer != 0) ADD_FAILURE() << "the sweep's cipher context was not made: " << answer;
        ciphers_.push_back(context);
        return context;
    }
    // A live transfer set in the current directory, closed after the call
    // through TransferClose.
    uint32_t transferSet() {
        char folder[MAX_PATH + 1] = {0};
        DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
        PascalString head("sweep"), path(length < 256 ? std::string(folder, length) : "");
        uint32_t set = 0;
        int32_t answer = host_.call(7, {&set, head.bytes, path.bytes});
        if (answer != 0) ADD_FAILURE() << "the sweep's transfer set in " << folder << " was not opened: " << answer;
        transferSets_.push_back(set);
        return set;
    }
    // A live progress area on a form of its own, as its variable holds it;
    // the form is closed after the call.
    uint32_t progressArea() {
        FormOptions o;
        o.title = "sweep";
        o.command = kProgressAreaProc;
        Form* form = host_.forms.open(o);
        if (!form || !form->ownVariable) {
            ADD_FAILURE() << "the sweep's progress area was not made: " << (form ? form->lastAnswer : 0);
            return 0;
        }
        forms_.push_back(form);
        return form->ownVariable;
    }
    // The value a progress area's variable held before its form was closed.
    uint32_t closedProgressArea() {
        uint32_t area = progressArea();
        host_.forms.close(forms_.back());
        forms_.pop_back();
        return area;
    }
    // The value an object's variable held before the object was ended
    // through its own command, as a 4D method may still hold it.
    uint32_t ended(uint32_t object, int closeCommand) {
        uint32_t variable = object;
        host_.call(closeCommand, {&variable});
        return object;
    }
    // A Handle the command handed back, disposed of with the rest (never the
    // plug-in's globals, which a variant hands in as a value).
    void adopt(uint32_t h) {
        if (h != globals()) made_.insert(h);
    }

    void release() {
        for (uint32_t ref : documents_) host_.call(17, {&ref});
        documents_.clear();
        for (uint32_t set : transferSets_) host_.call(14, {&set});
        transferSets_.clear();
        for (uint32_t context : ciphers_)
            if (TbIsLiveHandle(context)) host_.call(6, {&context});
        ciphers_.clear();
        for (Form* form : forms_) host_.forms.close(form);
        forms_.clear();
        for (uint32_t h : made_)
            if (h && TbIsLiveHandle(h)) TbDisposeHandle(handleOf(h));
        made_.clear();
        if (block && TbIsLivePtr(valueOf(block))) TbDisposePtr(block);
        block = nullptr;
    }

    uint32_t freed = 0;
    uint32_t foreign = 0;
    Ptr block = nullptr;

private:
    Host& host_;
    bool pathSafe_;
    std::vector<uint32_t> documents_;
    std::vector<uint32_t> ciphers_;
    std::vector<uint32_t> transferSets_;
    std::vector<Form*> forms_;
    std::set<uint32_t> made_;
};

// One argument's storage as the host passes it, followed by guard bytes that
// no command may touch.
constexpr size_t kGuardSize = 16;
constexpr uint8_t kGuardByte = 0xA5;
struct Storage {
    alignas(8) uint8_t bytes[256 + kGuardSize];
};

size_t storageSize(Kind k) {
    switch (k) {
        case Kind::Longint: return 4;
        case Kind::Integer: return 2;
        case Kind::Real: return 8;
        case Kind::String: return 256;
        case Kind::Text: return sizeof(TextParam);
        case Kind::Blob:
        case Kind::Picture: return 4;
        case Kind::Array: return sizeof(ArrayParam);
        case Kind::None: break;
    }
    return 0;
}

struct Variant {
    std::string name;
    std::function<void(uint8_t* storage, Materials& m)> build;
};

template <typename T>
void put(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}
template <typename T>
T get(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// Values a 4D longint may hold that name no object, or name the wrong one.
std::vector<Variant> longintVariants(std::mt19937& rng) {
    std::vector<Variant> v;
    for (int32_t n : {0, 1, -1, INT_MIN, INT_MAX, 0x7FFF, -32768, 2, 3, 17, 256, 0x10001, 0x10000})
        v.push_back({"longint " + std::to_string(n), [n](uint8_t* p, Materials&) { put(p, n); }});
    v.push_back({"longint: a freed Handle", [](uint8_t* p, Materials& m) { put(p, m.freed); }});
    v.push_back({"longint: the plug-in's globals Handle", [](uint8_t* p, Materials& m) { put(p, m.globals()); }});
    v.push_back({"longint: a freed Handle + 1", [](uint8_t* p, Materials& m) { put(p, m.freed + 1); }});
    v.push_back({"longint: a live Handle of nobody's object", [](uint8_t* p, Materials& m) { put(p, m.foreign); }});
    v.push_back({"longint: a live Handle + 2", [](uint8_t* p, Materials& m) { put(p, m.foreign + 2); }});
    v.push_back({"longint: a live non-Handle block", [](uint8_t* p, Materials& m) { put(p, valueOf(m.block)); }});
    v.push_back({"longint: a document open for reading", [](uint8_t* p, Materials& m) { put(p, m.document(false)); }});
    v.push_back(
        {"longint: a document created for writing", [](uint8_t* p, Materials& m) { put(p, m.document(true)); }});
    v.push_back({"longint: a transfer set", [](uint8_t* p, Materials& m) { put(p, m.transferSet()); }});
    v.push_back(
        {"longint: a closed document", [](uint8_t* p, Materials& m) { put(p, m.ended(m.document(false), 17)); }});
    v.push_back(
        {"longint: a closed transfer set", [](uint8_t* p, Materials& m) { put(p, m.ended(m.transferSet(), 14)); }});
    v.push_back({"longint: a progress area", [](uint8_t* p, Materials& m) { put(p, m.progressArea()); }});
    v.push_back({"longint: a progress area whose form was closed",
                 [](uint8_t* p, Materials& m) { put(p, m.closedProgressArea()); }});
    v.push_back({"longint: a purged Handle", [](uint8_t* p, Materials& m) { put(p, valueOf(m.purged())); }});
    uint32_t r = rng();
    for (uint32_t n : {r, r | 1, r & ~1u})
        v.push_back({"longint " + hex(n), [n](uint8_t* p, Materials&) { put(p, n); }});
    return v;
}

std::vector<Variant> integerVariants(std::mt19937& rng) {
    std::vector<Variant> v;
    int16_t r = static_cast<int16_t>(rng());
    for (int16_t n : {int16_t(0), int16_t(1), int16_t(-1), int16_t(-32768), int16_t(32767), int16_t(2), int16_t(3),
                      int16_t(255), int16_t(256), int16_t(-2), r})
        v.push_back({"integer " + std::to_string(n), [n](uint8_t* p, Materials&) { put(p, n); }});
    return v;
}

std::vector<Variant> realVariants(std::mt19937& rng) {
    std::vector<Variant> v;
    double r = std::ldexp(static_cast<double>(rng()), static_cast<int>(rng() % 200) - 100);
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             3.5,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             DBL_MAX,
                             std::numeric_limits<double>::denorm_min(),
                             1e-300,
                             r};
    for (double d : values) {
        char text[40];
        std::snprintf(text, sizeof text, "real %g", d);
        v.push_back({text, [d](uint8_t* p, Materials&) { put(p, d); }});
    }
    return v;
}

std::vector<Variant> stringVariants(std::mt19937& rng) {
    std::vector<Variant> v;
    auto setPascal = [](uint8_t* p, const std::string& s) {
        p[0] = static_cast<uint8_t>(s.size());
        std::memcpy(p + 1, s.data(), s.size());
    };
    v.push_back({"string of length 0", [](uint8_t* p, Materials&) { p[0] = 0; }});
    v.push_back({"string of 255 bytes 0 to 254", [setPascal](uint8_t* p, Materials& m) {
                     std::string s(255, '\0');
                     for (int i = 0; i < 255; ++i) s[i] = static_cast<char>(i);
                     setPascal(p, m.safe(s));
                 }});
    v.push_back({"string of 255 bytes 255 down to 1", [setPascal](uint8_t* p, Materials& m) {
                     std::string s(255, '\0');
                     for (int i = 0; i < 255; ++i) s[i] = static_cast<char>(255 - i);
                     setPascal(p, m.safe(s));
                 }});
    v.push_back(
        {"string of 255 bytes 0xFF", [setPascal](uint8_t* p, Materials&) { setPascal(p, std::string(255, '\xFF')); }});
    v.push_back(
        {"string of one zero byte", [setPascal](uint8_t* p, Materials&) { setPascal(p, std::string(1, '\0')); }});
    v.push_back({"string \"hostile.txt\"", [setPascal](uint8_t* p, Materials&) { setPascal(p, "hostile.txt"); }});
    v.push_back({"string \" \"", [setPascal](uint8_t* p, Materials&) { setPascal(p, " "); }});
    uint32_t salt = rng();
    v.push_back({"string of random bytes, salt " + hex(salt), [salt](uint8_t* p, Materials& m) {
                     std::mt19937 bytes(salt);
                     std::string s(bytes() % 256, '\0');
                     for (char& c : s) c = static_cast<char>(bytes());
                     std::memset(p, 0, 256);
                     p[0] = static_cast<uint8_t>(s.size());
                     std::memcpy(p + 1, m.safe(s).data(), s.size());
                 }});
    return v;
}

void putText(uint8_t* p, int16_t length, uint32_t text) {
    TextParam t;
    t.length = length;
    t.text = handleOf(text);
    std::memcpy(p, &t, sizeof t);
}

// Texts: a length field and a Handle, either of which may lie.
std::vector<Variant> textVariants() {
    std::vector<Variant> v;
    v.push_back({"text {0, Handle 0}", [](uint8_t* p, Materials&) { putText(p, 0, 0); }});
    v.push_back({"text {100, Handle 0}", [](uint8_t* p, Materials&) { putText(p, 100, 0); }});
    v.push_back({"text {5, garbage 0x12345679}", [](uint8_t* p, Materials&) { putText(p, 5, 0x12345679); }});
    v.push_back({"text {8, a freed Handle}", [](uint8_t* p, Materials& m) { putText(p, 8, m.freed); }});
    v.push_back(
        {"text {8, the plug-in's globals Handle}", [](uint8_t* p, Materials& m) { putText(p, 8, m.globals()); }});
    v.push_back({"text {6, a purged Handle}", [](uint8_t* p, Materials& m) { putText(p, 6, valueOf(m.purged())); }});
    v.push_back(
        {"text {32, a live non-Handle block}", [](uint8_t* p, Materials& m) { putText(p, 32, valueOf(m.block)); }});
    for (int32_t size : {0, 1, 2077, 70000}) {
        int16_t length = static_cast<int16_t>(size > 32767 ? 32767 : size);
        v.push_back(
            {"text {" + std::to_string(length) + ", Handle of " + std::to_string(size) + " bytes}",
             [size, length](uint8_t* p, Materials& m) { putText(p, length, valueOf(m.handle(m.bytes(size)))); }});
    }
    v.push_back({"text {2077, Handle of 1 byte}",
                 [](uint8_t* p, Materials& m) { putText(p, 2077, valueOf(m.handle(m.bytes(1)))); }});
    v.push_back({"text {-1, Handle of 2077 bytes}",
                 [](uint8_t* p, Materials& m) { putText(p, -1, valueOf(m.handle(m.bytes(2077)))); }});
    v.push_back({"text {1, a locked Handle of 1 byte}", [](uint8_t* p, Materials& m) {
                     Handle h = m.handle(m.bytes(1));
                     TbLockHandle(h);
                     putText(p, 1, valueOf(h));
                 }});
    v.push_back({"text {3, \"a\\0b\"}",
                 [](uint8_t* p, Materials& m) { putText(p, 3, valueOf(m.handle(std::string("a\0b", 3)))); }});
    return v;
}

// The only command texts a process-starting command is given: refused ones,
// an empty one, and `exit 0` with lengths that lie.
std::vector<Variant> commandTextVariants() {
    std::vector<Variant> v;
    v.push_back({"text {0, Handle 0}", [](uint8_t* p, Materials&) { putText(p, 0, 0); }});
    v.push_back({"text {5, garbage 0x12345679}", [](uint8_t* p, Materials&) { putText(p, 5, 0x12345679); }});
    v.push_back({"text {8, a freed Handle}", [](uint8_t* p, Materials& m) { putText(p, 8, m.freed); }});
    v.push_back(
        {"text {8, the plug-in's globals Handle}", [](uint8_t* p, Materials& m) { putText(p, 8, m.globals()); }});
    v.push_back({"text {6, a purged Handle}", [](uint8_t* p, Materials& m) { putText(p, 6, valueOf(m.purged())); }});
    v.push_back(
        {"text {0, Handle of 0 bytes}", [](uint8_t* p, Materials& m) { putText(p, 0, valueOf(m.handle(""))); }});
    for (int16_t length : {int16_t(6), int16_t(0), int16_t(100), int16_t(-1)})
        v.push_back({"text {" + std::to_string(length) + ", \"exit 0\"}",
                     [length](uint8_t* p, Materials& m) { putText(p, length, valueOf(m.handle("exit 0"))); }});
    return v;
}

// BLOB and picture variables: a Handle, or whatever else a longint can hold.
std::vector<Variant> handleVariants(const char* kind) {
    std::vector<Variant> v;
    std::string k = kind;
    for (uint32_t n : {0u, 1u, 0xFFFFFFFFu, 0x12345678u, 0x10001u})
        v.push_back({k + " variable " + hex(n), [n](uint8_t* p, Materials&) { put(p, n); }});
    v.push_back({k + ": a freed Handle", [](uint8_t* p, Materials& m) { put(p, m.freed); }});
    v.push_back({k + ": the plug-in's globals Handle", [](uint8_t* p, Materials& m) { put(p, m.globals()); }});
    v.push_back({k + ": a purged Handle", [](uint8_t* p, Materials& m) { put(p, valueOf(m.purged())); }});
    v.push_back({k + ": a live non-Handle block", [](uint8_t* p, Materials& m) { put(p, valueOf(m.block)); }});
    v.push_back({k + ": a live cipher context", [](uint8_t* p, Materials& m) { put(p, m.cipher()); }});
    v.push_back({k + ": a disposed cipher context", [](uint8_t* p, Materials& m) { put(p, m.ended(m.cipher(), 6)); }});
    v.push_back({k + ": a locked Handle of 1 byte", [](uint8_t* p, Materials& m) {
                     Handle h = m.handle(m.bytes(1, 5));
                     TbLockHandle(h);
                     put(p, valueOf(h));
                 }});
    for (int32_t size : {0, 1, 2077, 70000})
        v.push_back({k + ": Handle of " + std::to_string(size) + " bytes",
                     [size](uint8_t* p, Materials& m) { put(p, valueOf(m.handle(m.bytes(size, 5)))); }});
    return v;
}

void putArray(uint8_t* p, uint8_t kind, int32_t count, uint32_t data, int16_t current = 0) {
    ArrayParam a{};
    a.kind = kind;
    a.count = count;
    a.data = handleOf(data);
    a.current = current;
    std::memcpy(p, &a, sizeof a);
}

// Element data for `elements` elements (element 0 included) of a kind, laid
// out as the host lays it out; texts get Handles of their own.
uint32_t arrayData(Materials& m, uint8_t kind, int32_t elements, int16_t width = 31) {
    std::string data;
    switch (kind) {
        case kTextArray:
            for (int32_t i = 0; i < elements; ++i) {
                int16_t length = static_cast<int16_t>(i * 3);
                uint32_t h = length ? valueOf(m.handle(m.bytes(static_cast<size_t>(length), i))) : 0;
                data.append(reinterpret_cast<const char*>(&length), 2);
                data.append(reinterpret_cast<const char*>(&h), 4);
            }
            break;
        case kStringArray: {
            data.append(reinterpret_cast<const char*>(&width), 2);
            int32_t element = width > 0 && width < 256 ? (width + 1) & ~1 : 32;
            for (int32_t i = 0; i < elements; ++i) {
                std::string e = m.bytes(static_cast<size_t>(element), i);
                e[0] = static_cast<char>(element - 1);
                data += e;
            }
            break;
        }
        case kRealArray: data = m.bytes(static_cast<size_t>(8 * elements)); break;
        case kIntegerArray: data = m.bytes(static_cast<size_t>(2 * elements)); break;
        default: data = m.bytes(static_cast<size_t>(4 * elements)); break;
    }
    return valueOf(m.handle(data));
}

std::vector<Variant> arrayVariants() {
    std::vector<Variant> v;
    const struct {
        uint8_t kind;
        const char* name;
    } kinds[] = {{kRealArray, "real"}, {kIntegerArray, "integer"}, {kLongintArray, "longint"},
                 {kTextArray, "text"}, {kStringArray, "string"},   {0, "kind 0"},
                 {99, "kind 99"},      {255, "kind 255"}};
    for (const auto& k : kinds) {
        uint8_t kind = k.kind;
        v.push_back({std::string(k.name) + " array of 3",
                     [kind](uint8_t* p, Materials& m) { putArray(p, kind, 3, arrayData(m, kind, 4)); }});
    }
    for (const auto& k : kinds) {
        if (k.kind == 0 || k.kind == 99 || k.kind == 255) continue;  // the wrong kinds have their case above
        uint8_t kind = k.kind;
        std::string name = k.name;
        for (int32_t count : {1000, -1, INT_MAX})
            v.push_back({name + " array counting " + std::to_string(count) + " with data for 2",
                         [kind, count](uint8_t* p, Materials& m) { putArray(p, kind, count, arrayData(m, kind, 2)); }});
        v.push_back({name + " array of 3, current element -1",
                     [kind](uint8_t* p, Materials& m) { putArray(p, kind, 3, arrayData(m, kind, 4), -1); }});
    }
    for (uint8_t kind : {uint8_t(kTextArray), uint8_t(kRealArray)}) {
        std::string name = kind == kTextArray ? "text" : "real";
        v.push_back({name + " array of 3, data Handle 0", [kind](uint8_t* p, Materials&) { putArray(p, kind, 3, 0); }});
        v.push_back({name + " array of 3, data a freed Handle",
                     [kind](uint8_t* p, Materials& m) { putArray(p, kind, 3, m.freed); }});
        v.push_back({name + " array of 3, data a purged Handle",
                     [kind](uint8_t* p, Materials& m) { putArray(p, kind, 3, valueOf(m.purged())); }});
        v.push_back({name + " array of 3, data garbage 0x12345678",
                     [kind](uint8_t* p, Materials&) { putArray(p, kind, 3, 0x12345678); }});
        v.push_back({name + " array of 3, data a live non-Handle block",
                     [kind](uint8_t* p, Materials& m) { putArray(p, kind, 3, valueOf(m.block)); }});
    }
    v.push_back({"text array whose elements hold garbage, freed and purged Handles and lying lengths",
                 [](uint8_t* p, Materials& m) {
                     const struct {
                         int16_t length;
                         uint32_t h;
                     } e[] = {{4, 0x12345679},
                              {8, m.freed},
                              {6, valueOf(m.purged())},
                              {-1, m.foreign},
                              {32767, valueOf(m.handle("ab"))}};
                     std::string data;
                     for (const auto& x : e) {
                         data.append(reinterpret_cast<const char*>(&x.length), 2);
                         data.append(reinterpret_cast<const char*>(&x.h), 4);
                     }
                     putArray(p, kTextArray, 4, valueOf(m.handle(data)));
                 }});
    for (int16_t width : {int16_t(0), int16_t(300), int16_t(-1), int16_t(255)})
        v.push_back({"string array of 3 with width word " + std::to_string(width), [width](uint8_t* p, Materials& m) {
                         putArray(p, kStringArray, 3, arrayData(m, kStringArray, 4, width));
                     }});
    return v;
}

std::vector<Variant> variantsFor(const Declaration& d, size_t argument, std::mt19937& rng) {
    Kind k = d.arguments[argument];
    if (startsProcess(d.number) && argument == 0) return commandTextVariants();
    switch (k) {
        case Kind::Longint: {
            std::vector<Variant> v = longintVariants(rng);
            if (d.number == kLogWrite && argument == 1)
                for (Variant& x : v) {
                    auto build = x.build;
                    x.name += " without the viewer flag";
                    x.build = [build](uint8_t* p, Materials& m) {
                        build(p, m);
                        put(p, get<int32_t>(p) & ~kLogOpenViewerFlag);
                    };
                }
            return v;
        }
        case Kind::Integer: return integerVariants(rng);
        case Kind::Real: return realVariants(rng);
        case Kind::String: return stringVariants(rng);
        case Kind::Text: return textVariants();
        case Kind::Blob: return handleVariants("blob");
        case Kind::Picture: return handleVariants("picture");
        case Kind::Array: return arrayVariants();
        case Kind::None: break;
    }
    return {};
}

// What the process is doing, printed when it crashes: a crash ends the test
// executable, and this is its only failure message.
char crashContext[4096];
LONG WINAPI reportCrash(EXCEPTION_POINTERS* e) {
    std::fprintf(stderr, "\nCRASH in %s\n", crashContext);
    return toolbox::testing::reportCrash(e);  // the backtrace, and the end of the process
}

class Sweep {
public:
    explicit Sweep(const Declaration& d) : d_(d), rng_(kSeed ^ static_cast<uint32_t>(d.number)) {}

    void run() {
        int32_t liveBefore = TbTestLiveBlocks();
        damaged_ = TbTestCheckHeap();
        host_ = std::make_unique<Host>();
        std::string error;
        ASSERT_TRUE(host_->load(&error)) << error;
        ASSERT_EQ(host_->startUp(), kStartUpAnswer) << "start-up answer before sweeping " << d_.name;
        prepare();
        int iterations = startsProcess(d_.number) ? kProcessIterations : kIterations;
        for (int i = 0; i < iterations && failures_ < kFailuresPerCommand; ++i) {
            std::vector<Variant> arguments;
            for (size_t a = 0; a < d_.arguments.size(); ++a) {
                std::vector<Variant> v = variantsFor(d_, a, rng_);
                // Each variant in turn first, then random combinations.
                size_t pick = static_cast<size_t>(i) < v.size() ? static_cast<size_t>(i + a) % v.size()
                                                                : rng_() % v.size();
                arguments.push_back(v[pick]);
            }
            callOnce(i, arguments, 0);
            if (i % kFailureEvery != 0) continue;
            for (int n = 1; n <= kLongestFailureRun && failures_ < kFailuresPerCommand; ++n)
                if (!callOnce(i, arguments, n)) break;
        }
        std::snprintf(crashContext, sizeof crashContext, "the shut-down after sweeping %s", d_.name.c_str());
        host_->shutDown();
        host_->desktop.closeAll();
        for (int32_t s : host_->unservedSelectors())
            ADD_FAILURE() << d_.name << " called host selector " << s << ", which the host does not serve";
        host_.reset();
        if (TbTestCheckHeap() != damaged_) ADD_FAILURE() << "guard bytes damaged by the shut-down after " << d_.name;
        int32_t live = TbTestLiveBlocks();
        if (live != liveBefore) {
            char text[2000];
            TbTestDescribeBlocks(0, text, sizeof text);
            std::string calls;
            for (const std::string& g : grew_) calls += "\n  " + g;
            ADD_FAILURE() << (live - liveBefore) << " block(s) leaked by " << d_.name << " once shut down:\n"
                          << text << "\nfirst calls after which more blocks were live:" << calls;
        }
    }

private:
    // What the host and the plug-in hold before a command's sweep, so that
    // the commands that work on them reach past their first checks: Handles
    // the host keeps for GetHostHandle, an open log for LogWrite.
    void prepare() {
        host_->handles[0] = {};
        host_->handles[1] = std::vector<char>(2077, '\x5A');
        host_->handles[-32768] = std::vector<char>(1, '\0');
        if (d_.number == kLogWrite) {
            Materials m(*host_, true);
            TextParam path{static_cast<int16_t>(std::strlen(kLogFile)), m.handle(kLogFile)};
            int32_t options = 0, unused = 0;
            ASSERT_EQ(host_->call(85, {&path, &options, &unused}), 0) << "LogOpen before sweeping LogWrite";
        }
    }

    // One call with fresh argument storage, then the checks; answers whether
    // the failing allocation (when one is set) was reached.
    bool callOnce(int iteration, const std::vector<Variant>& arguments, int failAt) {
        int32_t liveBefore = TbTestLiveBlocks();
        bool reached = callAndCheck(iteration, arguments, failAt);
        // Blocks a call leaves behind may be a cache the shut-down frees; the
        // first such calls are named if the shut-down finds a leak.
        if (TbTestLiveBlocks() > liveBefore && grew_.size() < 5)
            grew_.push_back(describe(iteration, arguments, failAt));
        return reached;
    }

    bool callAndCheck(int iteration, const std::vector<Variant>& arguments, int failAt) {
        Materials m(*host_, namesFiles(d_.number));
        std::vector<Storage> storage(arguments.size());
        std::vector<void*> addresses;
        for (size_t a = 0; a < arguments.size(); ++a) {
            std::memset(storage[a].bytes, kGuardByte, sizeof storage[a].bytes);
            arguments[a].build(storage[a].bytes, m);
            addresses.push_back(storage[a].bytes);
        }
        std::vector<Storage> before = storage;
        Storage result;
        std::memset(result.bytes, kGuardByte, sizeof result.bytes);
        int32_t slot = Host::kUntouchedSlot;
        if (d_.result == Kind::Real || d_.result == Kind::String) slot = static_cast<int32_t>(valueOf(result.bytes));

        std::string what = describe(iteration, arguments, failAt);
        std::snprintf(crashContext, sizeof crashContext, "%s", what.c_str());
        if (failAt) TbTestFailAllocation(failAt);
        host_->call(d_.number, addresses, slot);
        bool reached = failAt && TbTestPendingFailure() == 0;
        TbTestFailAllocation(0);

        for (size_t a = 0; a < arguments.size(); ++a) {
            size_t size = storageSize(d_.arguments[a]);
            for (size_t b = size; b < sizeof storage[a].bytes; ++b)
                if (storage[a].bytes[b] != kGuardByte) {
                    report(what,
                           "wrote past argument " + std::to_string(a + 1) + "'s " + std::to_string(size) + " bytes");
                    break;
                }
        }
        size_t resultSize = d_.result == Kind::Real ? 8 : d_.result == Kind::String ? 256 : 0;
        for (size_t b = resultSize; slot != Host::kUntouchedSlot && b < sizeof result.bytes; ++b)
            if (result.bytes[b] != kGuardByte) {
                report(what, "wrote past the result's " + std::to_string(resultSize) + " bytes");
                break;
            }

        std::snprintf(crashContext, sizeof crashContext, "closing what %s", what.c_str());
        closeWhatItOpened(storage, before);
        adoptHandedBack(storage, m);
        m.release();
        int32_t damaged = TbTestCheckHeap();
        if (damaged != damaged_) {
            report(what, "damaged the guard bytes of " + std::to_string(damaged - damaged_) + " block(s)");
            damaged_ = damaged;
        }
        return reached;
    }

    // Objects a command creates are ended through their own commands.
    void closeWhatItOpened(std::vector<Storage>& storage, const std::vector<Storage>& before) {
        switch (d_.number) {
            case 1:  // CipherNew: the context in the BLOB variable
                host_->call(6, {storage[0].bytes});
                break;
            case 15:
            case 16:
            case 21:
            case 22: {  // DocumentCreate/Open(In): the reference in the first longint
                uint32_t ref = get<uint32_t>(storage[0].bytes);
                if (ref != 0 && ref != get<uint32_t>(before[0].bytes)) host_->call(17, {&ref});
                break;
            }
            case 7: {  // TransferOpen: the set in the first longint
                uint32_t set = get<uint32_t>(storage[0].bytes);
                if (set != 0 && set != get<uint32_t>(before[0].bytes)) host_->call(14, {&set});
                break;
            }
            case 85:  // LogOpen
                host_->call(87, {});
                break;
            default: break;
        }
    }

    // Handles the command left in text, BLOB, picture and array variables
    // are the caller's, as 4D disposes of its variables.
    void adoptHandedBack(const std::vector<Storage>& storage, Materials& m) {
        for (size_t a = 0; a < storage.size(); ++a) {
            const uint8_t* p = storage[a].bytes;
            switch (d_.arguments[a]) {
                case Kind::Text: m.adopt(valueOf(get<TextParam>(p).text)); break;
                case Kind::Blob:
                case Kind::Picture: m.adopt(get<uint32_t>(p)); break;
                case Kind::Array: {
                    ArrayParam array = get<ArrayParam>(p);
                    uint32_t data = valueOf(array.data);
                    m.adopt(data);
                    if (array.kind != kTextArray || !TbIsLiveHandle(data) || !*array.data) break;
                    for (int32_t at = 0; at + int32_t(sizeof(TextElement)) <= TbGetHandleSize(array.data);
                         at += sizeof(TextElement))
                        m.adopt(get<TextElement>(reinterpret_cast<const uint8_t*>(*array.data) + at).text);
                    break;
                }
                default: break;
            }
        }
    }

    std::string describe(int iteration, const std::vector<Variant>& arguments, int failAt) const {
        std::string s = d_.name + " (command " + std::to_string(d_.number) + "), iteration " +
                        std::to_string(iteration);
        if (failAt) s += ", allocation " + std::to_string(failAt) + " failing";
        s += ", with";
        for (size_t a = 0; a < arguments.size(); ++a) s += (a ? "; " : " ") + arguments[a].name;
        if (arguments.empty()) s += " no arguments";
        return s;
    }

    void report(const std::string& what, const std::string& fault) {
        ++failures_;
        ADD_FAILURE() << what << ": " << fault;
    }

    const Declaration& d_;
    std::mt19937 rng_;
    std::unique_ptr<Host> host_;
    int32_t damaged_ = 0;
    int failures_ = 0;
    std::vector<std::string> grew_;
};

// The commands fall into kGroups groups, every kGroups-th declared command in
// each, a test of its own: ctest runs them side by side (one entry a shard).
constexpr int kGroups = 4;

class HostileArguments : public ::testing::TestWithParam<int> {};

TEST_P(HostileArguments, NoCommandCrashesDamagesLeaksOrOverrunsItsArguments) {
    Declarations declarations;
    {
        Host probe;
        std::string error;
        ASSERT_TRUE(probe.load(&error)) << error;
        declarations = probe.declarations();
    }
    ASSERT_FALSE(declarations.all().empty()) << "no command declared";
    const int group = GetParam();

    toolbox::testing::TempFolder folder;
    char previous[MAX_PATH + 1] = {0};
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str())) << "cannot work in " << folder.path();
    toolbox::testing::TempFolder::writeFile(folder / kSampleFile, sampleFileBytes());
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = SetUnhandledExceptionFilter(reportCrash);
    TbTestSetScramble(1);

    int position = 0;
    for (const auto& [number, d] : declarations.all()) {
        if (position++ % kGroups != group || skipped(number)) continue;
        SCOPED_TRACE(d.name);
        Sweep(d).run();
    }

    TbTestSetScramble(0);
    SetUnhandledExceptionFilter(previousFilter);
    SetCurrentDirectoryA(previous);
}

INSTANTIATE_TEST_SUITE_P(Commands, HostileArguments, ::testing::Range(0, kGroups));

}  // namespace
}  // namespace lathe
