/*
 * Builds outline records from literal contours, checks a record's structural rules, and compares
 * records. buildoutline lays the points out back to back from slot 1. outlineok checks the contour
 * layout, the counts, the flag bits, and that every array is zero above its high-water mark.
 * contoursof turns a record back into Pt lists, which operator== and PrintTo let gtest compare and
 * print. samecontent compares whole arrays byte by byte, whatever their high-water marks.
 */
#include "outlinefixture.h"

#include <cstring>
#include <ostream>

// The () value-initialises the record, so every field and array starts zeroed.
std::unique_ptr<Tnodes> newrecord() { return std::unique_ptr<Tnodes>(new Tnodes()); }

void buildoutline(Tnodes &rec, const std::vector<Contour> &contours, bool cubic, int extraslots) {
  clearnodes(rec);
  rec.pscurves = cubic;
  int slot = 1, c = 0;
  for (const Contour &k : contours) {
    ++c;
    rec.cstart[c] = static_cast<std::uint16_t>(slot);
    // The count is exactly the list's size, and no closing repeat is added.
    rec.ccount[c] = static_cast<std::uint16_t>(k.size());
    for (const Pt &p : k) {
      rec.pt[slot] = {p.x, p.y};
      // out goes to pt2 and in goes to pt3. contoursof reads them back the same way, so a round
      // trip returns equal contours.
      rec.pt2[slot] = p.out;
      rec.pt3[slot] = p.in;
      rec.pt4[slot] = p.ctrl;
      rec.pflag[slot] = p.flag;
      ++slot;
    }
  }
  rec.ncontours = static_cast<std::uint16_t>(c);
  // The extra slots count only when there is a contour. For example, two 3-point contours with
  // extraslots 2 give npoints 8. An empty outline stays at 0.
  rec.npoints = static_cast<std::uint16_t>(slot - 1 + (c ? extraslots : 0));
}

namespace {

template <class T, std::size_t N>
bool zeroabove(const HwArray<T, N> &a) {
  // A single static zero buffer, reused by every call.
  static const std::vector<unsigned char> zeros(sizeof(TPoint) * pointslots, 0);
  std::size_t bytes = sizeof(T) * (N - a.highwater());
  // Covers the elements from highwater() to N. The size test runs first, so memcmp never reads
  // past the zero buffer.
  return bytes <= zeros.size() && std::memcmp(a.v + a.highwater(), zeros.data(), bytes) == 0;
}

template <class T, std::size_t N>
bool samearray(const HwArray<T, N> &a, const HwArray<T, N> &b) {
  // Compares all N elements, including those above the high-water mark.
  return std::memcmp(a.v, b.v, sizeof(T) * N) == 0;
}
template <class T, std::size_t N>
bool samearray(const Arr1<T, N> &a, const Arr1<T, N> &b) {
  return std::memcmp(a.v, b.v, sizeof(T) * N) == 0;
}

}  // namespace

testing::AssertionResult outlineok(const Tnodes &rec) {
  if (rec.ncontours > maxcontours) return testing::AssertionFailure() << "ncontours " << rec.ncontours;
  if (rec.ncomponents > componentslots) return testing::AssertionFailure() << "ncomponents " << rec.ncomponents;
  // next is where the following contour must start. Counts of 4 and 3 need starts of 1 and 5,
  // which makes the last slot 7.
  int next = 1;
  for (int c = 1; c <= rec.ncontours; ++c) {
    if (rec.cstart[c] != next)
      return testing::AssertionFailure() << "contour " << c << " starts at " << rec.cstart[c] << ", expected " << next;
    if (rec.ccount[c] < 1) return testing::AssertionFailure() << "contour " << c << " has no points";
    next += rec.ccount[c];
  }
  int last = next - 1;
  if (last > int(maxpoints)) return testing::AssertionFailure() << "last slot " << last;
  // The last slot plus two is accepted only when there is at least one contour.
  if (!(rec.npoints == last || (rec.ncontours && rec.npoints == last + 2)))
    return testing::AssertionFailure() << "npoints " << rec.npoints << " with last slot " << last;
  for (int i = 1; i <= last; ++i)
    if (rec.pflag[i] & 0x34) return testing::AssertionFailure() << "undefined flag bits at slot " << i;
  if (!zeroabove(rec.pt) || !zeroabove(rec.pt2) || !zeroabove(rec.pt3) || !zeroabove(rec.pt4) ||
      !zeroabove(rec.pflag) || !zeroabove(rec.phint) || !zeroabove(rec.cstart) || !zeroabove(rec.ccount) ||
      !zeroabove(rec.cword) || !zeroabove(rec.comp) || !zeroabove(rec.compflag))
    return testing::AssertionFailure() << "data above a high-water mark";
  return testing::AssertionSuccess();
}

std::vector<Contour> contoursof(const Tnodes &rec) {
  std::vector<Contour> out;
  for (int c = 1; c <= rec.ncontours; ++c) {
    Contour k;
    // Takes all ccount slots, so a closing repeat stored in a record stays in the list.
    for (int i = rec.cstart[c]; i < rec.cstart[c] + rec.ccount[c]; ++i)
      k.push_back({rec.pt[i].x, rec.pt[i].y, rec.pflag[i], rec.pt3[i], rec.pt2[i], rec.pt4[i]});
    out.push_back(k);
  }
  return out;
}

bool operator==(const Pt &a, const Pt &b) {
  return a.x == b.x && a.y == b.y && a.flag == b.flag && a.in == b.in && a.out == b.out && a.ctrl == b.ctrl;
}

// gtest uses these PrintTo overloads to show values in failure messages.
void PrintTo(const TPoint &p, std::ostream *os) { *os << "(" << p.x << "," << p.y << ")"; }

void PrintTo(const Pt &p, std::ostream *os) {
  *os << "{(" << p.x << "," << p.y << ") f=0x" << std::hex << int(p.flag) << std::dec << " in=(" << p.in.x << ","
      << p.in.y << ") out=(" << p.out.x << "," << p.out.y << ") ctrl=(" << p.ctrl.x << "," << p.ctrl.y << ")}";
}

bool samecontent(const Tnodes &a, const Tnodes &b) {
  return a.ncontours == b.ncontours && a.ncomponents == b.ncomponents && a.npoints == b.npoints &&
         samearray(a.cstart, b.cstart) && samearray(a.ccount, b.ccount) && samearray(a.pt, b.pt) &&
         samearray(a.pt2, b.pt2) && samearray(a.pt3, b.pt3) && samearray(a.pt4, b.pt4) &&
         samearray(a.pflag, b.pflag) && samearray(a.phint, b.phint) && samearray(a.cword, b.cword) &&
         samearray(a.comp, b.comp) && samearray(a.compflag, b.compflag) && a.originx == b.originx &&
         a.advancex == b.advancex && a.modified == b.modified && a.bounds.top == b.bounds.top &&
         a.bounds.bottom == b.bounds.bottom && a.bounds.right == b.bounds.right &&
         a.bounds.left == b.bounds.left && a.pscurves == b.pscurves;
}
