// The progress bar of long font-file operations. The readers and writers only call
// stepprogress; the shell installs the handler while its progress window is up. Without a
// handler (no window, or no user interface at all) a step does nothing.
#pragma once

#include <cstdint>

// Moves the bar to position (0..100) and lets the application handle pending window messages.
using Tprogresshandler = void (*)(std::int32_t position);

// The handler of the progress window that is up, or none.
void setprogresshandler(Tprogresshandler handler);

void stepprogress(std::int32_t position);

// The bar of a reading pass at glyph number g of n: the integer nearest to g x 100 / n (halves
// to even) plus 1, shown when it exceeds the position last shown by more than 10. A failure
// inside the progress window is no part of the read.
void readingprogress(std::uint32_t g, std::uint32_t n);

// The position last shown; every reading or writing pass resets it to 0.
extern std::int32_t lastprogress;
