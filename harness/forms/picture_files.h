// Pictures read from image files: a BMP (uncompressed, 8, 24 or 32 bits a
// pixel) or PNG file becomes the Toolbox's picture form of one direct-pixel
// image, as a C_PICTURE variable holds it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/pictures.h"

namespace harness {

bool decodeBmp(std::string_view bytes, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels,
               std::string* error);
// Chooses the reader by the file's first bytes. False with a reason.
bool readPictureFile(const std::string& path, PicHandle* picture, std::string* error);

}  // namespace harness
