/*
 * Compiles .feax feature files into the shared feature store in two passes per file. The first
 * pass splits each line, expands letter ranges and classifies the line with featurecommand; a
 * small state machine then opens lookup blocks and stores their raw entries and GDEF class
 * entries. The second pass files this file's new blocks under the file's feature tag for each
 * languagesystem line. Glyphs are written as five-character items that are resolved later against
 * the glyph count.
 */
#include "fontfiles/featurecompiler.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "fontfiles/sfntwriter.h"
#include "model/binio.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/tables.h"

namespace {

// Ends each reported error line, and each file's part of featureerrors.
const char *const crlf = "\r\n";

// Letter ranges per line, at most.
constexpr std::size_t maxranges = 50;

// The glyphs' own names, looked up as findnamedglyph does (the first of the first glyphcount
// glyphs with the name), through an index built at the first name the glyph list does not know:
// a compile may look up tens of thousands of names in a font of as many glyphs.
class Tnameindex {
 public:
  // Glyphs at or past maxglyphs are never indexed, so they cannot be found by their own name.
  explicit Tnameindex(std::uint32_t glyphcount) : glyphcount_(std::min<std::uint32_t>(glyphcount, maxglyphs)) {}
  std::uint32_t glyphcount() const { return glyphcount_; }
  // Returns 0 when no glyph has the name. Glyphs with no name are left out, and emplace keeps an
  // existing key, so a name shared by several glyphs maps to the lowest ID.
  std::uint16_t find(std::string_view name) {
    if (!built_) {
      built_ = true;
      for (std::uint32_t id = 0; id < glyphcount_; ++id) {
        std::string n = glyphusername(static_cast<std::uint16_t>(id));
        if (!n.empty()) ids_.emplace(std::move(n), static_cast<std::uint16_t>(id));
      }
    }
    auto it = ids_.find(std::string(name));
    return it == ids_.end() ? 0 : it->second;
  }

 private:
  std::uint32_t glyphcount_;
  bool built_ = false;
  std::unordered_map<std::string, std::uint16_t> ids_;
};

// Builds five characters: kind, then v as 4 upper-case hex digits, most significant first, so
// item('g', 0x01A3) gives "g01A3". resolveentry reads items in steps of five.
std::string item(char kind, std::uint16_t v) {
  static const char *const digits = "0123456789ABCDEF";
  std::string s(5, kind);
  for (int i = 0; i < 4; ++i) s[std::size_t(4 - i)] = digits[(v >> (4 * i)) & 15];
  return s;
}

// A whole text as a signed 32-bit decimal number with an optional sign.
bool decimal(std::string_view s, std::int32_t &v) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Tries the forms in a fixed order, so a word such as "glyph12" or "uni0041" is never looked up as
// a glyph's own name. "glyph" + decimal gives that ID taken as 16 bits, or 0 when the rest is no
// number. "uni" + exactly 4 characters gives a "u" item of those hex digits. Next comes the glyph
// list's code, and last the font's own names, with 0 when none matches.
std::string glyphrefwith(std::string_view word, Tnameindex &names) {
  if (word.empty()) return item('g', 0);
  if (word.size() > 5 && word.substr(0, 5) == "glyph") {
    std::int32_t id = 0;
    if (!decimal(word.substr(5), id)) id = 0;
    return item('g', static_cast<std::uint16_t>(id));
  }
  if (word.size() == 7 && word.substr(0, 3) == "uni") return item('u', hexword(word.substr(3)));
  if (std::uint16_t code = codefromglyphlist(word)) return item('u', code);
  return item('g', names.find(word));
}

// The words of a statement. A ";" standing alone at its end ("sub a by b ;", or right after a
// bracket group as in "sub [a-z] by [A-Z];") splits into an empty last word: it only ends the
// statement, so it is dropped before the line is classified.
std::uint16_t splitstatement(std::string_view line, Ttokens &tokens) {
  splitline(line, tokens);
  const std::string_view t = trimmedtext(line);
  if (tokens.count > 0 && tokens.word(tokens.count).empty() && !t.empty() && t.back() == ';') {
    tokens.slot[tokens.count][0] = 0;
    --tokens.count;
  }
  return tokens.count;
}

// The tag a "feature" line names: its second word's first 4 characters, padded with blanks as
// OpenType pads tags; false when the line names none.
bool featuretag(const Ttokens &tokens, Ttag &tag) {
  if (!sameword(tokens.word(1), "feature") || tokens.word(2).empty()) return false;
  tag = tagof(tokens.word(2), ' ');
  return true;
}

// The whole feature file, or false when it cannot be read.
bool readfeaturefile(const std::string &folder, std::string_view name, InputFile &file) {
  // featurefilepath gives an empty path for a name it refuses, and an empty path opens nothing.
  std::string path = featurefilepath(folder, name);
  return !path.empty() && file.open(path);
}

std::string_view filetext(const InputFile &file) {
  return std::string_view(reinterpret_cast<const char *>(file.data()), file.size());
}

// The codes that store an entry: the four substitutions, single and pair positioning, and the
// kerning include.
bool isrule(int code) {
  return (code >= cmdsubsingle && code <= cmdsubligature) || code == cmdpossingle || code == cmdpospair ||
         code == cmdkerning;
}
// Kerning falls on the GPOS side, as does every code above cmdsubligature.
int tableofrule(int code) { return code <= cmdsubligature ? gsubtable : gpostable; }
// Substitution codes map in order onto the GSUB lookup types starting at gsubsingle. cmdkerning
// shares the pair-positioning type, so an include line can go into a pair block.
std::uint16_t lookuptypeofrule(int code) {
  if (code <= cmdsubligature) return static_cast<std::uint16_t>(code - cmdsubsingle + gsubsingle);
  return code == cmdpossingle ? gpossingle : gpospair;
}

// 1 base glyph, 2 ligature, 3 mark, 4 component for the class keywords; 0 for other words.
std::uint8_t classofword(std::string_view word) {
  if (sameword(word, "baseglyphs")) return 1;
  if (sameword(word, "ligatures")) return 2;
  if (sameword(word, "marks")) return 3;
  if (sameword(word, "components")) return 4;
  return 0;
}

// A letter range found in a line: its first letter, the index of the word it stood in, and how
// many letters it spans (b - a + 1, so [a-z] spans 26).
struct Tletterrange {
  char first;
  std::size_t word;
  std::size_t letters;
};

bool lowerletter(char c) { return c >= 'a' && c <= 'z'; }
bool upperletter(char c) { return c >= 'A' && c <= 'Z'; }

// Turns word index of the tokens into a range word ("_" + the first part after its letter) and
// records the range, when it is one: "[" first "-" last "]" with both parts the same apart from
// their first letters (a before b, both lower or both upper case), the rest starting with ".".
void letterrange(std::vector<Tletterrange> &ranges, Ttokens &tokens, std::size_t index) {
  std::string_view w = tokens.word(index);
  if (w.size() <= 4 || w.front() != '[' || w.back() != ']') return;
  std::string_view inner = w.substr(1, w.size() - 2);
  std::size_t dash = inner.find('-');
  if (dash == std::string_view::npos) return;
  std::string_view a = trimmedtext(inner.substr(0, dash));
  std::string_view b = trimmedtext(inner.substr(dash + 1));
  if (a.empty() || b.empty()) return;
  const bool sameclass = (lowerletter(a[0]) && lowerletter(b[0])) || (upperletter(a[0]) && upperletter(b[0]));
  // a must come strictly before b and the parts after the first letters must match, so [z-a] and
  // [a.sc-z] are no ranges.
  if (!sameclass || a[0] >= b[0] || a.substr(1) != b.substr(1)) return;
  // A lone letter passes; a longer part must go on with ".", as a.sc does.
  if (a.size() > 1 && a[1] != '.') return;
  ranges.push_back({a[0], index, std::size_t(b[0] - a[0] + 1)});
  // For [a.sc-z.sc] the word becomes "_.sc", whose first character each run overwrites with its
  // letter. The new word is shorter than the bracketed one, so it fits in the same slot.
  std::string word = "_" + std::string(a.substr(1));
  std::memcpy(tokens.slot[index], word.c_str(), word.size() + 1);
}

// The compile of one file.
class Tfilecompiler {
 public:
  explicit Tfilecompiler(Tnameindex &names) : names_(names) {}

  std::string run(const std::string &folder, std::string_view name) {
    InputFile file;
    if (!readfeaturefile(folder, name, file)) return "Could not open";
    const std::vector<std::string_view> lines = textlines(filetext(file));
    // The block counts before the first pass mark where this file's blocks begin in the shared
    // lookups. Only blocks past them are filed, and only when the file named a tag.
    gsubstart_ = lookups[gsubtable].blocks.size();
    gposstart_ = lookups[gpostable].blocks.size();
    for (std::string_view line : lines) firstpass(line);
    if (lookups[gsubtable].blocks.size() > gsubstart_ ||
        lookups[gpostable].blocks.size() > gposstart_) {
      // Without a tag the blocks would be lookups of no feature any program asks for.
      if (!hastag_) {
        errors_ += "Rules without a feature tag (no \"feature\" line)";
        errors_ += crlf;
      } else {
        // languagesystem lines are read only in this pass, so one placed after the rules still
        // covers every block of the file.
        for (std::string_view line : lines) secondpass(line);
      }
    }
    return errors_;
  }

 private:
  Tnameindex &names_;
  std::string errors_;
  // Each flag lets its error appear once per file, however many lines hit it.
  bool toomanygsub_ = false, toomanygpos_ = false, toomanyentries_ = false, onelookuptype_ = false;
  bool toomanyclasses_ = false, toomanyscripts_ = false;
  int state_ = 0;  // 0 nothing started, 1 between blocks, 2 inside a block
  bool hastag_ = false;
  // Stays all zero until a feature line names a tag.
  Ttag filetag_{};
  // What the runs of the line being compiled stored: some entry, and some that names glyphs of
  // the font.
  bool linestored_ = false, lineresolves_ = false;
  // The code of the rule that opened the current block, and its table; later rules must match both
  // to be stored.
  int rulecode_ = 0;
  int table_ = 0;
  std::size_t gsubstart_ = 0, gposstart_ = 0;

  void once(bool &reported, const char *text) {
    if (reported) return;
    reported = true;
    errors_ += text;
    errors_ += crlf;
  }

  std::string ref(const Ttokens &tokens, std::size_t i) { return glyphrefwith(tokens.word(i), names_); }

  std::string rawentry(int code, const Ttokens &tokens, const Tvaluerecord &value) {
    const std::size_t n = tokens.count;
    std::string raw;
    switch (code) {
      case cmdsubsingle:
      case cmdsubmultiple:
      case cmdsubalternate:
        // For the three one-input substitutions, word 2 is the input and words 4 on are the
        // outputs, skipping the "by" or "from" at word 3.
        raw = ref(tokens, 2);
        for (std::size_t i = 4; i <= n; ++i) raw += ref(tokens, i);
        break;
      case cmdsubligature:
        // For "sub f i by fi" (n = 5), words 2 and 3 are the components and word 5 is the
        // ligature; the "by" at word 4 is skipped.
        for (std::size_t i = 2; i + 2 <= n; ++i) raw += ref(tokens, i);
        raw += ref(tokens, n);
        break;
      case cmdpossingle:
        raw = ref(tokens, 2) + valuetext(value);
        break;
      case cmdpospair:
        raw = ref(tokens, 2) + ref(tokens, 3) + valuetext(value);
        break;
      case cmdkerning:
        // This is a placeholder item; resolveentry marks an entry holding a "k" item as
        // entrykerning.
        raw = "k0000";
        break;
    }
    return raw;
  }

  void storeentry(t3lookup &block, std::string raw) {
    // Resolves a copy only to learn whether the entry names glyphs of the font. The stored entry
    // keeps just its raw text, for renumberlookupglyphs to resolve against the glyph count the
    // save uses.
    t3entry resolved{raw, std::string(), entryusable};
    resolveentry(resolved, names_.glyphcount());
    linestored_ = true;
    lineresolves_ = lineresolves_ || resolved.state != entrydropped;
    block.entries.push_back({std::move(raw), std::string(), entryusable});
  }

  void gdefclassline(const Ttokens &tokens, std::uint8_t glyphclass) {
    gdefclassflag = 1;
    if (sameword(tokens.word(2), "default")) {
      // Only the first default line since the store was cleared sets the class of glyphs no entry
      // names; later ones are ignored.
      if (gdefclasses.defaultclass == noclass) gdefclasses.defaultclass = glyphclass;
      return;
    }
    // Each word after the keyword becomes one entry. resolvegdefclasses applies entries in order,
    // so a later entry for the same glyph wins.
    for (std::size_t i = 2; i <= tokens.count; ++i) {
      if (gdefclasses.entries.size() >= maxclassentries) {
        once(toomanyclasses_, "Too many glyph class entries (65535 max)");
        return;
      }
      gdefclasses.entries.push_back({glyphclass, ref(tokens, i)});
    }
  }

  void firstpass(std::string_view line) {
    Ttokens tokens;
    if (splitstatement(line, tokens) == 0) return;
    std::vector<Tletterrange> ranges;
    // Ranges are replaced before classifying. The word count does not change, so featurecommand
    // gives the line the same kind.
    for (std::size_t i = 1; i <= tokens.count && ranges.size() < maxranges; ++i) letterrange(ranges, tokens, i);

    Tvaluerecord value;
    int code = featurecommand(tokens, value);
    const std::string first(tokens.word(1));
    if (sameword(first, "feature")) {
      // This only moves state 0 to 1; inside a block a feature line leaves the block open.
      if (state_ == 0) state_ = 1;
      // The first line naming a tag names the file's, also after a "gdef" line started the file.
      if (!hastag_) hastag_ = featuretag(tokens, filetag_);
      code = cmdnone;
    }
    if (sameword(first, "gdef") && state_ == 0) state_ = 1;
    if (code == cmdinvalid) {
      errors_ += "Invalid command: ";
      errors_ += trimmedtext(line);
      errors_ += crlf;
      code = cmdnone;
    }

    // Every range steps together with the run number, for as many runs as the first range has
    // letters. "sub [a-z] by [A-Z]" runs 26 times, and run 3 reads "sub d by D". A line with no
    // range runs once.
    const std::size_t runs = ranges.empty() ? 1 : ranges.front().letters;
    // These are reset per line so the not-in-font check judges all runs of the line together: one
    // run naming font glyphs is enough.
    linestored_ = lineresolves_ = false;
    for (std::size_t run = 0; run < runs; ++run) {
      for (const Tletterrange &r : ranges) tokens.slot[r.word][0] = static_cast<char>(r.first + run);
      runline(tokens, first, code, value);
    }
    // A rule the font can do nothing with would vanish when the save drops its entries.
    if (linestored_ && !lineresolves_) {
      errors_ += "Glyph not in font: ";
      errors_ += trimmedtext(line);
      errors_ += crlf;
    }
  }

  void runline(const Ttokens &tokens, const std::string &first, int code, const Tvaluerecord &value) {
    // Class lines count only between blocks; featurecommand gives them cmdnone, so inside a block,
    // or before any feature or gdef line, they do nothing.
    if (state_ == 1) {
      if (std::uint8_t glyphclass = classofword(first)) {
        gdefclassline(tokens, glyphclass);
        code = cmdnone;
      }
    }
    // A rule met between blocks opens a new block of its lookup type. It then falls through, in
    // this same call, to the branch below that stores it as the block's first entry.
    if (state_ == 1 && isrule(code)) {
      const int table = tableofrule(code);
      if (lookups[table].blocks.size() >= maxlookupblocks) {
        if (table == gsubtable)
          once(toomanygsub_, "Too many GSUB features (255 max)");
        else
          once(toomanygpos_, "Too many GPOS features (255 max)");
      } else {
        t3lookup block;
        block.lookuptype = lookuptypeofrule(code);
        lookups[table].blocks.push_back(std::move(block));
        rulecode_ = code;
        table_ = table;
        state_ = 2;
      }
    }
    // Rules of another table or lookup type are not stored in the open block.
    if (state_ == 2 && isrule(code) && tableofrule(code) == table_) {
      t3lookup &block = lookups[table_].blocks.back();
      if (lookuptypeofrule(code) == block.lookuptype) {
        if (block.entries.size() >= maxblockentries)
          once(toomanyentries_, "Feature block has too many entries (255 max)");
        else
          storeentry(block, rawentry(code, tokens, value));
      }
    }
    if (state_ == 2 && code >= cmdrighttoleft && code <= cmdignoremarks) {
      // Codes 401 to 404 set bits 0 to 3 (values 1, 2, 4, 8) of the current block's flags. A flag
      // line outside a block sets nothing.
      lookups[table_].blocks.back().lookupflags |= static_cast<std::uint16_t>(1u << (code - cmdrighttoleft));
      code = cmdnone;
    }
    if (first == "}") {
      // Back between blocks, the next rule opens a new block.
      if (state_ == 2) state_ = 1;
      code = cmdnone;
    }
    // Any code still not handled that differs from the open block's rule is reported, once per
    // file.
    if (code != cmdnone && code != rulecode_) once(onelookuptype_, "Only one lookup type per feature block allowed");
  }

  // One "languagesystem" line: the file's blocks of each table become lookups of its feature
  // under that script and language.
  void secondpass(std::string_view line) {
    Ttokens tokens;
    if (splitstatement(line, tokens) == 0 || !sameword(tokens.word(1), "languagesystem")) return;
    const Ttag script = tagof(tokens.word(2), ' ');
    const Ttag language = tagof(tokens.word(3), ' ');
    addlanguagesystem(gsubtable, gsubstart_, script, language);
    addlanguagesystem(gpostable, gposstart_, script, language);
  }

  void addlanguagesystem(int tableno, std::size_t start, const Ttag &script, const Ttag &language) {
    // Files blocks start+1..end (1-based places in the table's lookups) as links under script,
    // language and the file's tag, finding or inserting each level's element. The levels are
    // filled top down: an insert renumbers only the parents held by the level below, so s and l
    // stay valid.
    const std::size_t end = lookups[tableno].blocks.size();
    if (end <= start) return;
    ttable &t = scriptlists[tableno];
    auto findorinsert = [&](std::size_t level, const Ttag &tag, std::size_t parent) {
      auto p = static_cast<std::uint16_t>(parent);
      std::size_t i = findelement(t, level, tag, p);
      return i ? i : insertelement(t, level, telement{p, tag, 0});
    };
    // Every script is filed under parent 1.
    std::size_t s = findorinsert(levelscripts, script, 1);
    std::size_t l = s ? findorinsert(levellanguages, language, s) : 0;
    std::size_t f = l ? findorinsert(levelfeatures, filetag_, l) : 0;
    // An index of 0 at any level means that level is full. The error is then reported once per
    // file and no further links are added.
    bool full = f == 0;
    for (std::size_t b = start + 1; !full && b <= end; ++b)
      full = insertelement(t, levellinks, telement{static_cast<std::uint16_t>(f), Ttag{}, static_cast<std::uint16_t>(b)}) == 0;
    if (full) once(toomanyscripts_, "Too many scripts, languages or features (2000 max)");
  }
};

}  // namespace

int featurecommand(const Ttokens &tokens, Tvaluerecord &value) {
  value = {0, 0, 0, 0};
  const std::size_t n = tokens.count;
  if (n == 0) return cmdnone;
  auto is = [&tokens](std::size_t i, const char *keyword) { return sameword(tokens.word(i), keyword); };
  const std::string_view first = tokens.word(1);
  // Comments, and lines whose first word starts with "}", store nothing.
  if (!first.empty() && (first.front() == '#' || first.front() == '}')) return cmdnone;
  if (is(1, "languagesystem") || is(1, "feature") || is(1, "gdef") || classofword(first)) return cmdnone;
  if (is(1, "ignore")) return classofword(tokens.word(2)) ? cmdnone : cmdinvalid;
  if (is(1, "lookupflag")) {
    if (n == 2) {
      if (is(2, "righttoleft")) return cmdrighttoleft;
      if (is(2, "ignorebaseglyphs")) return cmdignorebaseglyphs;
      if (is(2, "ignoreligatures")) return cmdignoreligatures;
      if (is(2, "ignoremarks")) return cmdignoremarks;
    }
    return cmdinvalid;
  }
  if (is(1, "include"))
    return n == 2 && (is(2, "(kern)") || is(2, "(features.kerning)")) ? cmdkerning : cmdinvalid;
  // The kind depends on where "by" or "from" stands. "sub a by b" (4 words) is single, "sub a by b
  // c" is multiple and "sub a from b c" is alternate. "sub f i by fi", with "by" next to last, is
  // a ligature.
  if (is(1, "sub") || is(1, "substitute")) {
    if (n == 4 && is(3, "by")) return cmdsubsingle;
    if (n > 4 && is(3, "by")) return cmdsubmultiple;
    if (n >= 4 && is(3, "from")) return cmdsubalternate;
    if (n > 4 && is(n - 1, "by")) return cmdsubligature;
    return cmdinvalid;
  }
  if (is(1, "pos") || is(1, "position")) {
    std::size_t glyphs;
    if (n == 3 || n == 4) {
      // With 3 or 4 words the last word is the XAdvance alone, as in "pos A 50" or "pos A B -40".
      value[2] = featurevalue(tokens.word(n));
      glyphs = n - 2;
    } else if (n >= 6) {
      // The last four words are the values, after dropping a lone ">"; the words before them, less
      // a lone "<", are the glyphs. In "pos A < 0 0 50 0 >" (8 words) the values are words 4 to 7
      // and "<" is word 3, so there is one glyph.
      std::size_t last = n;
      if (tokens.word(last) == ">") --last;
      for (std::size_t k = 0; k < 4; ++k) value[k] = featurevalue(tokens.word(last - 3 + k));
      std::size_t before = last - 4;  // the word before the values
      if (tokens.word(before) == "<") --before;
      glyphs = before - 1;
    } else {
      return cmdinvalid;
    }
    if (glyphs == 1) return cmdpossingle;
    if (glyphs == 2) return cmdpospair;
    // Any other glyph count stores nothing and clears the values.
    value = {0, 0, 0, 0};
    return cmdnone;
  }
  return cmdinvalid;
}

std::string glyphref(std::string_view word, std::uint32_t glyphcount) {
  Tnameindex names(glyphcount);
  return glyphrefwith(word, names);
}

std::string valuetext(const Tvaluerecord &value) {
  std::string s;
  // Each value is written as its 16-bit two's complement in hex, so -50 gives "vFFCE".
  for (std::int16_t v : value) s += item('v', static_cast<std::uint16_t>(v));
  return s;
}

std::int16_t featurevalue(std::string_view word) {
  word = trimmedtext(word);
  if (!word.empty() && word.front() == '<') word.remove_prefix(1);
  if (!word.empty() && word.back() == '>') word.remove_suffix(1);
  std::int32_t v = 0;
  if (!decimal(word, v)) return 0;
  // Keeps the low 16 bits, so 70000 becomes 4464.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v)));
}

std::string compilefeaturefile(const std::string &folder, std::string_view name, std::uint32_t glyphcount) {
  Tnameindex names(glyphcount);
  return Tfilecompiler(names).run(folder, name);
}

std::int32_t compilefeatures(std::uint16_t glyphcount, const std::string &folder) {
  clearfeaturestore();
  gsublookupcount = gposlookupcount = gdefclassflag = 0;
  layoutglyphcount = glyphcount;
  // One index serves all files, so the font's names are hashed at most once per compile.
  Tnameindex names(glyphcount);
  std::int32_t witherrors = 0;
  for (std::size_t i = 1; i <= featurefilecount(); ++i) {
    std::string_view name = featurefilename(i);
    std::string text = Tfilecompiler(names).run(folder, name);
    // Files without errors add nothing to featureerrors.
    if (text.empty()) continue;
    featureerrors += std::string(name) + ":" + crlf + text + crlf;
    ++witherrors;
  }
  // The counters come from the blocks of all files together.
  gsublookupcount = static_cast<std::uint16_t>(lookups[gsubtable].blocks.size());
  gposlookupcount = static_cast<std::uint16_t>(lookups[gpostable].blocks.size());
  return witherrors;
}

void featuredescription(const std::string &folder, std::string_view name, Ttag &tag, std::string &description) {
  tag = Ttag{};
  description.clear();
  InputFile file;
  if (!readfeaturefile(folder, name, file)) {
    description = "*** " + std::string(name) + ".feax not found ***";
    return;
  }
  bool havedescription = false, havetag = false;
  for (std::string_view line : textlines(filetext(file))) {
    if (!havedescription) {
      std::string_view t = trimmedtext(line);
      // A "#" alone gives no description; the first comment line with text after the "#" does.
      if (t.size() > 1 && t.front() == '#') {
        description = std::string(trimmedtext(t.substr(1)));
        havedescription = true;
      }
    }
    if (!havetag) {
      Ttokens tokens;
      if (splitstatement(line, tokens) > 0) havetag = featuretag(tokens, tag);
    }
    // Stops at the first line that completes both, so the rest of the file is not split.
    if (havedescription && havetag) break;
  }
}

bool featurefiletext(const std::string &folder, std::string_view name, std::string &text) {
  text.clear();
  InputFile file;
  if (!readfeaturefile(folder, name, file)) return false;
  for (std::string_view line : textlines(filetext(file))) {
    text += line;
    text += "\r\n";
  }
  return true;
}

void installfeaturecompiler(std::int32_t (*compile)(std::uint16_t glyphcount)) {
  Tlayoutcompiler &c = layoutcompiler;
  c.clearfeaturefiles = clearfeaturefiles;
  c.hasfeaturefiles = [] { return featurefilecount() > 0; };
  c.resetcounters = resetcounters;
  c.compilefeatures = compile;
  // These renumber hooks read layoutglyphcount when they are called, as compilefeatures or
  // resetcounters last set it.
  c.renumberlookupglyphs = [](int table) { renumberlookupglyphs(table, layoutglyphcount); };
  c.hasgdefclasses = [] { return gdefclassflag != 0; };
  c.renumberclasses = [] { resolvegdefclasses(layoutglyphcount); };
  c.gsublookups = [] { return std::uint32_t(gsublookupcount); };
  c.gposlookups = [] { return std::uint32_t(gposlookupcount); };
}
