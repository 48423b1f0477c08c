// A script variable, kept in the very storage the host hands a plug-in: a
// command receives the variable's address and may change it in place. Texts,
// BLOBs, pictures and array data live in Handles of the shared memory manager;
// a variable owns whatever Handle its storage holds and disposes of it, except
// a picture Handle it only refers to (refer()).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lathe/command_params.h"
#include "script/value.h"

namespace harness::script {

// Date, Time, Pointer and Object variables, arrays of those kinds and of
// booleans and pictures, and two-dimensional arrays are the script's own: the
// host passes none of them to a plug-in, so they are kept as values.
enum class VarKind {
    Longint,
    Integer,
    Real,
    Boolean,
    String,
    Text,
    Blob,
    Picture,
    Date,
    Time,
    Pointer,
    Object,
    Array,
    Array2D
};
const char* varKindName(VarKind k);

// The kind byte of an ArrayParam for the kinds the host passes; the others
// take the numbers 4D's Type answers for them.
enum class ArrayKind : uint8_t {
    Real = kRealArray,
    Integer = kIntegerArray,
    Longint = kLongintArray,
    Text = kTextArray,
    String = kStringArray,
    Date = 17,
    Picture = 19,
    Pointer = 20,
    Boolean = 22,
    Time = 32,
    Object = 39,
};
// Whether arrays of this kind live in host storage (else they are values).
bool isHostArray(ArrayKind k);
const char* arrayKindName(ArrayKind k);

// The kind a value gives a variable that was not declared before.
VarKind kindFor(Type t);

class Variable {
public:
    // A scalar, text, BLOB or picture variable. `width` is a string variable's
    // greatest length (1 to 255). Throws ScriptError when memory runs out.
    Variable(std::string name, VarKind kind, int width = 255);
    // An array of `count` elements besides element 0; `width` is a string
    // array's greatest length.
    Variable(std::string name, ArrayKind kind, int32_t count, int width = 255);
    // A two-dimensional array: `rows` rows (and row 0) of `count` elements each.
    Variable(std::string name, ArrayKind kind, int32_t rows, int32_t count, int width);
    ~Variable();
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    const std::string& name() const { return name_; }
    VarKind kind() const { return kind_; }
    int width() const { return width_; }

    // The storage the host passes for the variable.
    void* address() { return &storage_; }

    // A BLOB or picture variable's Handle, as the host holds it.
    uint32_t& handle();
    // The value a BLOB or picture variable's storage holds now, as a command
    // left it (perhaps 0 or a disposed Handle); nothing is mended.
    uint32_t heldHandle() const { return storage_.handle; }
    // Makes a picture variable refer to `h`, a Handle someone else owns (a
    // resource's, which its file releases): the variable's own Handle goes,
    // and the variable never resizes, fills, mends or disposes of `h`, purged
    // or released. Assigning the variable, or a command leaving another
    // Handle in its storage, gives it its own Handle again.
    void refer(uint32_t h);
    // Whether the storage holds the Handle the variable refers to.
    bool refers() const { return referred_ != 0 && storage_.handle == referred_; }

    Value get() const;
    void set(const Value& v);  // converts as 4D assignment does; throws on a type mismatch
    // Everything the variable holds (an array: its count and every element),
    // as bytes that are equal when the contents are: to compare two moments.
    std::string contents() const;

    // Arrays (kind() == VarKind::Array). Element 0 exists as in 4D.
    ArrayKind arrayKind() const { return static_cast<ArrayKind>(storage_.array.kind); }
    bool isArray() const { return kind_ == VarKind::Array || kind_ == VarKind::Array2D; }
    int32_t count() const {
        return kind_ == VarKind::Array2D ? static_cast<int32_t>(rows_.size()) - 1 : storage_.array.count;
    }
    // A row of a two-dimensional array (0 to count()).
    Variable& row(int32_t i);
    std::shared_ptr<Variable> shareRow(int32_t i);
    void resize(int32_t count);  // keeps the elements that stay
    Value element(int32_t i) const;
    void setElement(int32_t i, const Value& v);

private:
    int32_t elementSize() const;
    int32_t headerSize() const { return arrayKind() == ArrayKind::String ? kStringArrayWidthSize : 0; }
    char* elementAt(int32_t i) const;  // valid until the next allocation
    void checkIndex(int32_t i) const;
    void release();

    bool boxed() const { return kind_ == VarKind::Array && !isHostArray(arrayKind()); }

    std::string name_;
    VarKind kind_;
    Value boxed_;                  // a date, time, pointer or object variable
    std::vector<Value> elements_;  // an array the host does not pass
    // A two-dimensional array. Shared so that a pointer to an element of a
    // row (->$a{i}{j}) sees the row go when the array shrinks.
    std::vector<std::shared_ptr<Variable>> rows_;
    int width_;
    uint32_t referred_ = 0;  // the Handle refer() gave, not the variable's own
    union Storage {
        int32_t longint;
        int16_t integer;
        double real;
        uint8_t boolean;
        uint8_t string[256];
        TextParam text;
        uint32_t handle;  // BLOB and picture
        ArrayParam array;
    } storage_;
};

// Text in a Handle: its bytes, and replacing them (allocating when `h` is null).
std::string handleBytes(uint32_t h);
uint32_t storeBytes(uint32_t h, const std::string& bytes);  // answers the Handle; throws when memory runs out
void disposeHandle(uint32_t h);                             // ignores anything that is not a live Handle

}  // namespace harness::script
