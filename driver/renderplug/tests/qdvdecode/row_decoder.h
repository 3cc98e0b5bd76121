// Reads image data of encoding 8 (the engine's row compressor) back into
// pixels, written from the bit-level description of the format alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qdvdecode {

// `bits` 8, 24 or 32; the pixels come back packed, 1, 3 or 4 bytes each,
// rows top to bottom. False with a reason when the stream is not exactly
// one image of that size followed by its end code and 1-bit padding.
bool DecodeRowCompressed(const uint8_t* data, size_t size, int width, int height, int bits,
                         std::vector<uint8_t>* pixels, std::string* error);

}  // namespace qdvdecode
