// PNG files: the encoder writes 8-bit RGB, each row with the filter that suits
// it, compressed by zlib at its best level; the decoder reads 8-bit greyscale,
// RGB, palette, grey with alpha and RGBA images, not interlaced, and checks
// every length and checksum. zlib does the deflating, inflating and checksums;
// the chunk framing and the row filters are ours.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// Pixels row by row, 0x00RRGGBB. The same pixels always give the same bytes.
// Empty when zlib has no memory for the work.
std::string encodePng(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
// False with a reason for anything it cannot read; alpha is dropped over white.
bool decodePng(std::string_view bytes, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels,
               std::string* error);

}  // namespace harness
