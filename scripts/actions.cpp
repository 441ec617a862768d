#include "scripts/actions.h"

#include <cmath>
#include <numbers>

#include "editor/outlineops.h"
#include "editor/stroke.h"
#include "editor/touchup.h"
#include "editor/viewcommands.h"
#include "fontfiles/gfsglyphs.h"
#include "fontfiles/words.h"
#include "model/binio.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"
#include "model/tables.h"

std::string actionmessage = "OK";
const char outofrangeline[] = "Coordinates out of range: line #";
std::uint16_t actiondepth = 0;
std::uint16_t actiontarget = targetoutline;
std::uint16_t actionselection = 1;
TPoint actionorigin{0, 0};
Ttrans actionmatrix{0, 0, 0, 0};
std::string actiondatafolder;
std::uint16_t clipboardused = 0;

namespace {

constexpr std::size_t maxpath = 255;

// One run of one script file.
struct Trun {
  std::string_view name;
  std::uint32_t line = 0;
  Ttokens tokens;
  bool truetype = false;  // TRUETYPE was given: convert at the end
};

// What a command's handler reports.
enum : std::int32_t { stepok = 0, steprejected = -1 };

// The record the commands act on.
Tnodes &targetrecord(Tnodes &rec) { return actiontarget == targetclipboard ? clipoutline : rec; }

// Bounds recomputed and the variables taken from the record.
void refresh(Tnodes &rec) {
  rec.bounds = savedbounds(rec, rec.pscurves);
  updateactionvars(rec);
}

// A move of the current line that the coordinate range refused (nothing moved).
bool moverefused = false;

// Every point of rec (its components dropped first, so the move is not lost on a composite,
// whose move would shift only the component offsets).
void moveallpoints(Tnodes &rec, std::int32_t dx, std::int32_t dy) {
  rec.ncomponents = 0;
  if (!moveoutline(rec, dx, dy)) moverefused = true;
}

std::int32_t fail(std::int32_t code, const std::string &message) {
  actionmessage = message;
  return code;
}

std::string lineof(const Trun &r) { return std::to_string(r.line) + " of " + std::string(r.name); }

// A turn by (360 - a) degrees, as ROTATE, SKEWX and SKEWY take their angle.
double theta(std::int16_t a) { return double(360 - a) * std::numbers::pi / 180.0; }

// tan of the angle; 0 when it cannot be computed.
double tangent(std::int16_t a) {
  const double t = std::tan(theta(a));
  return std::isfinite(t) ? t : 0.0;
}

void transformby(Tnodes &rec, const Ttrans &m) {
  actionmatrix = m;
  transformtarget(targetrecord(rec), m, actionorigin);
}

// ---- The commands. p holds the numeric parameters read from the line. ----

using Params = const std::int16_t *;

std::int32_t cmdmove(Trun &, Tnodes &rec, Params p) {
  Tnodes &t = targetrecord(rec);
  if (actiontarget == targetselected) {
    t.ncomponents = 0;
    if (!moveselected(t, p[0], p[1])) moverefused = true;
  } else {
    moveallpoints(t, p[0], p[1]);
  }
  refresh(t);
  return stepok;
}

std::int32_t cmdshow(Trun &, Tnodes &, Params p) {
  showmessagebox(std::to_string(p[0]), "Show", mbOK);
  return stepok;
}

std::int32_t cmdorigin(Trun &, Tnodes &, Params p) {
  actionorigin = TPoint{p[0], p[1]};
  return stepok;
}

std::int32_t cmdstretch(Trun &, Tnodes &rec, Params p) {
  transformby(rec, Ttrans{p[0] / 100.0, 0, 0, p[1] / 100.0});
  return stepok;
}

std::int32_t cmdrotate(Trun &, Tnodes &rec, Params p) {
  if (p[0] < -360 || p[0] > 360) return steprejected;
  const double t = theta(p[0]);
  transformby(rec, Ttrans{std::cos(t), -std::sin(t), std::sin(t), std::cos(t)});
  return stepok;
}

std::int32_t cmdskewx(Trun &, Tnodes &rec, Params p) {
  if (p[0] < -80 || p[0] > 80) return steprejected;
  transformby(rec, Ttrans{1, -tangent(p[0]), 0, 1});
  return stepok;
}

std::int32_t cmdskewy(Trun &, Tnodes &rec, Params p) {
  if (p[0] < -80 || p[0] > 80) return steprejected;
  transformby(rec, Ttrans{1, 0, tangent(p[0]), 1});
  return stepok;
}

std::int32_t cmdreverse(Trun &, Tnodes &rec, Params) {
  reversetarget(targetrecord(rec));
  return stepok;
}

std::int32_t cmdcopy(Trun &, Tnodes &rec, Params) {
  copynodes(clipoutline, rec);
  clipoutline.ncomponents = 0;
  clipboardused = 1;
  return stepok;
}

std::int32_t cmdcopyselect(Trun &, Tnodes &rec, Params) {
  copyselection(clipoutline, rec);
  // The glyph's metric lines go with the contours, as Copy takes them: a later PASTE gives the
  // glyph these lines, not zeros.
  clipoutline.originx = rec.originx;
  clipoutline.advancex = rec.advancex;
  clipoutline.ncomponents = 0;
  clipboardused = 1;
  return stepok;
}

std::int32_t cmdpaste(Trun &r, Tnodes &rec, Params) {
  rec.ncomponents = 0;
  int pasting = 0;
  for (int c = 1; c <= contourcount(clipoutline); ++c) pasting += validcontour(clipoutline, c);
  const std::uint16_t before = rec.ncontours;
  mergeoutline(rec, clipoutline);
  // Refused by the limits: a failure, not a paste that silently added nothing.
  if (pasting > 0 && rec.ncontours == before)
    return fail(actionrejected, "Invalid PASTE parameter: line #" + lineof(r));
  rec.originx = clipoutline.originx;
  rec.advancex = clipoutline.advancex;
  rec.pscurves = true;
  refresh(rec);
  return stepok;
}

std::int32_t cmdclear(Trun &, Tnodes &rec, Params) {
  Tnodes &t = targetrecord(rec);
  if (actiontarget == targetselected) {
    deleteselection(t);
  } else {
    t.ncontours = 0;
    t.ncomponents = 0;
    t.npoints = 0;
  }
  if (actiontarget != targetclipboard) t.modified = true;
  refresh(t);
  return stepok;
}

std::int32_t cmddecompose(Trun &, Tnodes &rec, Params) {
  rec.modified = true;
  rec.ncomponents = 0;
  return stepok;
}

std::int32_t cmdtruetype(Trun &r, Tnodes &rec, Params) {
  rec.modified = true;
  r.truetype = true;
  return stepok;
}

std::int32_t cmdselectregion(Trun &, Tnodes &rec, Params p) {
  selectpointsinrect(rec, p[0], p[1], p[2], p[3]);
  return stepok;
}

// LOAD file n: entry n of the glyph data file (inside the actions folder) replaces the target's
// record. A file that cannot be read is load error 1, an entry the file does not have error 2.
std::int32_t cmdload(Trun &r, Tnodes &rec, Params p) {
  Tnodes &t = targetrecord(rec);
  const std::string file(trimmedtext(r.tokens.word(2)));
  const std::string path = actiondatafolder + "/actions/" + file;
  const auto n = static_cast<std::uint16_t>(p[0]);
  std::uint16_t count = 0, code = 0;
  int result = 1;
  if (staysinside(file) && gfsentrycount(path, count))
    result = n < count ? loadgfsglyph(t, code, path, n) : 2;
  if (result != 0) {
    const std::string number = std::to_string(result);
    return fail(actionrejected, number + " Unable to LOAD gfs: line #" + lineof(r) + "\n\rError #" +
                                    number + " in " + file);
  }
  if (actiontarget != targetclipboard) t.modified = true;
  t.pscurves = true;
  refresh(t);
  return stepok;
}

// STRAIGHTEN and SMOOTH: every node of the target (targets 0 and 2) or its selected ones.
std::int32_t cmdstraighten(Trun &, Tnodes &rec, Params) {
  Tnodes &t = targetrecord(rec);
  t.ncomponents = 0;
  // Refused by the point limit (TrueType points mode adds points): a failure, not a success.
  if (!straightenoutline(t, actionselection, actiontarget != targetselected)) return steprejected;
  refresh(t);
  return stepok;
}

std::int32_t cmdsmooth(Trun &, Tnodes &rec, Params) {
  Tnodes &t = targetrecord(rec);
  t.ncomponents = 0;
  smoothoutline(t, actionselection, actiontarget != targetselected);
  refresh(t);
  return stepok;
}

// STROKE w: every contour of the target (targets 0 and 2) or those holding a selected point.
std::int32_t cmdstroke(Trun &, Tnodes &rec, Params p) {
  Tnodes &t = targetrecord(rec);
  const bool all = actiontarget != targetselected;
  // A composite's contours are its components' expansion: they become its own first, or the
  // stroke would leave the glyph as it was.
  t.ncomponents = 0;
  if (!strokeoutline(t, p[0], actionselection, all)) {
    // Nothing changed: fine when there was nothing to stroke, a failure when the point limit
    // refused the stroke (the record is then as it was).
    for (int c = 1; c <= contourcount(t); ++c)
      if (validcontour(t, c) && countof(t, c) >= 2 &&
          (all || contourselected(t, c, actionselection)))
        return steprejected;
  }
  refresh(t);
  return stepok;
}

std::int32_t cmddo(Trun &r, Tnodes &rec, Params) {
  const std::int32_t result = runaction(rec, r.tokens.word(2), 0);
  return result == actiondone ? stepok : result;
}

std::int32_t cmduse(Trun &r, Tnodes &rec, Params) {
  const std::string_view w = r.tokens.word(2);
  if (sameword(w, "ALL"))
    actiontarget = targetoutline;
  else if (sameword(w, "SELECT"))
    actiontarget = targetselected;
  else if (sameword(w, "CLIPBOARD"))
    actiontarget = targetclipboard;
  else
    return steprejected;
  Tnodes &t = targetrecord(rec);
  if (actiontarget == targetclipboard) t.bounds = savedbounds(t, t.pscurves);
  updateactionvars(t);
  return stepok;
}

std::int32_t cmdset(Trun &r, Tnodes &rec, Params p) {
  Tnodes &t = targetrecord(rec);
  const int result = setactionvar(t, r.tokens.word(2), p[0]);
  if (result == 2) return fail(actionrejected, "Unknown variable: line #" + lineof(r));
  if (result == 1) t.bounds = savedbounds(t, t.pscurves);
  updateactionvars(t);
  return stepok;
}

// One line of the command table: the word, the words the line holds (the command included),
// where its numeric parameters start (0: none; they run to the end of the line), the code and
// message of a rejected line, and the handler.
struct Tcommand {
  const char *word;
  int words;
  int numeric;
  std::int32_t code;
  const char *message;
  std::int32_t (*run)(Trun &, Tnodes &, Params);
};

const Tcommand commands[] = {
    {"MOVE", 3, 2, actionrejected, "Invalid MOVE parameters: line #", cmdmove},
    {"SHOW", 2, 2, actionrejected, "Invalid SHOW parameters: line #", cmdshow},
    {"ORIGIN", 3, 2, actionrejected, "Invalid ORIGIN parameters: line #", cmdorigin},
    {"STRETCH", 3, 2, actionrejected, "Invalid STRETCH parameters: line #", cmdstretch},
    {"REVERSE", 1, 0, actionrejected, "Invalid REVERSE parameter: line #", cmdreverse},
    {"LOAD", 3, 3, actionrejected, "Invalid LOAD parameter: line #", cmdload},
    {"DO", 2, 0, actionbaddo, "Invalid DO parameter: line #", cmddo},
    {"STRAIGHTEN", 1, 0, actionrejected, "Invalid STRAIGHTEN parameter: line #", cmdstraighten},
    {"SMOOTH", 1, 0, actionrejected, "Invalid SMOOTH parameter: line #", cmdsmooth},
    {"COPY", 1, 0, actionrejected, "Invalid COPY parameter: line #", cmdcopy},
    {"COPYSELECT", 1, 0, actionrejected, "Invalid COPYSELECT parameter: line #", cmdcopyselect},
    {"PASTE", 1, 0, actionrejected, "Invalid PASTE parameter: line #", cmdpaste},
    {"CLEAR", 1, 0, actionrejected, "Invalid CLEAR parameter: line #", cmdclear},
    {"DECOMPOSE", 1, 0, actionrejected, "Invalid DECOMPOSE parameter: line #", cmddecompose},
    {"TRUETYPE", 1, 0, actionrejected, "Invalid TRUETYPE parameter: line #", cmdtruetype},
    {"ROTATE", 2, 2, actionrejected, "Invalid ROTATE parameter: line #", cmdrotate},
    {"SKEWX", 2, 2, actionrejected, "Invalid SKEWX parameter: line #", cmdskewx},
    {"SELECTREGION", 5, 2, actionrejected, "Invalid SELECTREGION parameter: line #",
     cmdselectregion},
    {"SKEWY", 2, 2, actionrejected, "Invalid SKEWY parameter: line #", cmdskewy},
    {"STROKE", 2, 2, actionunknown, "Invalid STROKE parameter: line #", cmdstroke},
    {"USE", 2, 0, actionunknown, "Invalid USE parameter: line #", cmduse},
    {"SET", 3, 3, actionrejected, "Invalid SET parameter: line #", cmdset},
};

// One line; stepok when the run goes on, else the run's result (actionmessage set).
std::int32_t runline(Trun &r, Tnodes &rec, std::string_view line) {
  const std::uint16_t count = splitline(line, r.tokens);
  if (count == 0) return stepok;
  const std::string_view first = r.tokens.word(1);
  if (!first.empty() && first.front() == '#') return stepok;
  for (const Tcommand &c : commands) {
    if (!sameword(first, c.word)) continue;
    std::int16_t params[4] = {};
    bool ok = count == c.words;
    for (int w = c.numeric; ok && w != 0 && w <= c.words; ++w)
      ok = getactionparam(r.tokens.word(std::size_t(w)), params[w - c.numeric]) == 0;
    // A line that would carry the glyph or the clipboard past the coordinate range fails.
    const bool fitted = outlinefits(rec), clipfitted = outlinefits(clipoutline);
    moverefused = false;
    std::int32_t result = ok ? c.run(r, rec, params) : steprejected;
    if (result == steprejected) return fail(c.code, c.message + lineof(r));
    if (result == stepok &&
        (moverefused || (fitted && !outlinefits(rec)) || (clipfitted && !outlinefits(clipoutline))))
      return fail(actionrejected, outofrangeline + lineof(r));
    return result;
  }
  return fail(actionunknown, "Unknown command: " + std::string(first) + " on line #" + lineof(r));
}

// The end of a run that read its whole file.
std::int32_t finishrun(Trun &r, Tnodes &rec) {
  if (!r.truetype) return actiondone;
  Tnodes &t = targetrecord(rec);
  // A quadratic record is one already; a conversion the limits refuse leaves cubic curves the
  // caller asked to be gone, so the run fails rather than report success.
  if (t.pscurves && !toquadratic(t))
    return fail(actionrejected,
                "Too many points to convert to TrueType curves in " + std::string(r.name));
  updateoutline(t);
  return actiondone;
}

std::int32_t runfile(Tnodes &rec, std::string_view name) {
  std::string path;
  InputFile file;
  const bool found = actionfilepath(actiondatafolder, name, path);
  if (!found || !file.open(path)) return fail(actionnofile, "Cannot open .atn file " + path);
  const std::string_view text(reinterpret_cast<const char *>(file.data()), file.size());
  Trun r;
  r.name = name;
  for (std::string_view line : textlines(text)) {
    ++r.line;
    const std::int32_t result = runline(r, rec, line);
    if (result != stepok) return result;
  }
  return finishrun(r, rec);
}

// Whether the clipboard holds contours, for the callers' clipboard kind.
void noteclipboard() { clipboardused = clipoutline.ncontours > 0 ? 1 : 0; }

}  // namespace

std::int32_t runaction(Tnodes &rec, std::string_view name, int toplevel) {
  rec.modified = true;
  if (toplevel) {
    actiondepth = 5;
    actionmessage = "OK";
    actiontarget = targetoutline;
    actionorigin = TPoint{0, 0};
    actionmatrix = Ttrans{0, 0, 0, 0};
    actionvars = Tactionvars{};
  } else {
    if (actiondepth <= 1) {
      noteclipboard();
      return fail(actionnesting, "Too many nested actions");
    }
    --actiondepth;
  }
  refresh(rec);
  const std::int32_t result = runfile(rec, name);
  if (!toplevel) ++actiondepth;
  noteclipboard();
  return result;
}

void initactionvars(std::int16_t gap) {
  actionvars = Tactionvars{};
  actionvars.gap = gap;
  actionvars.em = cut16(fontInfo.unitsperem);
  actionvars.xheight = fontInfo.sxHeight;
  actionvars.caps = fontInfo.sCapHeight;
}

void updateactionvars(const Tnodes &rec) {
  Tactionvars &v = actionvars;
  v.xmin = rec.bounds.left;
  v.xmax = rec.bounds.right;
  v.ymin = rec.bounds.bottom;
  v.ymax = rec.bounds.top;
  v.p1 = rec.originx;
  v.p2 = rec.advancex;
  v.em = cut16(fontInfo.unitsperem);
  v.xheight = fontInfo.sxHeight;
  v.caps = fontInfo.sCapHeight;
}

void transformtarget(Tnodes &rec, const Ttrans &m, TPoint centre) {
  rec.pscurves = true;
  if (actiontarget == targetselected) {
    transformoutline(rec, rec, m, centre);
  } else {
    for (int c = 1; c <= contourcount(rec); ++c) transformcontour(rec, rec, c, m, centre);
  }
  rec.ncomponents = 0;
  refresh(rec);
}

void reversetarget(Tnodes &rec) {
  for (int c = 1; c <= contourcount(rec); ++c)
    if (actiontarget != targetselected || contourselected(rec, c, actionselection))
      reversecontour(rec, c);
  rec.ncomponents = 0;
}

int getactionparam(std::string_view word, std::int16_t &value) {
  const std::string_view w = trimmedtext(word);
  if (w.empty()) return 1;
  if (w.size() >= 2 && w.front() == '[' && w.back() == ']') {
    std::uint8_t error = exprok;
    const std::int16_t v = evalexpr(w.substr(1, w.size() - 2), error);
    if (error != exprok) return 1;
    value = v;
    return 0;
  }
  // A whole number with an optional sign, taken modulo 65,536.
  std::string_view digits = w;
  const bool negative = digits.front() == '-';
  if (digits.front() == '-' || digits.front() == '+') digits.remove_prefix(1);
  bool number = !digits.empty();
  std::uint32_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      number = false;
      break;
    }
    n = (n * 10 + std::uint32_t(c - '0')) & 0xFFFFu;
  }
  if (number) {
    value = cut16(negative ? -std::int64_t(n) : std::int64_t(n));
    return 0;
  }
  std::uint8_t error = exprok;
  value = getvarvalue(w, error);
  return error;
}

int setactionvar(Tnodes &rec, std::string_view name, std::int16_t value) {
  const Tactionvars &v = actionvars;
  const bool mono = fontInfo.monospaced != 0;
  const std::int32_t width = fontInfo.commonadvance;
  const std::string_view n = trimmedtext(name);
  std::int32_t x = value;
  if (samevarname(n, "P1")) {
    rec.originx = value;
    if (mono) rec.advancex = cut16(x + width);
  } else if (samevarname(n, "P2")) {
    rec.advancex = value;
    if (mono) rec.originx = cut16(x - width);
  } else if (samevarname(n, "GAP")) {
    actionvars.gap = value;
  } else if (samevarname(n, "AW")) {
    if (!mono) rec.advancex = cut16(std::int32_t(rec.originx) + x);
  } else if (samevarname(n, "LSB")) {
    const std::int32_t distance = std::int32_t(rec.advancex) - rec.originx;
    rec.originx = cut16(std::int32_t(v.xmin) - x);
    rec.advancex = cut16(std::int32_t(rec.originx) + distance);
  } else if (samevarname(n, "RSB")) {
    rec.advancex = cut16(std::int32_t(v.xmax) + x);
    if (mono) rec.originx = cut16(std::int32_t(rec.advancex) - width);
  } else if (samevarname(n, "XMIN")) {
    moveallpoints(rec, x - v.xmin, 0);
    return 1;
  } else if (samevarname(n, "YMIN")) {
    moveallpoints(rec, 0, x - v.ymin);
    return 1;
  } else if (samevarname(n, "XMAX")) {
    moveallpoints(rec, x - v.xmax, 0);
    return 1;
  } else if (samevarname(n, "YMAX")) {
    moveallpoints(rec, 0, x - v.ymax);
    return 1;
  } else if (n.size() == 2 && samevarname(n.substr(0, 1), "F") && n[1] >= '0' && n[1] <= '9') {
    actionvars.f[n[1] - '0'] = value;
  } else {
    return 2;
  }
  return 0;
}

bool staysinside(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    if (relative.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool actionfilepath(const std::string &datafolder, std::string_view name, std::string &path) {
  path = datafolder + "/actions/" + std::string(name) + ".atn";
  return staysinside(name) && path.size() <= maxpath;
}

void resetactionstate() {
  actionmessage = "OK";
  actiondepth = 0;
  actiontarget = targetoutline;
  actionselection = 1;
  actionorigin = TPoint{0, 0};
  actionmatrix = Ttrans{0, 0, 0, 0};
  actiondatafolder.clear();
  clipboardused = 0;
  resetexpressionstate();
}
