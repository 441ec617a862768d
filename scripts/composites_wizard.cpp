#include "scripts/composites_wizard.h"

#include <vector>

#include "fontfiles/words.h"
#include "model/binio.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/messagebox.h"
#include "scripts/actions.h"

std::string compositereport[3];

namespace {

constexpr std::size_t maxpath = 255;

// Names that read as a letter and an accent ("T" + "horn") but are letters of their own: a
// thorn built as a T with a horn would be a wrong glyph under the thorn's code.
constexpr std::string_view ownletters[] = {"Thorn", "thorn"};

Tnodes scratch;  // the record SET acts on: half a megabyte, never on the stack
Ttokens tokens;

// The request an accented glyph name makes for target; none for other names.
void addnamerequest(std::string_view name, std::uint16_t target, std::vector<Tcomps> &requests) {
  for (std::string_view own : ownletters)
    if (name == own) return;
  Taccentedname parsed{};
  parseaccentedname(name, parsed);
  if (!parsed.found) return;
  requests.push_back(Tcomps{parsed.base, parsed.mark, parsed.position, 0, target, true});
}

// Set 1: the names of blocks 2 to 4; entry i of a block is its first code + i - 1.
std::vector<Tcomps> latinrequests() {
  std::vector<Tcomps> requests;
  for (std::uint16_t block = 2; block <= 4 && block <= scripts.nblocks; ++block) {
    if (!loadblocknames(block)) continue;
    const Tscript &b = scripts.blocks[block];
    const std::uint32_t positions = std::min<std::uint32_t>(b.count, maxblocknames);
    for (std::uint32_t i = 1; i <= positions; ++i)
      addnamerequest(blocktable.names[i], std::uint16_t(b.first + i - 1), requests);
  }
  return requests;
}

// Set 2: the names of code page table 1, each for its entry's Unicode value. Page 1 is a
// single-byte page, so the lead byte shown by the map window would choose no other table.
std::vector<Tcomps> ansirequests() {
  std::vector<Tcomps> requests;
  if (!loadblocktable(1, 0)) return requests;
  const std::uint32_t entries = std::min<std::uint32_t>(blocktable.count, maxpagenames);
  for (std::uint32_t i = 1; i <= entries; ++i)
    addnamerequest(blocktable.names[i], blocktable.unicodes[i], requests);
  return requests;
}

// Why a script stopped: the message, naming the line.
bool stop(const char *message, std::uint32_t line) {
  actionmessage = message + std::to_string(line);
  return false;
}

// One line of a script; false when it stops the script (actionmessage says why).
bool scriptline(std::string_view text, std::uint32_t line, bool &decompose,
                Tcompositecounters &counters) {
  const std::uint16_t count = splitline(text, tokens);
  const std::string_view first = tokens.word(1);
  if (count == 0 || (!first.empty() && first.front() == '#')) return true;
  if (sameword(first, "SET")) {
    std::int16_t value = 0;
    if (count != 3 || getactionparam(tokens.word(3), value) != 0)
      return stop("Invalid SET parameter: line #", line);
    if (setactionvar(scratch, tokens.word(2), value) >= 2)
      return stop("Unknown variable: line #", line);
    return true;
  }
  if (sameword(first, "DECOMPOSE")) {
    if (sameword(tokens.word(2), "ON")) decompose = true;
    if (sameword(tokens.word(2), "OFF")) decompose = false;
    return true;
  }
  if (!sameword(tokens.word(2), "=")) return true;
  const std::uint16_t target = hexword(first);
  const std::uint16_t base = hexword(tokens.word(3));
  const std::uint16_t mark = hexword(tokens.word(4));
  if (target == 0 || base == 0) return true;
  if (count == 3) {
    const std::uint16_t g = glyphforcode(base);
    if (g != 0 && glyphforcode(target) == 0) assigncode(g, target);
    return true;
  }
  if (mark == 0) return true;
  const std::int32_t position =
      count == 4 || sameword(tokens.word(5), "[OC]") ? 1 : positioncode(tokens.word(5));
  if (position == 0) return stop("Unknown composite position: line #", line);
  Tcomps request{base, mark, position, 0, target, true};
  if (!buildcomposite(request, counters, decompose)) return stop(outofrangeline, line);
  return true;
}

}  // namespace

bool compositefilepath(const std::string &datafolder, std::string_view name, std::string &path) {
  path = datafolder + "/composites/" + std::string(name) + ".cwz";
  return staysinside(name) && path.size() <= maxpath;
}

bool runcompositescript(const std::string &datafolder, std::string_view name,
                        Tcompositecounters &counters) {
  actionmessage = "OK";
  clearnodes(scratch);
  bool decompose = false;
  std::string path;
  InputFile file;
  if (!compositefilepath(datafolder, name, path) || !file.open(path)) return false;
  const std::string_view text(reinterpret_cast<const char *>(file.data()), file.size());
  std::uint32_t line = 0;
  bool stopped = false;
  for (std::string_view l : textlines(text)) {
    ++line;
    if (!scriptline(l, line, decompose, counters)) {
      stopped = true;
      break;
    }
  }
  if (stopped) showmessagebox(actionmessage, "Error", mbOK | mbIconWarning);
  return true;
}

void pairaccents() {
  for (std::uint16_t i = 1; i <= naccents && i <= accents.size(); ++i) {
    const Tcmb &a = accents[i];
    // A code 0 stands for "no such form": mapping it would give U+0000 the accent's glyph.
    if (a.mark == 0 || a.spacing == 0) continue;
    if (glyphforcode(a.mark) == 0 && glyphforcode(a.spacing) != 0)
      assigncode(glyphforcode(a.spacing), a.mark);
    if (glyphforcode(a.spacing) == 0 && glyphforcode(a.mark) != 0)
      assigncode(glyphforcode(a.mark), a.spacing);
  }
}

void createcomposites(std::int32_t set, std::string_view scriptname, const std::string &datafolder) {
  compositereport[0] = "0 out of 0 glyphs made.";
  compositereport[1] = "0 already present.";
  compositereport[2] = "0 unable to create due to missing components.";
  initactionvars(compositegap());
  Tcompositecounters counters{};
  if (set == setalllatin || set == setansi) {
    pairaccents();
    // A glyph that would leave the coordinate range is not made; the report counts it out.
    for (Tcomps request : set == setalllatin ? latinrequests() : ansirequests())
      buildcomposite(request, counters, false);
  } else if (set >= firstscriptset) {
    if (!runcompositescript(datafolder, scriptname, counters)) {
      showmessagebox("Could not read .cwz file.", "Error", mbOK | mbIconWarning);
      return;
    }
  } else {
    return;
  }
  compositereport[0] = std::to_string(counters.made) + " out of " + std::to_string(counters.total) +
                       " glyphs made.";
  compositereport[1] = std::to_string(counters.present) + " already present.";
  compositereport[2] = std::to_string(counters.missing) + " unable to be created due";
}

void resetcompositewizardstate() {
  for (std::string &t : compositereport) t.clear();
  clearnodes(scratch);
}
