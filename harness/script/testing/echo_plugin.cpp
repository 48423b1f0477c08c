// A plug-in for the interpreter's own tests: each command shows, through
// its answer and by changing its arguments in place, what the host passed,
// so the tests see every argument kind marshalled as the host lays it out.
// Its declaration is echo.commands; it never ships.
#include <windows.h>

#include <cstring>

#include "lathe/area_event.h"
#include "lathe/command_params.h"
#include "lathe/host_block.h"
#include "lathe/host_event.h"
#include "lathe/init_block.h"
#include "lathe/result_codes.h"
#include "test_support/handle_value.h"
#include "toolbox/drawing.h"
#include "toolbox/memory.h"

namespace {

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

Handle handleAt(void* p) { return handleOf(*static_cast<uint32_t*>(p)); }

// Command 3: answers kind * 1000 + count; writes each element's index (times
// ten) into numeric arrays, upper-cases string arrays, replaces text element
// 1, and adds one element.
int32_t echoArray(ArrayParam* a) {
    int32_t answer = a->kind * 1000 + a->count;
    int32_t n = a->count + 1;
    switch (a->kind) {
        case kLongintArray: {
            TbSetHandleSize(a->data, (n + 1) * 4);
            for (int32_t i = 0; i <= n; ++i) {
                int32_t v = i * 10;
                std::memcpy(*a->data + 4 * i, &v, 4);
            }
            break;
        }
        case kStringArray: {
            int16_t w;
            std::memcpy(&w, *a->data, 2);
            int32_t d = stringElementSize(w);
            TbSetHandleSize(a->data, kStringArrayWidthSize + (n + 1) * d);
            (*a->data)[kStringArrayWidthSize + n * d] = 0;
            for (int32_t i = 0; i < n; ++i) {
                char* s = *a->data + kStringArrayWidthSize + i * d;
                for (int k = 1; k <= static_cast<uint8_t>(s[0]); ++k)
                    if (s[k] >= 'a' && s[k] <= 'z') s[k] = static_cast<char>(s[k] - 32);
            }
            break;
        }
        case kTextArray: {
            constexpr int32_t size = sizeof(TextElement);
            TbSetHandleSize(a->data, (n + 1) * size);
            std::memset(*a->data + size * n, 0, size);
            TextElement first;
            std::memcpy(&first, *a->data + size, size);
            if (first.text) TbDisposeHandle(handleOf(first.text));
            Handle fresh = nullptr;
            TbPtrToHandle("new", &fresh, 3);
            first = TextElement{3, valueOf(fresh)};
            std::memcpy(*a->data + size, &first, size);
            break;
        }
        default: return kArrayKindNotSupported;
    }
    a->count = n;
    return answer;
}

CallHostProc callHost = nullptr;

// Command 11, an area procedure (areas are not declared): shows the form
// tests what the host sends. Creation answers the time field and keeps an
// event count in the area's Handle; an update paints the area rectangle it
// was given in red; other events answer in their message field (the count of
// events so far, the point of a mouse-down as h * 1000 + v, the area's right
// edge for unknown codes); event 21 runs the method "EchoMethod" with the
// message as $1, events 87 and 88 pause and resume the process in the message,
// event 98 reads 32 bits at the address in the message (a fault on purpose).
void echoArea(void** p, int32_t* result) {
    AreaEvent& e = *static_cast<AreaEvent*>(p[0]);
    const Rect& area = *static_cast<const Rect*>(p[1]);
    uint32_t& variable = *static_cast<uint32_t*>(p[3]);
    *result = 0;
    if (e.what == 16) {
        Handle h = TbNewHandleClear(4);
        variable = valueOf(h);
        *result = static_cast<int32_t>(e.when);
        return;
    }
    Handle h = handleOf(variable);
    if (!h) return;
    if (e.what == 17) {
        TbDisposeHandle(h);
        variable = 0;
        return;
    }
    int32_t& count = *reinterpret_cast<int32_t*>(*h);
    ++count;
    HostBlock b{};
    switch (e.what) {
        case 0: e.message = count; break;
        case 1: e.message = (e.where >> 16) * 1000 + static_cast<int16_t>(e.where & 0xFFFF); break;
        case 6: {
            RGBColor red{0xFFFF, 0, 0};
            TbRGBForeColor(&red);
            TbPaintRect(&area);
            break;
        }
        case kStringArray: {
            b.name[0] = 10;
            std::memcpy(b.name + 1, "EchoMethod", 10);
            callHost(kHostMethodReference, &b);
            if (b.result != 0) {
                e.message = b.result;
                break;
            }
            Handle list = TbNewHandleClear(2 * sizeof(ValueRecord));
            auto* records = reinterpret_cast<ValueRecord*>(*list);
            records[0].kind = kValueFirstOfTwo;
            records[1].kind = kValueLongint;
            records[1].longValue = e.message;
            b.handle = valueOf(list);
            b.value276 = 1;
            callHost(kHostCallMethod, &b);  // the host frees the list
            break;
        }
        case kHostPauseProcess:
        case kHostResumeProcess:
            b.value272 = e.message;
            callHost(e.what, &b);
            e.message = b.result;
            break;
        case 98:
            e.message = *reinterpret_cast<volatile int32_t*>(static_cast<uintptr_t>(e.message));
            break;  // a fault on purpose
        default: e.message = area.right; break;
    }
}

// Command 12: recurses until the stack runs out (each level keeps a buffer
// the compiler cannot drop).
int32_t echoOverflow(int32_t depth) {
    if (depth < 0) return 0;
    volatile char frame[512];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    return echoOverflow(depth + 1) + frame[0];
}

}  // namespace

extern "C" void __stdcall DaziDIzod(int32_t selector, void* block, uint32_t* dataHandle, int32_t* result) {
    void** p = static_cast<void**>(block);
    switch (selector) {
        case kEventStartUp:
            callHost = reinterpret_cast<CallHostProc>(static_cast<uintptr_t>(static_cast<InitBlock*>(block)->callHost));
            *result = kStartUpAnswer;
            return;
        case 1: {  // EchoNumbers(longint; integer; real): doubles each, answers longint + integer
            int32_t& l = *static_cast<int32_t*>(p[0]);
            int16_t& s = *static_cast<int16_t*>(p[1]);
            double& r = *static_cast<double*>(p[2]);
            *result = l + s;
            l *= 2;
            s = static_cast<int16_t>(s * 2);
            r *= 2;
            return;
        }
        case 2: {  // EchoTexts(string; text): appends "!" to both, answers the text's Handle size
            uint8_t* s = static_cast<uint8_t*>(p[0]);
            if (s[0] < 255) s[++s[0]] = '!';
            TextParam* t = static_cast<TextParam*>(p[1]);
            int32_t size = TbGetHandleSize(t->text);
            TbSetHandleSize(t->text, size + 1);
            (*t->text)[size] = '!';
            t->length = static_cast<int16_t>(size + 1);
            *result = size;
            return;
        }
        case 3: *result = echoArray(static_cast<ArrayParam*>(p[0])); return;
        case 4: {  // EchoBlob(blob): replaces the BLOB's Handle by one holding "fresh", answers the old size
            Handle old = handleAt(p[0]);
            *result = TbGetHandleSize(old);
            TbDisposeHandle(old);
            Handle fresh = nullptr;
            TbPtrToHandle("fresh", &fresh, 5);
            *static_cast<uint32_t*>(p[0]) = valueOf(fresh);
            return;
        }
        case 5:  // EchoReal(real) : real, twice the argument at R*
            *reinterpret_cast<double*>(static_cast<uintptr_t>(*result)) = *static_cast<double*>(p[0]) * 2;
            return;
        case 6: {  // EchoString(string) : string, the argument reversed at R*
            const uint8_t* s = static_cast<uint8_t*>(p[0]);
            uint8_t* out = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(*result));
            out[0] = s[0];
            for (int i = 1; i <= s[0]; ++i) out[i] = s[s[0] + 1 - i];
            return;
        }
        case 7: *result = 0x12345; return;                 // EchoShort : integer
        case 8: *static_cast<int32_t*>(p[0]) = 7; return;  // EchoNothing(longint)
        case 9:
            TbNewHandle(16);
            *result = 0;
            return;  // EchoLeak(text) : longint, leaves a block behind
        case 10:     // EchoCrash(longint) : longint, reads 32 bits at the address given: a fault on purpose
            *result = *reinterpret_cast<volatile int32_t*>(static_cast<uintptr_t>(*static_cast<uint32_t*>(p[0])));
            return;
        case 12: *result = echoOverflow(*static_cast<int32_t*>(p[0])); return;  // EchoOverflow(longint) : longint
        case 14:  // EchoHostCrash : longint, hands the host's callback a block at address 16
            callHost(kHostSetVariable, reinterpret_cast<HostBlock*>(16));
            *result = 0;
            return;
        case 13: {  // EchoToolboxCrash(longint) : longint, has the Toolbox copy 4 bytes from the address given
            int32_t copy = 0;
            TbCopyBytes(reinterpret_cast<const void*>(static_cast<uintptr_t>(*static_cast<uint32_t*>(p[0]))), &copy, 4);
            *result = copy;
            return;
        }
        case 11: echoArea(p, result); return;
        case kStringArray: {  // EchoCareless : longint, leaks its first block when the second cannot be had, and answers 0
            Handle first = TbNewHandle(16);
            if (!first) {
                *result = kOutOfMemory;
                return;
            }
            Handle second = TbNewHandle(16);
            if (second) {
                TbDisposeHandle(second);
                TbDisposeHandle(first);
            }
            *result = 0;
            return;
        }
        case 22: {  // EchoMakeBlob(blob) : longint, a new 8-byte BLOB; answers 0 even when none could be made
            Handle fresh = TbNewHandle(8);
            if (Handle old = handleAt(p[0])) TbDisposeHandle(old);
            *static_cast<uint32_t*>(p[0]) = valueOf(fresh);
            *result = 0;
            return;
        }
        case 24: {  // EchoHalfDone(longint; longint): sets both to 1 and 2, but only the first when a block cannot be had
            *static_cast<int32_t*>(p[0]) = 1;
            Handle h = TbNewHandle(16);
            if (!h) return;
            TbDisposeHandle(h);
            *static_cast<int32_t*>(p[1]) = 2;
            return;
        }
        case 23: {  // EchoWriteFile(string) : longint, writes "x" into the file at the path and answers 0 whatever happens
            const uint8_t* s = static_cast<uint8_t*>(p[0]);
            char path[256];
            std::memcpy(path, s + 1, s[0]);
            path[s[0]] = 0;
            HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            DWORD written;
            WriteFile(f, "x", 1, &written, nullptr);
            CloseHandle(f);
            *result = 0;
            return;
        }
        default: return;
    }
    (void)dataHandle;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
