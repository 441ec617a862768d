/*
 * Holds the five bookmark slots and their count. Removals go through removebookmark, which lowers
 * nbookmarks only for a slot in use.
 */
#include "model/bookmarks.h"

Arr1<Tbookmark, maxbookmarks> bookmarks;
std::int32_t nbookmarks = 0;

void clearbookmarks() {
  for (Tbookmark &b : bookmarks) b = Tbookmark{};
  nbookmarks = 0;
}

void removebookmark(std::int32_t n) {
  if (n < 1 || n > maxbookmarks || !bookmarks[std::uint32_t(n)].inuse) return;
  bookmarks[std::uint32_t(n)] = Tbookmark{};
  --nbookmarks;
}

void clearglyphbookmarks() {
  for (std::int32_t n = 1; n <= maxbookmarks; ++n)
    if (bookmarks[std::uint32_t(n)].inuse && bookmarks[std::uint32_t(n)].mode == 3) removebookmark(n);
}
