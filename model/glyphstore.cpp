#include "model/glyphstore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "model/binio.h"
#include "model/bytes.h"
#include "model/runfolder.h"
#include "model/tables.h"

namespace {

// The memory part of the store is a gap buffer: logical offsets below gsgapat lie at the same
// place in the area, those from gsgapat on lie gsgaplen bytes higher. A resize moves only the
// bytes between the gap and the record (edits walk the glyphs in order, so that is little)
// instead of every later record. The gap stays within the records in use (gsgapat <= gsfree);
// any access beyond them closes it first, so open records and stray reads see the plain layout.
constexpr std::uint64_t gsgapspare = 1u << 20;                 // room a gap is widened by
constexpr std::uint64_t gsareasize = glyphstorearea + gsgapspare;  // threshold + gap always fit

std::uint8_t *gsbuf = nullptr;      // the memory area, allocated once
std::uint64_t gsdirty = 0;          // area bytes below this may be non-zero
std::uint64_t gsgapat = 0;
std::uint64_t gsgaplen = 0;
std::uint64_t gsthreshold = gsdefaultthreshold;
std::uint64_t testthreshold = 0;

// Slots 1..65,535 (index 0 unused).
std::uint64_t gsstart[gsslots + 1];
std::uint32_t gslen[gsslots + 1];
std::uint32_t gsvalid = 1;          // starts are up to date through this slot
std::uint32_t gslast = 0;           // records in the store
std::uint32_t gscur = 1;
std::uint64_t gsfree = 0;
std::uint64_t gspos = 0;
std::uint64_t gsslotpos = 0;
std::uint64_t gsmarks[3] = {0, 0, 0};
bool gswriting = false;
// Slots whose record is still the one that stood there at the last markrecordsunchanged.
std::vector<bool> gsunchanged(gsslots + 1, false);

std::string gstempname;             // overflow file
int gsfd = -1;
std::uint32_t failwriteafter = 0;   // tests: the n-th file write fails

void ensurearea() {
  if (gsbuf) return;
  // calloc hands out untouched zero pages: the area costs memory only where records lie.
  gsbuf = static_cast<std::uint8_t *>(std::calloc(gsareasize, 1));
  if (!gsbuf) throw IoError("no memory for the glyph store");
}

bool injectedfailure() {
  if (failwriteafter == 0) return false;
  return --failwriteafter == 0;
}

void filewrite(int fd, std::uint64_t at, const std::uint8_t *src, std::uint64_t count) {
  if (fd < 0) throw IoError("glyph store overflow file is not available");
  if (injectedfailure()) throw IoError("write failed (test)");
  while (count) {
    ssize_t n = pwrite(fd, src, std::min<std::uint64_t>(count, 1u << 30), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw IoError("glyph store file write failed");
    src += n;
    at += std::uint64_t(n);
    count -= std::uint64_t(n);
  }
}

void fileread(int fd, std::uint64_t at, std::uint8_t *dst, std::uint64_t count) {
  if (fd < 0) throw IoError("glyph store overflow file is not available");
  while (count) {
    ssize_t n = pread(fd, dst, std::min<std::uint64_t>(count, 1u << 30), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw IoError("glyph store file read failed");
    dst += n;
    at += std::uint64_t(n);
    count -= std::uint64_t(n);
  }
}

// Moves the gap so that it starts at logical offset at (at <= gsfree).
void movegap(std::uint64_t at) {
  if (gsgaplen && at < gsgapat) std::memmove(gsbuf + at + gsgaplen, gsbuf + at, gsgapat - at);
  else if (gsgaplen && at > gsgapat) std::memmove(gsbuf + gsgapat, gsbuf + gsgapat + gsgaplen, at - gsgapat);
  gsgapat = at;
  if (gsgaplen) gsdirty = std::max(gsdirty, gsfree + gsgaplen);
}

// Back to the plain layout: every logical offset at its own place in the area.
void closegap() {
  if (!gsgaplen) return;
  movegap(std::min(gsfree, gsthreshold));
  gsgaplen = 0;
  gsgapat = 0;
}

// The memory part [o, o + count) of an access (o + count <= gsthreshold), split at the gap;
// f(area pointer, offset into the caller's buffer, bytes).
template <class F>
void inmemory(std::uint64_t o, std::uint64_t count, F f) {
  ensurearea();
  if (gsgaplen && o + count > gsfree) closegap();
  std::uint64_t done = 0;
  if (o < gsgapat) {
    done = std::min(count, gsgapat - o);
    f(gsbuf + o, std::uint64_t(0), done);
  }
  if (done < count) f(gsbuf + o + done + gsgaplen, done, count - done);
}

// Bytes at logical offset o: the part below the threshold in memory, the rest in the file.
void rawwrite(std::uint64_t o, const std::uint8_t *src, std::uint64_t count) {
  if (!count) return;
  if (o < gsthreshold) {
    std::uint64_t n = std::min(count, gsthreshold - o);
    inmemory(o, n, [&](std::uint8_t *at, std::uint64_t from, std::uint64_t len) {
      std::memcpy(at, src + from, len);
      gsdirty = std::max<std::uint64_t>(gsdirty, std::uint64_t(at - gsbuf) + len);
    });
    o += n;
    src += n;
    count -= n;
  }
  if (count) filewrite(gsfd, o - gsthreshold, src, count);
}

void rawread(std::uint64_t o, std::uint8_t *dst, std::uint64_t count) {
  if (!count) return;
  if (o < gsthreshold) {
    std::uint64_t n = std::min(count, gsthreshold - o);
    inmemory(o, n, [&](const std::uint8_t *at, std::uint64_t from, std::uint64_t len) {
      std::memcpy(dst + from, at, len);
    });
    o += n;
    dst += n;
    count -= n;
  }
  if (count) fileread(gsfd, o - gsthreshold, dst, count);
}

void rawzero(std::uint64_t o, std::uint64_t count) {
  static const std::uint8_t zeros[65536] = {};
  while (count) {
    std::uint64_t n = std::min<std::uint64_t>(count, sizeof zeros);
    rawwrite(o, zeros, n);
    o += n;
    count -= n;
  }
}

void closeoverflow() {
  if (gsfd >= 0) close(gsfd);
  gsfd = -1;
}

// Starts of slots gsvalid+1..n from the lengths.
void updatestarts(std::uint32_t n) {
  if (n <= gsvalid) return;
  for (std::uint32_t k = gsvalid; k < n; ++k) gsstart[k + 1] = gsstart[k] + gslen[k];
  gsvalid = n;
}

void emptystore() {
  if (gsbuf && gsdirty) std::memset(gsbuf, 0, gsdirty);
  gsdirty = 0;
  gsgapat = gsgaplen = 0;
  std::memset(gsstart, 0, sizeof gsstart);
  std::memset(gslen, 0, sizeof gslen);
  gsvalid = 1;
  gscur = 1;
  gslast = 0;
  gsfree = gspos = gsslotpos = 0;
  gsmarks[1] = gsmarks[2] = 0;
  gswriting = false;
  gsunchanged.assign(gsslots + 1, false);
}

// The tail move of a resize that reaches the overflow file, through the scratch file. Every
// byte the move overwrites (from the kept part of the record to the end of the store) is
// copied out first; when a write of the move fails, those bytes are put back.
bool resizethroughscratch(std::uint64_t start, std::uint32_t oldlen, std::uint32_t newlen) {
  const std::uint64_t keep = start + std::min(oldlen, newlen);
  const std::uint64_t oldend = start + oldlen;
  const std::uint64_t newend = start + newlen;
  const std::uint64_t saved = gsfree - keep;
  const std::uint64_t tail = gsfree - oldend;
  const std::string scratchname = gstempname + ".tmp";

  unlink(scratchname.c_str());
  int sfd = createrunfile(scratchname);
  if (sfd < 0) return false;
  std::vector<std::uint8_t> block(1u << 20);
  auto finish = [&](bool ok) {
    close(sfd);
    unlink(scratchname.c_str());
    return ok;
  };

  try {
    for (std::uint64_t done = 0; done < saved;) {
      std::uint64_t n = std::min<std::uint64_t>(block.size(), saved - done);
      rawread(keep + done, block.data(), n);
      filewrite(sfd, done, block.data(), n);
      done += n;
    }
  } catch (const IoError &) {
    return finish(false);  // nothing was moved yet
  }

  try {
    if (newlen > oldlen) rawzero(oldend, newlen - oldlen);
    for (std::uint64_t done = 0; done < tail;) {
      std::uint64_t n = std::min<std::uint64_t>(block.size(), tail - done);
      fileread(sfd, (oldend - keep) + done, block.data(), n);
      rawwrite(newend + done, block.data(), n);
      done += n;
    }
  } catch (const IoError &) {
    try {
      for (std::uint64_t done = 0; done < saved;) {
        std::uint64_t n = std::min<std::uint64_t>(block.size(), saved - done);
        fileread(sfd, done, block.data(), n);
        rawwrite(keep + done, block.data(), n);
        done += n;
      }
    } catch (const IoError &) {
    }
    return finish(false);
  }
  return finish(true);
}

}  // namespace

bool initglyphstore(const std::string &tempfolder) {
  openrunfolder(tempfolder);
  // The store area's address does not fit the directory header's 32-bit word and nothing
  // reads it: the word stays 0.
  newglyphstore(runtag);
  return gsfd >= 0;
}

std::uint8_t *newglyphstore(const std::string &runtext) {
  if (testthreshold) gsthreshold = testthreshold;
  else gsthreshold = gsdefaultthreshold;
  ensurearea();
  emptystore();
  closeoverflow();
  if (runfolder().empty()) openrunfolder("/tmp");
  if (!runfolder().empty()) {
    gstempname = tidypath(runfolder() + "/" + "unis" + runtext + ".tmp");
    unlink(gstempname.c_str());
    gsfd = createrunfile(gstempname);
  } else {
    gstempname.clear();
  }
  return gsbuf;
}

std::uint64_t storeused(std::uint32_t &capacity) {
  capacity = glyphstorearea;
  return gsfree;
}

std::string storeusagetext() {
  std::uint32_t capacity;
  std::uint64_t used = storeused(capacity);
  std::string s = inttext(std::int64_t(used));
  if (used > capacity) s += ".";
  return s;
}

std::uint16_t beginrecord() {
  endrecord();
  if (gslast >= gsslots) return 0;
  // An open record grows the store by its cursor alone (skipbytes writes nothing): it is
  // written in the plain layout.
  closegap();
  std::uint32_t s = gslast + 1;
  gslast = s;
  gscur = s;
  gswriting = true;
  gsunchanged[s] = false;
  gspos = gsslotpos = gsfree;
  gslen[s] = 0;
  // Starts above the last record may have been computed from empty slots by a selection
  // beyond the end; this slot's start is the end of the store.
  if (s <= gsvalid + 1) {
    gsstart[s] = gsfree;
    gsvalid = s;
  }
  return std::uint16_t(s);
}

std::uint16_t endrecord() {
  if (gswriting) {
    gslen[gscur] = gspos > gsslotpos ? std::uint32_t(gspos - gsslotpos) : 0;
    gsfree = gsslotpos + gslen[gscur];
    gswriting = false;
  }
  return std::uint16_t(gscur);
}

bool selectrecord(std::uint32_t n) {
  if (n < 1 || n > gsslots) return false;
  endrecord();
  updatestarts(n);
  gscur = n;
  gspos = gsslotpos = gsstart[n];
  return true;
}

std::uint32_t recordsize() {
  if (gswriting) return gspos > gsslotpos ? std::uint32_t(gspos - gsslotpos) : 0;
  return gslen[gscur];
}

void recordstart() { gspos = gsslotpos; }

void markpos(int mark) {
  if (mark == 1 || mark == 2) gsmarks[mark] = gspos;
}

void gotomark(int mark) {
  if (mark == 1 || mark == 2) gspos = gsmarks[mark];
}

void skipbytes(std::uint32_t count) { gspos += count; }

bool storewrite(const void *src, std::uint32_t count) {
  if (!count) return true;
  if (gspos < gsslotpos) throw IoError("write before the current record");
  if (gswriting) {
    if (gspos + count - gsslotpos > 0xFFFFFFFFu) throw IoError("record too long");
  } else if (gscur > gslast || gspos + count > gsslotpos + gslen[gscur]) {
    throw IoError("write past the end of the record");
  }
  gsunchanged[gscur] = false;
  rawwrite(gspos, static_cast<const std::uint8_t *>(src), count);
  gspos += count;
  return true;
}

bool storeread(void *dst, std::uint32_t count) {
  rawread(gspos, static_cast<std::uint8_t *>(dst), count);
  gspos += count;
  return true;
}

bool resizerecord(std::uint32_t newlength) {
  endrecord();
  if (gscur < 1 || gscur > gslast) return false;
  updatestarts(gscur);
  const std::uint64_t start = gsstart[gscur];
  const std::uint32_t oldlength = gslen[gscur];
  gspos = gsslotpos = start;
  if (newlength == oldlength) return true;
  gsunchanged[gscur] = false;
  const std::int64_t d = std::int64_t(newlength) - std::int64_t(oldlength);
  const std::uint64_t newfree = gsfree + d;
  const std::uint64_t oldend = start + oldlength;
  const std::uint64_t newend = start + newlength;
  if (std::max(gsfree, newfree) <= gsthreshold) {
    ensurearea();
    movegap(oldend);
    if (d > 0) {
      if (gsgaplen < std::uint64_t(d)) {
        // Widen the gap by moving the later records up once; gsfree + gap stays within the area.
        const std::uint64_t wide = std::uint64_t(d) + gsgapspare;
        std::memmove(gsbuf + oldend + wide, gsbuf + oldend + gsgaplen, gsfree - oldend);
        gsgaplen = wide;
        gsdirty = std::max(gsdirty, gsfree + wide);
      }
      std::memset(gsbuf + oldend, 0, std::size_t(d));
      gsdirty = std::max(gsdirty, newend);
      gsgaplen -= std::uint64_t(d);
    } else {
      gsgaplen += std::uint64_t(-d);
    }
    gsgapat = newend;
  } else {
    closegap();
    if (!resizethroughscratch(start, oldlength, newlength)) return false;
  }
  gsfree = newfree;
  gslen[gscur] = newlength;
  gsvalid = gscur;
  return true;
}

void truncatestore(std::uint32_t n) {
  endrecord();
  if (n >= gslast) return;
  closegap();
  updatestarts(std::max<std::uint32_t>(n, 1));
  gsfree = n ? gsstart[n] + gslen[n] : 0;
  for (std::uint32_t k = n + 1; k <= gsslots; ++k) {
    gsstart[k] = 0;
    gslen[k] = 0;
    gsunchanged[k] = false;
  }
  if (n == 0) gsstart[1] = 0;
  gslast = n;
  gsvalid = 1;
  if (gscur > n) gscur = n ? n : 1;
  gspos = gsslotpos = gsfree;
}

std::uint32_t storefromfile(ByteReader &file, std::uint16_t count) {
  std::uint32_t done = 0;
  try {
    std::uint8_t block[1024];
    while (done < count) {
      std::size_t n = std::min<std::size_t>(sizeof block, count - done);
      file.read(block, n);
      storewrite(block, std::uint32_t(n));
      done += std::uint32_t(n);
    }
  } catch (const IoError &) {
    return 0;
  }
  return done;
}

std::uint32_t storetofile(OutputFile &file, std::uint32_t count) {
  std::uint32_t done = 0;
  try {
    std::uint8_t block[1024];
    while (done < count) {
      std::size_t n = std::min<std::size_t>(sizeof block, count - done);
      storeread(block, std::uint32_t(n));
      file.write(block, n);
      done += std::uint32_t(n);
    }
  } catch (const IoError &) {
    return 0;
  }
  return done;
}

void markrecordsunchanged() {
  endrecord();
  for (std::uint32_t k = 1; k <= gsslots; ++k) gsunchanged[k] = k <= gslast;
}

bool recordunchanged(std::uint32_t n) { return n >= 1 && n <= gslast && gsunchanged[n]; }

std::uint16_t storerecordcount() { return std::uint16_t(gslast); }
std::uint16_t currentrecord() { return std::uint16_t(gscur); }
std::uint64_t storecursor() { return gspos; }
bool recordopen() { return gswriting; }
const std::string &overflowfilename() { return gstempname; }

void resetglyphstore() {
  emptystore();
  closeoverflow();
  if (!gstempname.empty()) unlink(gstempname.c_str());
  gstempname.clear();
  closerunfolder();
  testthreshold = 0;
  gsthreshold = gsdefaultthreshold;
  failwriteafter = 0;
}

void setstorethresholdfortests(std::uint64_t threshold) {
  testthreshold = std::min(threshold, gsdefaultthreshold);
}

void failstorewritefortests(std::uint32_t n) { failwriteafter = n; }
