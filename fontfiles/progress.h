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

// The position last shown; every reading or writing pass resets it to 0.
extern std::int32_t lastprogress;
