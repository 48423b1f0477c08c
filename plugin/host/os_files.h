// Windows file handles as the plug-in's stream layer uses them: reads, writes,
// moves and closing, each answering whether it worked and keeping Windows'
// error code for the caller.
#pragma once
#include <cstdint>

namespace lathe::os {

using FileHandle = void*;

bool readFile(FileHandle h, void* buffer, uint32_t count, uint32_t* done);
bool writeFile(FileHandle h, const void* buffer, uint32_t count, uint32_t* done);
// Moves the file pointer (origin 0 start, 1 current, 2 end); answers the new position.
bool moveFilePointer(FileHandle h, int64_t offset, int origin, int64_t* position);
bool fileLength(FileHandle h, int64_t* length);
bool closeFile(FileHandle h);
// The Windows error code of the last failing call on this thread.
uint32_t lastError();

}  // namespace lathe::os
