// Text conversion between the host's character set (Mac Roman) and the Windows
// one (Windows-1252). One bijective table of all 256 codes: a round trip is lossless.
#pragma once
#include "toolbox/api.h"

TB_API void TbHostToWindowsText(char* text, int32_t length);
TB_API void TbWindowsToHostText(char* text, int32_t length);
TB_API uint8_t TbHostToWindowsChar(uint8_t c);
TB_API uint8_t TbWindowsToHostChar(uint8_t c);

// Numbers as text (Pascal strings): an optional minus sign and the decimal
// digits. Reading takes an optional sign, then digits up to the first other
// character; the value wraps as 32-bit arithmetic does.
TB_API void TbNumToString(int32_t value, uint8_t* string);
TB_API int32_t TbStringToNum(const uint8_t* string);
