// One string of a string list, by item number, from a given resource file:
// the routine behind GetStringFromList and the progress window's texts.
#pragma once
#include <cstdint>

namespace lathe {

// Fills `buffer` (256 bytes) with item `item` (from 1) of "STR#" `listID` in
// `file` (-1: the current resource file), or with the empty string. Answers
// true when the list exists in the file looked in, even when the item does not.
bool getIndexedString(uint8_t* buffer, int16_t listID, int16_t item, int16_t file);

}  // namespace lathe
