// 4D's array commands: INSERT IN ARRAY, DELETE FROM ARRAY, APPEND TO ARRAY,
// Find in array and SORT ARRAY, for arrays of every kind (element by element,
// so host-stored and script-held arrays behave alike).
#include <algorithm>

#include "script/error.h"
#include "script/interpreter.h"

namespace harness::script {
namespace {

// Edits script arrays in place through count, resize, element and setElement. Each command checks
// its argument count, gets the array by reference from arrayArgument, which refuses other kinds of
// variable, and then shifts, fills, searches or reorders elements numbered from 1. Growing comes
// before writing to the new places, and shrinking comes after the elements to keep have moved.
// registerArrayBuiltins ties the script names to these functions.
Variable& arrayArgument(Arguments& a, size_t i) {
    Variable& v = a.variable(i);
    if (v.kind() != VarKind::Array)
        fail("argument " + std::to_string(i + 1) + " of " + a.callee() + " must be an array, got '" + a.source(i) +
             "'");
    return v;
}

// Moves elements [from, count] by `shift` places (positive: towards the end).
void moveElements(Variable& v, int32_t from, int32_t shift) {
    // The copy starts at the end it moves towards, so no element is overwritten before it is read.
    // Removing two of five at 2 copies 4 to 2 and 5 to 3. A positive shift expects the array to
    // have grown already.
    if (shift > 0)
        for (int32_t i = v.count(); i >= from + shift; --i) v.setElement(i, v.element(i - shift));
    else
        for (int32_t i = from; i - shift <= v.count(); ++i) v.setElement(i, v.element(i - shift));
}

Value emptyLike(const Value& v) {
    Value e;
    // Keeps the type of v, so a blank matches the elements it is placed among.
    e.type = v.type;
    if (v.type == Type::Pointer || v.type == Type::Object) return e;
    if (v.type == Type::Text || v.type == Type::Blob || v.type == Type::Picture) return Value::ofBlob("", v.type);
    return e;  // numbers, booleans, dates and times: zero
}

Value insertInArray(Context&, Arguments& a) {
    a.expectCount(2, 3);
    Variable& v = arrayArgument(a, 0);
    int32_t at = a.longint(1), n = a.size() > 2 ? a.longint(2) : 1;
    // Tested before the position, so inserting nothing is accepted even at a position below 1.
    if (n <= 0) return {};
    // As in 4D, a position past the end appends.
    if (at < 1) fail(a.callee() + " at position " + std::to_string(at) + ": positions start at 1");
    at = std::min(at, v.count() + 1);
    // Element 0 is the model because an array with a count of 0 has no element 1 to take the type
    // from.
    Value blank = emptyLike(v.element(0));
    int32_t old = v.count();
    v.resize(old + n);
    // Runs downwards so that sources are read before they are overwritten. Inserting 2 at position
    // 2 of 3 moves 3 to 5 and 2 to 4, then blanks 2 and 3.
    for (int32_t i = old; i >= at; --i) v.setElement(i + n, v.element(i));
    for (int32_t i = at; i < at + n; ++i) v.setElement(i, blank);
    return {};
}

Value deleteFromArray(Context&, Arguments& a) {
    a.expectCount(2, 3);
    Variable& v = arrayArgument(a, 0);
    int32_t at = a.longint(1), n = a.size() > 2 ? a.longint(2) : 1;
    if (at < 1 || at > v.count() || n <= 0) return {};  // 4D does nothing then
    // Cuts the request to what exists: 10 from position 4 of 5 becomes 2.
    n = std::min(n, v.count() - at + 1);
    moveElements(v, at, -n);
    v.resize(v.count() - n);
    return {};
}

Value appendToArray(Context&, Arguments& a) {
    a.expectCount(2);
    Variable& v = arrayArgument(a, 0);
    // Taken before the array grows, so the new blank element cannot affect it.
    Value value = a.value(1);
    v.resize(v.count() + 1);
    v.setElement(v.count(), value);
    return {};
}

bool sameValue(const Value& a, const Value& b) {
    // Uses the script's own = operator, so a search matches whatever a script comparison would.
    Value r = applyBinary(Tok::Equal, a, b);
    return r.boolean;
}

Value findInArray(Context&, Arguments& a) {
    a.expectCount(2, 3);
    Variable& v = arrayArgument(a, 0);
    Value wanted = a.value(1);
    int32_t start = a.size() > 2 ? std::max(a.longint(2), 1) : 1;
    for (int32_t i = start; i <= v.count(); ++i)
        if (sameValue(v.element(i), wanted)) return Value::ofLongint(i);
    return Value::ofLongint(-1);
}

Value sortArray(Context&, Arguments& a) {
    if (a.size() == 0) fail("SORT ARRAY needs an array");
    bool descending = false;
    size_t arrays = a.size();
    // A last argument that is not a variable is taken as the order; otherwise it counts as one
    // more array.
    if (a.size() > 1 && !a.isVariable(a.size() - 1)) {
        Value order = a.value(a.size() - 1);
        if (order.type != Type::Text || (order.bytes != ">" && order.bytes != "<"))
            fail("SORT ARRAY's order is \">\" or \"<\"");
        descending = order.bytes == "<";
        --arrays;
    }
    // The first array decides the order; the others follow it.
    Variable& key = arrayArgument(a, 0);
    std::vector<int32_t> order(static_cast<size_t>(key.count()));
    for (int32_t i = 0; i < key.count(); ++i) order[static_cast<size_t>(i)] = i + 1;
    std::vector<Value> keys;
    // Fills slot 0 so that `keys` is indexed by element number, as `order` is.
    keys.push_back(Value());
    for (int32_t i = 1; i <= key.count(); ++i) keys.push_back(key.element(i));
    // Sorts element numbers, not values: keys 3, 1, 2 give the order 2, 3, 1. Descending swaps the
    // operands instead of reversing the result, so equal keys keep their sequence either way.
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
        const Value& p = keys[static_cast<size_t>(descending ? y : x)];
        const Value& q = keys[static_cast<size_t>(descending ? x : y)];
        return applyBinary(Tok::Less, p, q).boolean;
    });
    for (size_t k = 0; k < arrays; ++k) {
        Variable& v = arrayArgument(a, k);
        if (v.count() != key.count())
            fail("SORT ARRAY: " + v.name() + " has " + std::to_string(v.count()) + " elements, " + key.name() + " " +
                 std::to_string(key.count()));
        // All values are read out before any is written back, since writing in place would destroy
        // elements still to be read.
        std::vector<Value> values;
        for (int32_t i : order) values.push_back(v.element(i));
        for (size_t i = 0; i < values.size(); ++i) v.setElement(static_cast<int32_t>(i + 1), values[i]);
    }
    return {};
}

}  // namespace

void registerArrayBuiltins(Registry& r) {
    r.builtin("INSERT IN ARRAY", insertInArray);
    r.builtin("DELETE FROM ARRAY", deleteFromArray);
    r.builtin("APPEND TO ARRAY", appendToArray);
    r.builtin("Find in array", findInArray);
    r.builtin("SORT ARRAY", sortArray);
}

}  // namespace harness::script
