/*
 * Builds and edits outline records: it checks limits, starts contours, adds points, pastes or
 * merges one record's contours onto another, applies a matrix to a contour and clears selection
 * flags. Points sit in 1-based slots, and each contour covers a run of slots given by its start
 * and count. Every function that adds contours or points calls roomfor before changing anything,
 * so a refused addition leaves the record as it was. pasteoutline copies the source into the
 * shared scratch record first when the source is also the destination.
 */
#include "model/outlinebuild.h"

#include <memory>

namespace {

// These flag bits are cleared along with the selection bits in clearselection.
constexpr std::uint8_t unusedbits = 0x04 | 0x10 | 0x20;

}  // namespace

Tnodes &scratchrecord() {
  // Allocated on the first call and shared by every caller, so two operations that both use it
  // must not overlap.
  static std::unique_ptr<Tnodes> rec(new Tnodes());
  return *rec;
}

// ---- Limits ----

bool roomfor(const Tnodes &rec, int addpoints, int addcontours) {
  // Negative counts are refused; the sums are taken as long so they cannot overflow int.
  return addpoints >= 0 && addcontours >= 0 && long(lastslot(rec)) + addpoints <= long(maxpoints) &&
         long(rec.ncontours) + addcontours <= long(maxcontours);
}

// ---- Appending ----

void begincontour(Tnodes &dst) {
  // Slot 0 is never used, so an empty record starts at slot 1; otherwise the contour starts just
  // past the last slot in use.
  int start = dst.ncontours ? lastslot(dst) + 1 : 1;
  int c = ++dst.ncontours;
  dst.cstart[c] = static_cast<std::uint16_t>(start);
  dst.ccount[c] = 0;
  dst.cword[c] = 0;
}

void copypoint(Tnodes &dst, int di, const Tnodes &src, int si) {
  dst.pt[di] = src.pt[si];
  dst.pt2[di] = src.pt2[si];
  dst.pt3[di] = src.pt3[si];
  dst.pt4[di] = src.pt4[si];
  dst.pflag[di] = src.pflag[si];
}

bool addpoint(Tnodes &rec, int c, std::int32_t x, std::int32_t y, TPoint in, TPoint out) {
  if (c < 1) return false;
  // Any c past the last contour starts exactly one new contour: with 2 contours, c = 5 makes
  // contour 3.
  if (c > int(rec.ncontours)) {
    if (!roomfor(rec, 1, 1)) return false;
    begincontour(rec);
    int nc = rec.ncontours;
    int i = rec.cstart[nc];
    rec.ccount[nc] = 1;
    rec.pflag[i] = pfnode;
    rec.pt[i] = {x, y};
    rec.pt3[i] = in;
    rec.pt2[i] = out;
    setnpoints(rec, long(rec.npoints) + 1);
    return true;
  }
  if (!validcontour(rec, c) || !roomfor(rec, 1, 0)) return false;
  // The slot just after contour c's last point.
  int i = firstslot(rec, c) + countof(rec, c);
  // Inserting into a contour that is not the last opens a gap of one slot, so each later contour's
  // start moves up one.
  if (c < int(rec.ncontours)) {
    movepoints(rec, i, topslot(rec, 1), 1);
    for (int k = c + 1; k <= contourcount(rec); ++k) ++rec.cstart[k];
  }
  rec.pflag[i] = pfnode;
  rec.pt[i] = {x, y};
  rec.pt3[i] = in;
  rec.pt2[i] = out;
  ++rec.ccount[c];
  setnpoints(rec, long(rec.npoints) + 1);
  // A non-zero out handle marks the new point, and a non-zero in handle marks the point before it;
  // the new-contour path above always sets pfnode.
  if (!iszero(out)) rec.pflag[i] = pfnewcontour;
  if (!iszero(in) && countof(rec, c) > 1) rec.pflag[i - 1] = pfnewcontour;
  return true;
}

int pasteoutline(Tnodes &dst, const Tnodes &src) {
  const Tnodes *s = &src;
  // Appending to dst would change the record being read, so a self-paste reads from a copy.
  if (&dst == &src) {
    copynodes(scratchrecord(), src);
    s = &scratchrecord();
  }
  int nc = 0, total = 0;
  for (int c = 1; c <= contourcount(*s); ++c) {
    if (!validcontour(*s, c)) continue;
    ++nc;
    total += countof(*s, c);
  }
  if (!roomfor(dst, total, nc)) return 0;
  bool hadcontours = dst.ncontours > 0;
  for (int c = 1; c <= contourcount(*s); ++c) {
    if (!validcontour(*s, c)) continue;
    begincontour(dst);
    int d = dst.ncontours, to = dst.cstart[d], from = firstslot(*s, c), cnt = countof(*s, c);
    for (int k = 0; k < cnt; ++k) copypoint(dst, to + k, *s, from + k);
    dst.ccount[d] = static_cast<std::uint16_t>(cnt);
  }
  // With no contours in dst, npoints becomes the pasted total and any earlier count is dropped.
  setnpoints(dst, hadcontours ? long(dst.npoints) + total : total);
  return total;
}

int mergeoutline(Tnodes &dst, const Tnodes &src) {
  if (int(dst.ncontours) + int(src.ncontours) > int(maxcontours)) return 0;
  // One past the last slot in use, or npoints when the record has no contours; a merge of 10,000
  // and 5,801 is refused.
  auto term = [](const Tnodes &r) { return r.ncontours ? lastslot(r) + 1 : int(r.npoints); };
  if (term(dst) + term(src) >= 15801) return 0;
  return pasteoutline(dst, src);
}

// ---- Transforming ----

TPoint transformpoint(TPoint p, const Ttrans &m, TPoint centre) {
  // The subtraction is done in 64 bits so it cannot overflow before the conversion to double.
  double x = double(std::int64_t(p.x) - centre.x);
  double y = double(std::int64_t(p.y) - centre.y);
  return {clamp32(centre.x + roundhalfeven(x * m.m0 + y * m.m1)),
          clamp32(centre.y + roundhalfeven(x * m.m2 + y * m.m3))};
}

void transformcontour(const Tnodes &src, Tnodes &dst, int c, const Ttrans &m, TPoint centre) {
  if (!validcontour(src, c)) return;
  int first = firstslot(src, c);
  for (int i = first; i < first + countof(src, c); ++i) {
    // All four values are read before any is written, so dst may be the same record as src.
    TPoint p = src.pt[i], h2 = src.pt2[i], h3 = src.pt3[i], k = src.pt4[i];
    dst.pt[i] = transformpoint(p, m, centre);
    dst.pt4[i] = transformpoint(k, m, centre);
    dst.pt2[i] = transformpoint(h2, m, zeropoint);
    dst.pt3[i] = transformpoint(h3, m, zeropoint);
  }
}

// ---- Selection ----

void clearselection(Tnodes &rec) {
  constexpr std::uint8_t keep = static_cast<std::uint8_t>(~(pfselection | unusedbits));
  for (std::uint32_t i = 1; i <= rec.pflag.highwater(); ++i) rec.pflag[i] &= keep;
  rec.compflag.clear();
}
