// 4D's BLOB built-ins: size, numbers in a byte order, texts. An offset given
// as a variable is advanced past what was read or written, as in 4D; without
// an offset, reads start at 0 and writes replace the whole BLOB.
#include <cstring>

#include "script/error.h"
#include "script/interpreter.h"
#include "toolbox/memory.h"

namespace harness::script {
namespace {

// Converts between the bytes of a BLOB and numbers or texts. Reads pass through readAt, which
// checks the range, and numbers then through decode; writes pass through writeBytes, numbers after
// encode. Contents are copied out with get, changed, and stored with set, except in SET BLOB SIZE,
// which works on the Handle itself. An offset variable is advanced only after the read or write it
// belongs to.
enum ByteOrder { kNative = 0, kMacintosh = 1, kPC = 2 };
// The one format checkTextFormat accepts: bytes alone with no count among them, so BLOB to text
// needs a length argument or takes the rest of the BLOB.
constexpr int kTextWithoutLength = 3;

Variable& blobArgument(Arguments& a, size_t i) {
    Variable& v = a.variable(i, VarKind::Blob);
    if (v.kind() != VarKind::Blob)
        fail("argument " + std::to_string(i + 1) + " of " + a.callee() + " must be a BLOB, " + v.name() + " is a " +
             varKindName(v.kind()));
    return v;
}

int byteOrder(Arguments& a, size_t i) {
    // encode and decode test only for kMacintosh, so 0 and 2 give the same little-endian result.
    int32_t order = a.longint(i);
    if (order < kNative || order > kPC)
        fail("byte order must be 0 (native), 1 (Macintosh) or 2 (PC), got " + std::to_string(order));
    return order;
}

// The offset argument at i, when there is one.
bool offsetArgument(Arguments& a, size_t i, int32_t* offset) {
    // Leaves `offset` untouched when the argument is absent; readers therefore set it to 0
    // beforehand.
    if (a.size() <= i) return false;
    *offset = a.longint(i);
    if (*offset < 0) fail(a.callee() + " cannot use the negative offset " + std::to_string(*offset));
    return true;
}

void advance(Arguments& a, size_t i, int32_t offset) {
    // A literal or computed offset has nowhere to store the new position, so only a reference is
    // updated.
    if (a.expr(i).isReference()) a.assign(i, Value::ofLongint(offset));
}

// Bytes of `value` (width 2 or 4) in the byte order; the machine is little-endian.
std::string encode(uint32_t value, int width, int order) {
    // 0x12345678 becomes 12 34 56 78 for Macintosh and 78 56 34 12 otherwise. A width of 2 keeps
    // the low 16 bits, so 70000 is stored as 4464.
    std::string bytes(static_cast<size_t>(width), '\0');
    for (int k = 0; k < width; ++k) {
        int at = order == kMacintosh ? width - 1 - k : k;
        bytes[static_cast<size_t>(at)] = static_cast<char>((value >> (8 * k)) & 0xFF);
    }
    return bytes;
}

uint32_t decode(const std::string& bytes, int order) {
    uint32_t value = 0;
    int width = static_cast<int>(bytes.size());
    for (int k = 0; k < width; ++k) {
        int at = order == kMacintosh ? width - 1 - k : k;
        // The cast to unsigned char stops a byte of 0x80 or more from being sign-extended over the
        // higher bits.
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[static_cast<size_t>(at)])) << (8 * k);
    }
    return value;
}

std::string readAt(Arguments& a, const std::string& blob, int32_t offset, int32_t width) {
    // Summed in 64 bits so that a large offset cannot overflow. Two bytes at offset 2 of a 4-byte
    // BLOB pass; at offset 3 they are refused.
    if (static_cast<int64_t>(offset) + width > static_cast<int64_t>(blob.size()))
        fail(a.callee() + " reads " + std::to_string(width) + " byte(s) at offset " + std::to_string(offset) +
             ", past the end of a " + std::to_string(blob.size()) + "-byte BLOB");
    return blob.substr(static_cast<size_t>(offset), static_cast<size_t>(width));
}

// Writes `bytes` at the offset argument `at` (growing the BLOB), or replaces
// the BLOB when there is none.
void writeBytes(Arguments& a, Variable& blob, size_t at, const std::string& bytes) {
    int32_t offset;
    if (!offsetArgument(a, at, &offset)) {
        blob.set(Value::ofBlob(bytes));
        return;
    }
    std::string contents = blob.get().bytes;
    // Only ever grows, so writing inside the BLOB keeps what follows. Four bytes at offset 5 of a
    // 2-byte BLOB make it 9 long with bytes 2 to 4 zero, and the offset variable becomes 9.
    if (contents.size() < static_cast<size_t>(offset) + bytes.size())
        contents.resize(static_cast<size_t>(offset) + bytes.size(), '\0');
    contents.replace(static_cast<size_t>(offset), bytes.size(), bytes);
    blob.set(Value::ofBlob(contents));
    advance(a, at, offset + static_cast<int32_t>(bytes.size()));
}

Function toNumber(int width) {
    // Builds the command for one width; the lambda keeps its own copy of `width`, which outlives
    // this call.
    return [width](Context&, Arguments& a) {
        a.expectCount(2, 3);
        std::string blob = blobArgument(a, 0).get().bytes;
        int order = byteOrder(a, 1);
        int32_t offset = 0;
        bool given = offsetArgument(a, 2, &offset);
        uint32_t value = decode(readAt(a, blob, offset, width), order);
        if (given) advance(a, 2, offset + width);
        // The width decides where the sign bit is: the bytes FF FE in Macintosh order give -2 as
        // an integer, not 65534.
        return Value::ofLongint(width == 2 ? static_cast<int16_t>(value) : static_cast<int32_t>(value));
    };
}

Function fromNumber(int width) {
    return [width](Context&, Arguments& a) {
        a.expectCount(3, 4);
        // The cast keeps the bit pattern of a negative number, so toNumber of the same width and
        // order restores any value that fits.
        uint32_t value = static_cast<uint32_t>(a.longint(0));
        Variable& blob = blobArgument(a, 1);
        writeBytes(a, blob, 3, encode(value, width, byteOrder(a, 2)));
        return Value::none();
    };
}

void checkTextFormat(Arguments& a, size_t i) {
    int32_t format = a.longint(i);
    if (format != kTextWithoutLength)
        fail("BLOB text format " + std::to_string(format) + " is not supported; use 3 (text without length)");
}

}  // namespace

void registerBlobBuiltins(Registry& r) {
    r.builtin("BLOB size", [](Context&, Arguments& a) {
        a.expectCount(1);
        return Value::ofLongint(static_cast<int32_t>(blobArgument(a, 0).get().bytes.size()));
    });
    r.builtin("SET BLOB SIZE", [](Context&, Arguments& a) {
        a.expectCount(2, 3);
        Variable& blob = blobArgument(a, 0);
        int32_t size = a.longint(1);
        if (size < 0) fail("SET BLOB SIZE cannot make a BLOB of " + std::to_string(size) + " bytes");
        int32_t filler = a.size() > 2 ? a.longint(2) : 0;
        // On the Handle itself, so a BLOB too big for memory is the memory manager's refusal.
        Handle h = reinterpret_cast<Handle>(static_cast<uintptr_t>(blob.handle()));
        // Read before resizing, because only bytes beyond the old size are filled; shrinking fills
        // nothing.
        int32_t old = TbGetHandleSize(h);
        TbSetHandleSize(h, size);
        if (TbMemError() != 0) fail("SET BLOB SIZE: out of memory for " + std::to_string(size) + " bytes");
        // `*h` is read after the resize, since growing may move the block. The filler is cut to
        // one byte, so 257 fills with 1.
        if (size > old) std::memset(*h + old, filler & 0xFF, static_cast<size_t>(size - old));
        return Value::none();
    });
    r.builtin("BLOB to longint", toNumber(4));
    r.builtin("BLOB to integer", toNumber(2));
    r.builtin("LONGINT TO BLOB", fromNumber(4));
    r.builtin("INTEGER TO BLOB", fromNumber(2));
    r.builtin("BLOB to text", [](Context&, Arguments& a) {
        a.expectCount(2, 4);
        std::string blob = blobArgument(a, 0).get().bytes;
        checkTextFormat(a, 1);
        int32_t offset = 0;
        bool given = offsetArgument(a, 2, &offset);
        // Without a length, the text runs from the offset to the end of the BLOB.
        int32_t length = a.size() > 3 ? a.longint(3) : static_cast<int32_t>(blob.size()) - offset;
        // An offset past the end also makes the default length negative. Offset 12 in a 10-byte
        // BLOB gives -2, then 0, and readAt still refuses it because 12 exceeds 10; offset 10
        // gives an empty text.
        if (length < 0) length = 0;
        std::string text = readAt(a, blob, offset, length);
        if (given) advance(a, 2, offset + length);
        return Value::ofText(text);
    });
    r.builtin("TEXT TO BLOB", [](Context&, Arguments& a) {
        a.expectCount(3, 4);
        std::string text = a.text(0);
        Variable& blob = blobArgument(a, 1);
        checkTextFormat(a, 2);
        // The text's bytes go in as they are, so a reader must know their length or read to the
        // end.
        writeBytes(a, blob, 3, text);
        return Value::none();
    });
}

}  // namespace harness::script
