// Script variables in host storage: scalars, texts, BLOBs and arrays laid out
// as the host lays them out for a plug-in.
#include "script/variable.h"

#include <algorithm>
#include <cstring>

#include "script/error.h"
#include "toolbox/memory.h"

namespace harness::script {
namespace {

// Keeps script variables in the layout a plug-in reads and writes: scalars directly in a union,
// and texts, BLOBs, pictures and host array data in Handles that the union names. Other kinds are
// held as Value objects, and a two-dimensional array is a vector of one-dimensional Variables.
// Values pass through get() and set(), or element() and setElement(), which convert them and reach
// Handle contents through handleBytes() and storeBytes(). A command may change the storage between
// calls, so Handles are tested for being live before use, and master pointers are read again after
// anything that may allocate.
Handle asHandle(uint32_t h) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(h)); }
// Keeps only the low 32 bits, so a Handle survives the trip through asHandle() only if its address
// fits in a uint32_t.
uint32_t asValue(Handle h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }

// The length field is a signed 16-bit number, so it stops at 32767. The Handle still holds the
// whole text: 40000 bytes are stored with a length of 32767.
int16_t textLength(size_t n) { return static_cast<int16_t>(std::min<size_t>(n, 32767)); }

double toReal(const Value& v, const char* what) {
    if (!v.isNumber()) fail(std::string("cannot assign a ") + typeName(v.type) + " to " + what);
    return v.number();
}

// A longint passes unchanged and a real is rounded, so 2.5 gives 3 and 4294967295.0 wraps to -1. A
// value that is no number is refused by toReal(), whose message names its type; NaN and reals out
// of range are refused here.
int32_t toLongint(const Value& v, const char* what) {
    if (v.type == Type::Longint) return v.longint;
    int32_t n;
    if (!realToLongint(toReal(v, what), &n)) fail(formatNumber(v) + " does not fit " + what);
    return n;
}

// The value an element or variable of a script-held kind starts with.
Value emptyOf(Type t) {
    Value v;
    // The other members keep their defaults, which serve as the empty value of each kind: day 0 is
    // the null date, a boolean is false, a pointer has no pointee and an object is undefined.
    v.type = t;
    if (t == Type::Picture) v = Value::ofBlob("", Type::Picture);
    return v;
}

// Meant for the kinds kept as values. Host array kinds fall to None, and callers ask only after
// isHostArray() or boxed() has ruled those out.
Type elementType(ArrayKind k) {
    switch (k) {
        case ArrayKind::Date: return Type::Date;
        case ArrayKind::Time: return Type::Time;
        case ArrayKind::Boolean: return Type::Boolean;
        case ArrayKind::Pointer: return Type::Pointer;
        case ArrayKind::Object: return Type::Object;
        case ArrayKind::Picture: return Type::Picture;
        default: return Type::None;
    }
}

// What an element or variable of that type takes, converting as 4D does:
// a time from a number of seconds, a boolean, date, pointer or object only
// from its own kind.
Value converted(Type t, const Value& v, const std::string& what) {
    // A value that is already a Time is not a number here, so it goes on to the type check below
    // and is copied as it is. 3661.4 becomes 3661 seconds.
    if (t == Type::Time && v.isNumber()) {
        int32_t n;
        if (!realToLongint(v.number(), &n)) fail(formatNumber(v) + " does not fit " + what);
        return Value::ofTime(n);
    }
    if (v.type != t) fail(std::string("cannot assign a ") + typeName(v.type) + " to " + what);
    return v;
}

std::string toText(const Value& v, const char* what) {
    if (v.type != Type::Text) fail(std::string("cannot assign a ") + typeName(v.type) + " to " + what);
    return v.bytes;
}

// Longer text is cut without an error: "Hello" at width 3 is stored as 3, H, e, l. The length is
// one byte, so width must not pass 255, and s needs width + 1 bytes. Bytes after a shorter text
// keep their old contents, so readers must go by the length byte.
void storePascal(uint8_t* s, const std::string& text, int width) {
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(width));
    s[0] = static_cast<uint8_t>(n);
    std::memcpy(s + 1, text.data(), n);
}

}  // namespace

const char* varKindName(VarKind k) {
    switch (k) {
        case VarKind::Longint: return "longint";
        case VarKind::Integer: return "integer";
        case VarKind::Real: return "real";
        case VarKind::Boolean: return "boolean";
        case VarKind::String: return "string";
        case VarKind::Text: return "text";
        case VarKind::Blob: return "BLOB";
        case VarKind::Picture: return "picture";
        case VarKind::Date: return "date";
        case VarKind::Time: return "time";
        case VarKind::Pointer: return "pointer";
        case VarKind::Object: return "object";
        case VarKind::Array: return "array";
        case VarKind::Array2D: return "two-dimensional array";
    }
    return "?";
}

const char* arrayKindName(ArrayKind k) {
    switch (k) {
        case ArrayKind::Real: return "real array";
        case ArrayKind::Integer: return "integer array";
        case ArrayKind::Longint: return "longint array";
        case ArrayKind::Text: return "text array";
        case ArrayKind::String: return "string array";
        case ArrayKind::Date: return "date array";
        case ArrayKind::Time: return "time array";
        case ArrayKind::Boolean: return "boolean array";
        case ArrayKind::Pointer: return "pointer array";
        case ArrayKind::Object: return "object array";
        case ArrayKind::Picture: return "picture array";
    }
    // The kind is a plain byte in storage that a command can write to, so a number outside the
    // enum can get here.
    return "array";
}

bool isHostArray(ArrayKind k) {
    return k == ArrayKind::Real || k == ArrayKind::Integer || k == ArrayKind::Longint || k == ArrayKind::Text ||
           k == ArrayKind::String;
}

// Type::None also ends at the default, so a value of no type gives a longint variable.
VarKind kindFor(Type t) {
    switch (t) {
        case Type::Boolean: return VarKind::Boolean;
        case Type::Real: return VarKind::Real;
        case Type::Text: return VarKind::Text;
        case Type::Blob: return VarKind::Blob;
        case Type::Picture: return VarKind::Picture;
        case Type::Date: return VarKind::Date;
        case Type::Time: return VarKind::Time;
        case Type::Pointer: return VarKind::Pointer;
        case Type::Object: return VarKind::Object;
        default: return VarKind::Longint;
    }
}

std::string handleBytes(uint32_t h) {
    // A null, disposed or purged Handle reads as empty instead of failing. The length comes from
    // the Handle's size, so zero bytes inside the contents are kept.
    if (!h || !TbIsLiveHandle(h) || !*asHandle(h)) return {};
    return std::string(*asHandle(h), static_cast<size_t>(TbGetHandleSize(asHandle(h))));
}

// Callers must store the answer back. It equals h while h is live, even if purged, and is a new
// Handle when h was 0 or had been disposed of. Old contents are replaced as a whole.
uint32_t storeBytes(uint32_t h, const std::string& bytes) {
    int32_t size = static_cast<int32_t>(bytes.size());
    if (!h || !TbIsLiveHandle(h)) {
        Handle fresh = TbNewHandle(size);
        if (!fresh) fail("out of memory");
        h = asValue(fresh);
    } else if (!*asHandle(h)) {
        // Purged (HOST PURGE): the Handle gets a block again, and keeps it.
        TbReallocateHandle(asHandle(h), size);
        if (TbMemError() != 0) fail("out of memory");
        TbMarkNotPurgeable(asHandle(h));
    } else {
        TbSetHandleSize(asHandle(h), size);
        if (TbMemError() != 0) fail("out of memory");
    }
    // The block may have moved during the allocation: read the master pointer now.
    if (size) std::memcpy(*asHandle(h), bytes.data(), bytes.size());
    return h;
}

void disposeHandle(uint32_t h) {
    if (h && TbIsLiveHandle(h)) TbDisposeHandle(asHandle(h));
}

Variable::Variable(std::string name, VarKind kind, int width) : name_(std::move(name)), kind_(kind), width_(width) {
    // Gives every scalar its starting value: numbers are 0, a boolean is false, and a string and a
    // text have length 0.
    std::memset(&storage_, 0, sizeof storage_);
    switch (kind) {
        case VarKind::Text:
            // An empty text still has a live Handle of size 0, not a null one. If this allocation
            // throws, the destructor does not run, and nothing has been allocated that would need
            // it.
            storage_.text.text = reinterpret_cast<char**>(static_cast<uintptr_t>(storeBytes(0, "")));
            break;
        case VarKind::Blob:
        case VarKind::Picture: storage_.handle = storeBytes(0, ""); break;
        case VarKind::Date: boxed_ = Value::ofDate(0); break;
        case VarKind::Time: boxed_ = Value::ofTime(0); break;
        case VarKind::Pointer: boxed_ = emptyOf(Type::Pointer); break;
        case VarKind::Object: boxed_ = emptyOf(Type::Object); break;
        case VarKind::Array:
        case VarKind::Array2D: fail("internal: arrays are made with their element kind");
        default: break;
    }
}

Variable::Variable(std::string name, ArrayKind kind, int32_t count, int width)
    : name_(std::move(name)), kind_(VarKind::Array), width_(width) {
    std::memset(&storage_, 0, sizeof storage_);
    if (count < 0) fail("an array cannot have " + std::to_string(count) + " elements");
    // Must come before headerSize() and elementSize(), which both read the kind from storage.
    storage_.array.kind = static_cast<uint8_t>(kind);
    if (!isHostArray(kind)) {
        // One more than count because element 0 exists too. The vector is indexed directly by the
        // script's index.
        elements_.assign(static_cast<size_t>(count) + 1, emptyOf(elementType(kind)));
        storage_.array.count = count;
        return;
    }
    // Cleared memory is what makes new elements empty: numbers are 0, strings have length 0 and
    // text elements have no Handle. A longint array of 3 takes (3 + 1) * 4 = 16 bytes.
    Handle data = TbNewHandleClear(headerSize() + (count + 1) * elementSize());
    if (!data) fail("out of memory");
    storage_.array.data = data;
    storage_.array.count = count;
    if (kind == ArrayKind::String) {
        // The length byte is counted in: a width of 20 is written as 21, the same number
        // elementSize() works from.
        int16_t w = static_cast<int16_t>(width + 1);  // a Pascal string of `width` characters
        std::memcpy(*data, &w, 2);
    }
}

Variable::Variable(std::string name, ArrayKind kind, int32_t rows, int32_t count, int width)
    : name_(std::move(name)), kind_(VarKind::Array2D), width_(width) {
    std::memset(&storage_, 0, sizeof storage_);
    // Only the kind is kept in this storage, for arrayKind(). The data pointer and count stay
    // zero, because count() goes by the number of rows.
    storage_.array.kind = static_cast<uint8_t>(kind);
    if (rows < 0) fail("an array cannot have " + std::to_string(rows) + " rows");
    // Row 0 is made as well, but with element 0 alone. With rows = 2 and count = 5 there are three
    // Variables: row 0 holds one element, rows 1 and 2 hold elements 0 to 5.
    for (int32_t i = 0; i <= rows; ++i)
        rows_.push_back(
            std::make_shared<Variable>(name_ + "{" + std::to_string(i) + "}", kind, i == 0 ? 0 : count, width));
}

// The reference lasts until resize() drops that row. Adding rows does not disturb it, since the
// vector holds pointers and the rows themselves stay where they are.
Variable& Variable::row(int32_t i) {
    if (kind_ != VarKind::Array2D) fail(name_ + " is not a two-dimensional array");
    if (i < 0 || i > count())
        fail("row " + std::to_string(i) + " out of range: " + name_ + " has rows 0 to " + std::to_string(count()));
    return *rows_[static_cast<size_t>(i)];
}

// The caller becomes a co-owner, so the row outlives a shrinking resize() for as long as the
// result is held. A weak pointer made from it expires once no owner is left.
std::shared_ptr<Variable> Variable::shareRow(int32_t i) {
    row(i);  // checks the kind and the range
    return rows_[static_cast<size_t>(i)];
}

Variable::~Variable() { release(); }

void Variable::release() {
    switch (kind_) {
        case VarKind::Text:
            disposeHandle(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(storage_.text.text)));
            break;
        case VarKind::Blob:
        case VarKind::Picture:
            if (!refers()) disposeHandle(storage_.handle);
            break;
        case VarKind::Array: {
            // Elements kept as values go with the vector, and the rows of a two-dimensional array
            // with their shared pointers, so neither needs work here.
            if (boxed()) break;
            uint32_t data = asValue(storage_.array.data);
            if (arrayKind() == ArrayKind::Text && TbIsLiveHandle(data) && *storage_.array.data) {
                // Counted from the block's size rather than from count, which a command can
                // change, so the walk stays inside the block.
                int32_t n = TbGetHandleSize(storage_.array.data) / int32_t(sizeof(TextElement));
                for (int32_t i = 0; i < n; ++i) {
                    TextElement e;
                    std::memcpy(&e, *storage_.array.data + sizeof e * i, sizeof e);
                    disposeHandle(e.text);
                }
            }
            // Comes after the elements, because their Handle values can be read only while this
            // block exists. A purged block skips the walk but is still disposed of.
            disposeHandle(data);
            break;
        }
        default: break;
    }
}

uint32_t& Variable::handle() {
    // Answers a reference into the storage, so a caller that writes through it changes which
    // Handle the variable holds. Unlike heldHandle(), it first replaces or refills a Handle that
    // is unusable.
    if (kind_ != VarKind::Blob && kind_ != VarKind::Picture) fail(name_ + " is not a BLOB or picture variable");
    // A Handle referred to stays as its owner keeps it, purged or not; once its
    // owner has released it, the variable gets its own.
    if (refers()) {
        if (TbIsLiveHandle(storage_.handle)) return storage_.handle;
        // Forgets the dead value so that the code below allocates a new Handle.
        storage_.handle = 0;
    }
    // Also reached when a command has put another Handle in the storage. Clearing the old
    // reference keeps a later Handle with the same number from being taken for one that someone
    // else owns.
    referred_ = 0;
    // A command may have disposed of the Handle or left none: the variable gets an empty one.
    if (!TbIsLiveHandle(storage_.handle) || !*asHandle(storage_.handle))
        storage_.handle = storeBytes(storage_.handle, "");
    return storage_.handle;
}

void Variable::refer(uint32_t h) {
    if (kind_ != VarKind::Picture) fail(name_ + " is not a picture variable");
    // Only the variable's own Handle is disposed of; one referred to earlier is simply let go,
    // since its owner still holds it.
    if (!refers()) disposeHandle(storage_.handle);
    storage_.handle = h;
    // From here storage and reference match, which is what refers() tests. It turns false by
    // itself as soon as a command stores a different Handle.
    referred_ = h;
}

Value Variable::get() const {
    switch (kind_) {
        case VarKind::Longint: return Value::ofLongint(storage_.longint);
        case VarKind::Integer: return Value::ofLongint(storage_.integer);
        case VarKind::Real: return Value::ofReal(storage_.real);
        case VarKind::Boolean: return Value::ofBoolean(storage_.boolean != 0);
        case VarKind::String:
            return Value::ofText(std::string(reinterpret_cast<const char*>(storage_.string + 1), storage_.string[0]));
        case VarKind::Text:
            // The length field is not consulted: the Handle's size decides, so a text longer than
            // 32767 bytes comes back whole. A Handle that was disposed of or purged reads as empty
            // and is left as it is.
            return Value::ofText(handleBytes(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(storage_.text.text))));
        case VarKind::Blob: return Value::ofBlob(handleBytes(storage_.handle));
        case VarKind::Picture: return Value::ofBlob(handleBytes(storage_.handle), Type::Picture);
        case VarKind::Date:
        case VarKind::Time:
        case VarKind::Pointer:
        case VarKind::Object: return boxed_;
        case VarKind::Array:
        case VarKind::Array2D: fail("array " + name_ + " used as a value; give an element: " + name_ + "{i}");
    }
    return {};
}

namespace {

void appendValue(std::string& out, const Value& v) {
    out += static_cast<char>(v.type);
    out += v.boolean ? '1' : '0';
    out.append(reinterpret_cast<const char*>(&v.longint), sizeof v.longint);
    out.append(reinterpret_cast<const char*>(&v.real), sizeof v.real);
    // The size goes ahead of the bytes so that neighbouring elements cannot run together: "ab",
    // "c" and "a", "bc" give different results. Numbers are written as raw memory, so 0.0 and -0.0
    // count as different.
    uint32_t size = static_cast<uint32_t>(v.bytes.size());
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out += v.bytes;
}

}  // namespace

std::string Variable::contents() const {
    std::string out(1, static_cast<char>(kind_));
    // Rows are written in order, each with its own kind and count, so a change in any row's length
    // shows as well as a change in an element.
    if (kind_ == VarKind::Array2D) {
        for (const auto& r : rows_) out += r->contents();
        return out;
    }
    if (kind_ != VarKind::Array) {
        appendValue(out, get());
        return out;
    }
    out += static_cast<char>(arrayKind());
    int32_t n = count();
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    // element() checks the data first, so this throws for a host array whose block a command has
    // removed or cut short.
    for (int32_t i = 0; i <= n; ++i) appendValue(out, element(i));
    return out;
}

void Variable::set(const Value& v) {
    std::string what = "the " + std::string(varKindName(kind_)) + " variable " + name_;
    switch (kind_) {
        case VarKind::Longint: storage_.longint = toLongint(v, what.c_str()); break;
        // Only the low 16 bits are kept, without an error: 70000 is stored as 4464.
        case VarKind::Integer: storage_.integer = static_cast<int16_t>(toLongint(v, what.c_str())); break;
        case VarKind::Real: storage_.real = toReal(v, what.c_str()); break;
        case VarKind::Boolean:
            if (v.type != Type::Boolean) fail(std::string("cannot assign a ") + typeName(v.type) + " to " + what);
            storage_.boolean = v.boolean;
            break;
        case VarKind::String: storePascal(storage_.string, toText(v, what.c_str()), width_); break;
        case VarKind::Text: {
            // Checked before the Handle is touched, so a value of the wrong type leaves the old
            // text in place.
            std::string bytes = toText(v, what.c_str());
            uint32_t h = storeBytes(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(storage_.text.text)), bytes);
            // Written back because storeBytes() answers a new Handle when a command had disposed
            // of the old one.
            storage_.text.text = reinterpret_cast<char**>(static_cast<uintptr_t>(h));
            storage_.text.length = textLength(bytes.size());
            break;
        }
        case VarKind::Blob:
        case VarKind::Picture:
            // BLOBs and pictures both travel as bytes but do not convert into each other; the type
            // has to match exactly.
            if (v.type != (kind_ == VarKind::Blob ? Type::Blob : Type::Picture))
                fail(std::string("cannot assign a ") + typeName(v.type) + " to " + what);
            if (refers()) storage_.handle = 0;  // the value goes into a Handle of its own
            referred_ = 0;
            storage_.handle = storeBytes(storage_.handle, v.bytes);
            break;
        // converted() throws before the assignment takes place, so a refused value leaves the old
        // one standing. The same holds for the three kinds below.
        case VarKind::Date: boxed_ = converted(Type::Date, v, what); break;
        case VarKind::Time: boxed_ = converted(Type::Time, v, what); break;
        case VarKind::Pointer: boxed_ = converted(Type::Pointer, v, what); break;
        case VarKind::Object: boxed_ = converted(Type::Object, v, what); break;
        case VarKind::Array:
        case VarKind::Array2D: fail("cannot assign a value to the whole array " + name_);
    }
}

// The distance between elements in the data block. Allocation, addressing, bounds checks and
// resizing all rely on it, so a change here changes the layout everywhere at once.
int32_t Variable::elementSize() const {
    switch (arrayKind()) {
        case ArrayKind::Real: return 8;
        case ArrayKind::Integer: return 2;
        case ArrayKind::Longint: return 4;
        case ArrayKind::Text: return sizeof(TextElement);
        case ArrayKind::String: return stringElementSize(static_cast<int16_t>(width_ + 1));  // w = width + 1
        default: return 0;                                                                   // kept as values
    }
}

void Variable::checkIndex(int32_t i) const {
    if (kind_ == VarKind::Array2D)
        fail(name_ + " is a two-dimensional array: give a row and an element, " + name_ + "{row}{i}");
    if (kind_ != VarKind::Array) fail(name_ + " is not an array");
    if (i < 0 || i > count())
        fail("index " + std::to_string(i) + " out of range: " + name_ + " has elements 0 to " +
             std::to_string(count()));
    // Values in elements_ are out of a command's reach, so only host arrays need their block
    // checked.
    if (boxed()) return;
    uint32_t data = asValue(storage_.array.data);
    // The block must be live, not purged, and long enough for element i: index 3 of a longint
    // array needs 16 bytes. Elements that still lie inside a shortened block stay readable.
    if (!TbIsLiveHandle(data) || !*storage_.array.data ||
        TbGetHandleSize(storage_.array.data) < headerSize() + (i + 1) * elementSize())
        fail("the data of array " + name_ + " is missing or shorter than its " + std::to_string(count()) + " elements");
}

// Checks nothing, so checkIndex() has to come first, and it has no meaning for arrays kept as
// values. Element 3 of a longint array lies 12 bytes into the block.
char* Variable::elementAt(int32_t i) const { return *storage_.array.data + headerSize() + i * elementSize(); }

Value Variable::element(int32_t i) const {
    checkIndex(i);
    if (boxed()) return elements_[static_cast<size_t>(i)];
    const char* p = elementAt(i);
    switch (arrayKind()) {
        case ArrayKind::Real: {
            double d;
            std::memcpy(&d, p, 8);
            return Value::ofReal(d);
        }
        case ArrayKind::Integer: {
            int16_t n;
            std::memcpy(&n, p, 2);
            return Value::ofLongint(n);
        }
        case ArrayKind::Longint: {
            int32_t n;
            std::memcpy(&n, p, 4);
            return Value::ofLongint(n);
        }
        case ArrayKind::Text: {
            TextElement e;
            std::memcpy(&e, p, sizeof e);
            return Value::ofText(handleBytes(e.text));
        }
        case ArrayKind::String: {
            // Read as unsigned, or lengths above 127 could turn negative. A length byte larger
            // than the element can hold is cut to fit, so the read does not run on into the next
            // element.
            size_t n = std::min<size_t>(static_cast<uint8_t>(p[0]), static_cast<size_t>(elementSize() - 1));
            return Value::ofText(std::string(p + 1, n));
        }
        default: break;
    }
    return {};
}

void Variable::setElement(int32_t i, const Value& v) {
    checkIndex(i);
    std::string what = "an element of the " + std::string(arrayKindName(arrayKind())) + " " + name_;
    if (boxed()) {
        elements_[static_cast<size_t>(i)] = converted(elementType(arrayKind()), v, what);
        return;
    }
    switch (arrayKind()) {
        case ArrayKind::Real: {
            // The value is converted before the address is taken, so a refused value leaves the
            // element unchanged. The integer and longint cases keep the same order.
            double d = toReal(v, what.c_str());
            std::memcpy(elementAt(i), &d, 8);
            break;
        }
        case ArrayKind::Integer: {
            int16_t n = static_cast<int16_t>(toLongint(v, what.c_str()));
            std::memcpy(elementAt(i), &n, 2);
            break;
        }
        case ArrayKind::Longint: {
            int32_t n = toLongint(v, what.c_str());
            std::memcpy(elementAt(i), &n, 4);
            break;
        }
        case ArrayKind::Text: {
            std::string bytes = toText(v, what.c_str());
            TextElement e;
            // Works on a copy of the record, since a pointer into the array would not survive the
            // block moving.
            std::memcpy(&e, elementAt(i), sizeof e);
            if (bytes.empty()) {
                // As the plug-in stores them: an empty element has no Handle.
                disposeHandle(e.text);
                e.text = 0;
            } else {
                e.text = storeBytes(e.text, bytes);  // may move the array data
            }
            e.length = textLength(bytes.size());
            // Calls elementAt() again instead of keeping the earlier address, which storeBytes()
            // may have made invalid.
            std::memcpy(elementAt(i), &e, sizeof e);
            break;
        }
        case ArrayKind::String: {
            std::string bytes = toText(v, what.c_str());
            storePascal(reinterpret_cast<uint8_t*>(elementAt(i)), bytes, std::min(width_, elementSize() - 1));
            break;
        }
        default: break;
    }
}

void Variable::resize(int32_t n) {
    if (n < 0) fail("an array cannot have " + std::to_string(n) + " elements");
    if (kind_ == VarKind::Array2D) {
        // Resizing a two-dimensional array changes its rows; new rows are empty.
        while (static_cast<int32_t>(rows_.size()) > n + 1) rows_.pop_back();
        // Room for row 0 and rows 1 to n. Existing rows keep their own lengths; an added row has
        // only element 0 until it is resized itself.
        while (static_cast<int32_t>(rows_.size()) < n + 1)
            rows_.push_back(
                std::make_shared<Variable>(name_ + "{" + std::to_string(rows_.size()) + "}", arrayKind(), 0, width_));
        return;
    }
    if (kind_ != VarKind::Array) fail(name_ + " is not an array");
    if (boxed()) {
        elements_.resize(static_cast<size_t>(n) + 1, emptyOf(elementType(arrayKind())));
        storage_.array.count = n;
        return;
    }
    Handle data = storage_.array.data;
    if (!TbIsLiveHandle(asValue(data)) || !*data) fail("the data of array " + name_ + " is missing");
    // The block's real size, not one worked out from count, so the loop and the clearing below
    // match what is actually allocated.
    int32_t oldSize = TbGetHandleSize(data);
    int32_t newSize = headerSize() + (n + 1) * elementSize();
    if (arrayKind() == ArrayKind::Text) {
        // Frees the texts of the elements that fall away, before shrinking loses their Handles:
        // going from 5 to 2 disposes of elements 3, 4 and 5. When the array grows, the bound
        // normally stops the loop at once.
        for (int32_t i = n + 1; int32_t(sizeof(TextElement)) * (i + 1) <= oldSize; ++i) {
            TextElement e;
            std::memcpy(&e, *data + sizeof e * i, sizeof e);
            disposeHandle(e.text);
            std::memset(*data + sizeof e * i, 0, sizeof e);  // so a failed resize leaves no stale Handle
        }
    }
    TbSetHandleSize(data, newSize);
    if (TbMemError() != 0) fail("out of memory");
    // Added bytes are not assumed to be zero, and a text element must start with Handle 0. A
    // longint array going from 3 to 5 grows from 16 to 24 bytes, and bytes 16 to 23 are cleared.
    if (newSize > oldSize) std::memset(*data + oldSize, 0, static_cast<size_t>(newSize - oldSize));
    // Set last, so a resize that runs out of memory leaves the old count standing.
    storage_.array.count = n;
}

}  // namespace harness::script
