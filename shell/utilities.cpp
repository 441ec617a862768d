/*
 * Holds the status bar references set by setstatusbar and answers small shared questions.
 * secondssince1904 turns the current local date-time and a fixed 1904 record into milliseconds on
 * one day-count scale and subtracts them. glyphlistsize and mapentrycount read table sizes from
 * scripts for the character map window.
 */
#include "shell/utilities.h"

#include <algorithm>

#include "model/bytes.h"
#include "model/encoding.h"
#include "model/names.h"
#include "model/tables.h"
#include "platform/ui/application.h"

namespace {

// Kept only by setstatusbar and cleared by resetutilitiesstate; keptstatusbar hands out the status
// bar, and the two forms are stored beside it.
ui::Form *statusmain = nullptr;
ui::Form *statusview = nullptr;
ui::StatusBar *statusbarref = nullptr;

// Days of a date of the proleptic Gregorian calendar, counted from a fixed day.
std::int64_t daysfromcivil(std::int64_t y, unsigned m, unsigned d) {
  // Months are counted from March, so January and February belong to the year before and a leap
  // day falls at the end of the counted year.
  y -= m <= 2;
  // Floor division, so negative years fall in the right 400-year era: y = -1 gives (-1 - 399) /
  // 400 = -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  // yoe is the year within its era, 0 to 399.
  const unsigned yoe = unsigned(y - era * 400);
  // Day of the year counted from March 1: m = 3, d = 1 gives (153 * 0 + 2) / 5 + 0 = 0; m = 1, d =
  // 1 gives (153 * 10 + 2) / 5 + 0 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // Day within the era, 0 to 146096, with the leap days of years divisible by 4 and not by 100 (a
  // year divisible by 400 starts the era).
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the day count of a 400-year cycle, so eras stack without gaps.
  return era * 146097 + std::int64_t(doe);
}

// Milliseconds of a date-time record on one time scale.
std::int64_t milliseconds(const Tdatetime &t) {
  // A month outside 1..12 is read as January; the day is not checked and goes into the count as it
  // stands.
  unsigned month = t.month >= 1 && t.month <= 12 ? t.month : 1;
  // Both records in secondssince1904 pass through here, so the fixed day cancels out of their
  // difference.
  std::int64_t days = daysfromcivil(t.year, month, t.day);
  return ((days * 24 + t.hour) * 60 + t.minute) * 60000 + std::int64_t(t.second) * 1000 +
         t.milliseconds;
}

}  // namespace

std::string datestamp() { return namedatetext(); }

std::int64_t secondssince1904() {
  Tdatetime now{};
  getdatetime(now);
  Tdatetime start{1904, 1, 0, 1, 0, 0, 0, 0};
  // Integer division truncates, so a partial second is dropped.
  return (milliseconds(now) - milliseconds(start)) / 1000;
}

void redrawcontrol(ui::Control &control, const ui::Rect &) { control.invalidate(); }

void setstatusbar(ui::Form *mainwindow, ui::Form *glyphview, ui::StatusBar *statusbar) {
  statusmain = mainwindow;
  statusview = glyphview;
  statusbarref = statusbar;
}

ui::StatusBar *keptstatusbar() { return statusbarref; }

// True only when the launcher reports the document as opened; any other result gives false.
bool openfolder(const std::string &path) { return ui::launchdocument(path) == ui::Launch::opened; }

// Start-up state: all three kept references go back to null.
void resetutilitiesstate() { setstatusbar(nullptr, nullptr, nullptr); }

std::int32_t glyphlistsize(std::int32_t n) {
  // List 1 is always the font's own glyphs, whatever scripts holds.
  if (n == 1) return numglyphs;
  // n - 1 must lie in 1..nglyphlists; for example, with 3 external lists, n = 5 gives 4 > 3 and so
  // 0.
  if (n < 2 || n - 1 > std::int32_t(scripts.nglyphlists)) return 0;
  // A negative stored count is reported as 0.
  return std::max(scripts.glyphlists[std::uint32_t(n - 1)].count, 0);
}

std::int32_t mapentrycount(std::int32_t n, std::int32_t kind) {
  switch (kind) {
    case 1:
      // Blocks are looked up by n itself, for n in 1..nblocks.
      return n >= 1 && n <= std::int32_t(scripts.nblocks) ? scripts.blocks[std::uint32_t(n)].count : 0;
    case 2:
      // Code pages are looked up the same way, for n in 1..npages.
      return n >= 1 && n <= std::int32_t(scripts.npages) ? scripts.pages[std::uint32_t(n)].count : 0;
    case 3:
      return glyphlistsize(n);
    default:
      return 0;
  }
}
