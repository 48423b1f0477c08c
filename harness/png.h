// A small PNG encoder and decoder of our own: the encoder writes 8-bit RGB
// with stored (uncompressed) deflate blocks; the decoder reads 8-bit greyscale,
// RGB, palette, grey with alpha and RGBA images, not interlaced, with any
// deflate compression, and checks every length and checksum.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// The CRC-32 that closes each chunk, continued from crc.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0);

// Pixels row by row, 0x00RRGGBB.
std::string encodePng(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
// False with a reason for anything it cannot read; alpha is dropped over white.
bool decodePng(std::string_view bytes, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels,
               std::string* error);

}  // namespace harness
