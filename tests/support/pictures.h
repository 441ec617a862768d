// Pictures made by the tests themselves: uncompressed 24-bit BMP files of any size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The bytes of a w x h BMP (rows stored bottom-up, as the format has them) whose pixel (x, y),
// y = 0 at the top, is colour(x, y) as 0xRRGGBB. The header says w and h even when they are 0.
std::string bmpbytes(int w, int h, const std::function<std::uint32_t(int x, int y)> &colour);
