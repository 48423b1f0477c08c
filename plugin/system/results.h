// Answers of the operating-system commands besides Windows error codes and
// process exit codes, which pass through unchanged.
#pragma once
#include <cstdint>

constexpr int32_t kNoInterpreter = -1;   // no command interpreter found
constexpr int32_t kRefused = -4;         // no command text for RunProcess; LogOpen's refused option or path
constexpr int32_t kInputWriteFailed = -36;  // the input text could not be written for the command
constexpr int32_t kBadParameter = -50;   // missing text, or a text or line beyond its buffer
constexpr int32_t kOutOfMemory = -108;
