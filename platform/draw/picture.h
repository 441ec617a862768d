// Pictures read from files: BMP, PNG, JPEG and GIF, told apart by their first bytes whatever
// the file's name. The tracer and the background template both load through here.
//
// loadpicture gives an opaque 32-bit bitmap of the picture's own size, or nothing. Transparent
// parts are laid over white: a fully transparent pixel becomes white, a half-transparent black
// one mid grey, so antialiased edges keep their grey. Of an animated GIF the first frame is
// taken.
//
// Nothing comes back for a file that cannot be opened or read, a file of any other kind, a
// picture its decoder finds damaged, one whose rows stop before the picture's end (a JPEG
// decoder may still make up the last few blocks of a file cut just short, as JPEG decoders
// do), a picture without pixels (zero width or height), or one beyond the limits below. The limits
// are checked from the picture's header before its pixels are decoded, so a small file claiming a
// huge picture costs nothing; so does a BMP whose header places its pixels, ends its info
// header or ends its palette past the end of the file. Any bytes are safe to load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/draw/bitmap.h"

namespace draw {

// A side beyond the bitmap's own limit, or more pixels than this (256 MB as a bitmap), is
// refused.
constexpr int maxpictureside = 32767;
constexpr std::int64_t maxpicturepixels = std::int64_t(64) * 1024 * 1024;

std::unique_ptr<Bitmap> loadpicture(const std::string &path);

}  // namespace draw
