// The preferences the glyph view and its tools read: grid, metric lines, rulers, the point pick
// distance and antialiasing. They are editor state; the settings file (shell/settings.h) loads
// them at start-up and writes them back at shut-down (its key in brackets).
#pragma once

#include <cstdint>

extern std::uint8_t showgrid;        // [Grid]
extern std::int32_t gridspacing;     // [Gridsize] font units
extern std::uint8_t showlines;       // [Lines] horizontal metric lines
extern std::uint8_t showrulers;      // [Rulers]
extern std::int32_t sensitivity;     // [Sense] point pick distance in pixels
extern std::uint8_t smoothcontours;  // [Antialias]

// Start-up state: every preference at its default.
void resetviewsettings();
