/*
 * Holds the PostScript hints of one glyph in shared arrays used from index 1, and converts them to
 * and from the hint block of a glyph record. Parsers start with clearhints and fill the arrays
 * through the add functions; readhints fills them from the glyph store's cursor instead, and
 * writehints stores them back in the same layout, whose length hintsize gives. linkhintpoints then
 * ties each hint record to its outline point, appending merged records after the first nhints for
 * points named twice.
 */
#include "model/hints.h"

#include <cstring>
#include <vector>

#include "model/binio.h"
#include "model/bytes.h"
#include "model/glyphstore.h"

tOhinthead hinthead;
Arr1<tstem, maxstems> hintstems;
Arr1<std::uint8_t, hintmaskarea> hintmasks;
Arr1<tOhint, maxhints> hints;
std::int16_t hstemend = 0;
std::int16_t vstemend = 0;

namespace {

// Kinds 1 to 4 are the flex kinds; 5 and 9 are the mask kinds, whose value names a mask.
bool isknownkind(std::uint16_t kind) {
  return (kind >= hintflex1 && kind <= hintflex) || kind == hintmaskkind || kind == hintcountermask;
}

// For example, 2 stems, one 4-byte mask and 3 records give 16 + 8 + 4 + 36 = 64 bytes.
std::uint32_t blocksize(std::uint32_t stems, std::uint32_t masks, std::uint32_t masksize,
                        std::uint32_t records) {
  return 16 + 4 * stems + masks * masksize + 12 * records;
}

void putle16(std::vector<std::uint8_t> &out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

}  // namespace

void clearhints() {
  zerobytes(hinthead);
  zerobytes(hints);
  zerobytes(hintstems);
  zerobytes(hintmasks);
  hstemend = 0;
  vstemend = 0;
}

bool addhstem(std::int16_t position, std::int16_t width, bool absolute) {
  std::uint32_t h = hinthead.nhstems, v = hinthead.nvstems;
  if (h + v > maxstems - 1) return false;
  // A relative position counts from the end of the previous horizontal stem: from 0, adding (10,
  // 20) then (5, 15) gives stems at 10 and 35, and hstemend becomes 50.
  hstemend = absolute ? position : std::int16_t(hstemend + position);
  // Vertical stems follow the horizontal ones: a horizontal stem added after them moves them up.
  if (v) std::memmove(&hintstems[h + 2], &hintstems[h + 1], v * sizeof(tstem));
  hintstems[h + 1] = tstem{hstemend, width};
  hstemend = std::int16_t(hstemend + width);
  hinthead.nhstems = std::uint16_t(h + 1);
  return true;
}

bool addvstem(std::int16_t position, std::int16_t width, bool absolute) {
  std::uint32_t h = hinthead.nhstems, v = hinthead.nvstems;
  if (h + v > maxstems - 1) return false;
  vstemend = absolute ? position : std::int16_t(vstemend + position);
  hintstems[h + v + 1] = tstem{vstemend, width};
  vstemend = std::int16_t(vstemend + width);
  hinthead.nvstems = std::uint16_t(v + 1);
  return true;
}

bool addhintmask(const std::uint8_t *bytes, std::uint16_t size) {
  if (hinthead.nmasks == 0) hinthead.masksize = size;
  // Masks of one glyph share one size; one of another size cannot be placed.
  if (size == 0 || size != hinthead.masksize) return false;
  std::uint32_t used = std::uint32_t(hinthead.nmasks) * size;
  // Mask n takes bytes (n-1)*size+1 .. n*size, so with three 4-byte masks stored the next one
  // takes 13..16; a mask is refused once its end would pass 998.
  if (used + 1 + size > 999) return false;
  std::memcpy(&hintmasks[used + 1], bytes, size);
  hinthead.nmasks = std::uint16_t(hinthead.nmasks + 1);
  return true;
}

bool addhintswitch(const tOhint &rec) {
  if (hinthead.nhints >= maxhints) return false;
  hinthead.nhints = std::uint16_t(hinthead.nhints + 1);
  hints[hinthead.nhints] = rec;
  if (rec.kind >= hintflex1 && rec.kind <= hintflex) hinthead.nflex = std::uint16_t(hinthead.nflex + 1);
  return true;
}

std::uint16_t hintsize() {
  std::uint32_t s = blocksize(std::uint32_t(hinthead.nhstems) + hinthead.nvstems, hinthead.nmasks,
                              hinthead.masksize, hinthead.nhints);
  // A block holding nothing but the header is not stored.
  return s == 16 ? 0 : std::uint16_t(s);
}

bool readhints(std::uint16_t length) {
  clearhints();
  if (length == 0) return true;
  std::vector<std::uint8_t> block(length);
  // The block is read in full before any check, which is what carries the cursor past a rejected
  // block as well.
  storeread(block.data(), length);  // the cursor ends after the block
  if (length < 16) return false;
  ByteReader r(block.data(), block.size());
  tOhinthead h;
  h.nhstems = r.le16();
  h.nvstems = r.le16();
  h.nmasks = r.le16();
  h.masksize = r.le16();
  h.nhints = r.le16();
  h.glyph = r.le16();
  h.nflex = r.le16();
  h.nextfree = r.le16();
  std::uint32_t stems = std::uint32_t(h.nhstems) + h.nvstems;
  std::uint32_t maskbytes = std::uint32_t(h.nmasks) * h.masksize;
  // These limits are tested before any array is written, so the loops below stay inside hintstems,
  // hintmasks and hints.
  if (stems > maxstems || maskbytes > hintmaskarea || h.nhints > maxhints) return false;
  if (blocksize(stems, h.nmasks, h.masksize, h.nhints) != length) return false;

  for (std::uint32_t i = 1; i <= stems; ++i) {
    hintstems[i].position = std::int16_t(r.le16());
    hintstems[i].width = std::int16_t(r.le16());
  }
  if (maskbytes) r.read(&hintmasks[1], maskbytes);
  std::uint16_t kept = 0, flex = 0;
  for (std::uint32_t i = 1; i <= h.nhints; ++i) {
    tOhint rec;
    rec.contour = r.le16();
    rec.point = r.le16();
    rec.kind = r.le16();
    rec.value = r.le16();
    rec.hintmask = r.le16();
    rec.countermask = r.le16();
    // A dropped record takes no number, so the kept records stay numbered from 1 without gaps.
    if (!isknownkind(rec.kind)) continue;
    if ((rec.kind == hintmaskkind || rec.kind == hintcountermask) && (rec.value < 1 || rec.value > h.nmasks))
      continue;
    hints[++kept] = rec;
    if (rec.kind <= hintflex) ++flex;
  }
  // The header is taken only once the block is accepted; when no record is dropped, its nflex and
  // nextfree stay as stored.
  hinthead = h;
  if (kept != h.nhints) {  // dropped records: the counts describe what is kept
    hinthead.nhints = kept;
    hinthead.nflex = flex;
  }
  return true;
}

void writehints() {
  std::uint16_t size = hintsize();
  if (size == 0) return;
  std::vector<std::uint8_t> out;
  out.reserve(size);
  // The order matches readhints: eight header words, the stems, the masks as raw bytes, then
  // records 1..nhints, so merged records above nhints are not written.
  for (std::uint16_t w : {hinthead.nhstems, hinthead.nvstems, hinthead.nmasks, hinthead.masksize,
                          hinthead.nhints, hinthead.glyph, hinthead.nflex, hinthead.nextfree})
    putle16(out, w);
  std::uint32_t stems = std::uint32_t(hinthead.nhstems) + hinthead.nvstems;
  for (std::uint32_t i = 1; i <= stems; ++i) {
    putle16(out, std::uint16_t(hintstems[i].position));
    putle16(out, std::uint16_t(hintstems[i].width));
  }
  std::uint32_t maskbytes = std::uint32_t(hinthead.nmasks) * hinthead.masksize;
  if (maskbytes) out.insert(out.end(), &hintmasks[1], &hintmasks[1] + maskbytes);
  for (std::uint32_t i = 1; i <= hinthead.nhints; ++i) {
    const tOhint &h = hints[i];
    for (std::uint16_t w : {h.contour, h.point, h.kind, h.value, h.hintmask, h.countermask}) putle16(out, w);
  }
  storewrite(out.data(), std::uint32_t(out.size()));
}

void linkhintpoints(Tnodes &rec) {
  const std::uint32_t n = hinthead.nhints;
  std::uint32_t next = n + 1;
  rec.phint.clear();
  for (std::uint32_t i = 1; i <= n; ++i) {
    const tOhint &h = hints[i];
    // Records naming a contour or point the outline lacks are not linked; the maxcontours test
    // keeps ccount and cstart in range, and points are numbered across the outline as cstart[c] +
    // p - 1.
    if (h.contour < 1 || h.contour > rec.ncontours || h.contour > maxcontours) continue;
    if (h.point < 1 || h.point > rec.ccount[h.contour]) continue;
    std::uint32_t slot = std::uint32_t(rec.cstart[h.contour]) + h.point - 1;
    if (slot < 1 || slot > pointslots) continue;
    std::uint16_t b = rec.phint[slot];
    // A value in 1..n means an earlier record already named this point, so both are combined into
    // a new record and the point keeps a single link.
    if (b >= 1 && b <= n) {
      if (next > maxhints) continue;  // no room for a merged record: the first one stays
      tOhint m = hints[b];
      // A mask record (kind 5, value 2) and a counter mask record (kind 9, value 1) at one point
      // give kind 13 with hintmask 2 and countermask 1.
      m.kind = std::uint16_t(hints[b].kind | h.kind);
      if (hints[b].kind == hintmaskkind) m.hintmask = hints[b].value;
      if (h.kind == hintmaskkind) m.hintmask = h.value;
      if (hints[b].kind == hintcountermask) m.countermask = hints[b].value;
      if (h.kind == hintcountermask) m.countermask = h.value;
      hints[next] = m;
      rec.phint[slot] = std::uint16_t(next);
      ++next;
    } else {
      rec.phint[slot] = std::uint16_t(i);
    }
  }
  // One past the last merged record, or n + 1 when none was made.
  hinthead.nextfree = std::uint16_t(next);
}
