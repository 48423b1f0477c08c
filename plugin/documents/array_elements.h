// The element data of the 4D arrays that string lists are made from and
// loaded into: integer, longint, text and string arrays.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

// Bytes per element of an array kind (a string array's from its width w: w
// rounded up to an even number), or 0 for a kind these commands do not take.
int32_t elementSizeOf(uint8_t kind, int16_t width);

// How many elements an array of `count` keeps in its data: 0..count, or none
// once emptied, when its data may stop before element 0 (clearArray leaves it
// so, and such an array is still an empty array).
inline int64_t elementsStored(int32_t count) { return count > 0 ? int64_t(count) + 1 : 0; }

// The data Handle of an array whose data holds at least its width word (for
// string arrays) and `elements` elements; null when the array argument cannot
// be used safely (not a live Handle, a negative count, a width below 1, too
// small a block).
Handle usableArrayData(const ArrayParam& array, int64_t elements);

// The width of a string array (its data must hold the width word).
int16_t stringArrayWidth(Handle data);

// Empties an array: a text array's element Handles are disposed of; a string
// array's data shrinks to its width word, any other kind's to nothing; the
// count becomes 0. The data must hold elementsStored(count) elements.
void clearArray(ArrayParam& array, uint8_t kind);

}  // namespace lathe
