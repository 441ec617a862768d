#include "model/names.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

Tnametext::Tnametext(std::u16string text)
    : shared(text.empty() ? nullptr : std::make_shared<const std::u16string>(std::move(text))) {}

Tnametext::Tnametext(const char16_t *text) : Tnametext(std::u16string(text)) {}

const std::u16string &Tnametext::text() const {
  static const std::u16string none;
  return shared ? *shared : none;
}

Tnamesdata nameTable;
std::uint16_t nnames = 0;
Tkeptnames keptnames;
std::vector<Tsourcename> sourcenames;
tntable languages;
std::uint16_t nlanguages = 0;
Arr1<bool, maxlanguages> langtaken;

namespace {

struct Tlanguagedef {
  const char *name;
  const char *id;  // "$" and hex digits; "" for the Macintosh and Unicode entries
};

// The languages in the order of their numbers. The first 56 are set up directly, the others
// are added one by one and filed into the record order by their ID.
constexpr Tlanguagedef languagedefs[] = {
    {"English (US)", "$0409"}, {"Macintosh (Roman)", ""}, {"Apple Unicode", ""},
    {"English(British)", "$0809"}, {"English(Australian)", "$0C09"},
    {"English(Canadian)", "$1009"}, {"English(New Zealand)", "$1409"},
    {"English(Ireland)", "$1809"}, {"Estonia", "$0425"}, {"French(Finnish)", "$040B"},
    {"French(Standard)", "$040C"}, {"French(Belgian)", "$080C"}, {"French(Canadian)", "$0C0C"},
    {"French(Swiss)", "$100C"}, {"French(Luxembourg)", "$140C"}, {"German(Standard)", "$0407"},
    {"German(Swiss)", "$0807"}, {"German(Austrian)", "$0C07"}, {"German(Luxembourg)", "$1007"},
    {"German(Liechtenstein)", "$1407"}, {"Albania", "$041C"}, {"Basque", "$042D"},
    {"Belarusian", "$0423"}, {"Bulgarian", "$0402"}, {"Catalan", "$0403"},
    {"Croatian", "$041A"}, {"Czech", "$0405"}, {"Danish", "$0406"},
    {"Dutch(Standard)", "$0413"}, {"Dutch(Belgium)", "$0813"}, {"Greek", "$0408"},
    {"Hungarian", "$040E"}, {"Icelandic", "$040F"}, {"Italian(Standard)", "$0410"},
    {"Italian(Swiss)", "$0810"}, {"Latvian", "$0426"}, {"Lithuanian ", "$0427"},
    {"Norwegian(Bokmal)", "$0414"}, {"Norwegian(Nynorsk)", "$0814"}, {"Polish", "$0415"},
    {"Portuguese(Brazilian)", "$0416"}, {"Portuguese(Standard)", "$0816"},
    {"Romanian", "$0418"}, {"Russian", "$0419"}, {"Slovak", "$041B"}, {"Slovenian", "$0424"},
    {"Spanish(Traditional Sort)", "$040A"}, {"Spanish(Mexico)", "$080A"},
    {"Spanish(Modern Sort)", "$0C0A"}, {"Swedish", "$041D"}, {"Turkish", "$041F"},
    {"Ukrainian", "$0422"}, {"Japanese", "$0411"}, {"Korean", "$0412"},
    {"Chinese(Simplified)", "$0804"}, {"Chinese(Traditional)", "$0404"},
    // Added one by one.
    {"Afrikaans", "$0436"}, {"Alsatian", "$0484"}, {"Amharic", "$045E"}, {"Arabic", "$0401"},
    {"Armenian", "$042B"}, {"Assamese", "$044D"}, {"Azeri", "$042C"}, {"Bashkir", "$046D"},
    {"Bengali", "$0445"}, {"Breton", "$047E"}, {"Corsican", "$0483"}, {"Dari", "$048C"},
    {"Divehi", "$0465"}, {"Faroese", "$0438"}, {"Filipino", "$0464"}, {"Frisian", "$0462"},
    {"Galician", "$0456"}, {"Georgian", "$0437"}, {"Greenlandic", "$046F"},
    {"Gujarati", "$0447"}, {"Hausa", "$0468"}, {"Hebrew", "$040D"}, {"Hindi", "$0439"},
    {"Igbo", "$0470"}, {"Indonesian", "$0421"}, {"Inuktitut", "$045D"}, {"Irish", "$083C"},
    {"isiXhosa", "$0434"}, {"isiZulu", "$0435"}, {"Kannada", "$044B"}, {"Kazakh", "$043F"},
    {"Khmer", "$0453"}, {"K'iche", "$0486"}, {"Kinyarwanda", "$0487"}, {"Kiswahili", "$0441"},
    {"Konkani", "$0457"}, {"Kyrgyz", "$0440"}, {"Lao", "$0454"}, {"Luxembourgish", "$046E"},
    {"Macedonian", "$042F"}, {"Malay", "$043E"}, {"Malayalam", "$044C"}, {"Maltese", "$043A"},
    {"Maori", "$0481"}, {"Mapudungun", "$047A"}, {"Marathi", "$044E"}, {"Mohawk", "$047C"},
    {"Mongolian", "$0450"}, {"Nepali", "$0461"}, {"Occitan", "$0482"},
    {"Oriya/Odia", "$0448"}, {"Pashto", "$0463"}, {"Punjabi", "$0446"}, {"Quechua", "$046B"},
    {"Romansh", "$0417"}, {"Sami", "$043B"}, {"Sanskrit", "$044F"},
    {"Sesotho sa Leboa", "$046C"}, {"Setswana", "$0432"}, {"Sinhala", "$045B"},
    {"Swedish", "$041D"}, {"Syriac", "$045A"}, {"Tajik", "$0428"}, {"Tamil", "$0449"},
    {"Tatar", "$0444"}, {"Telugu", "$044A"}, {"Thai", "$041E"}, {"Tibetan", "$0451"},
    {"Turkmen", "$0442"}, {"Uighur", "$0480"}, {"Upper Sorbian", "$042E"}, {"Urdu", "$0420"},
    {"Uzbek", "$0443"}, {"Vietnamese", "$042A"}, {"Welsh", "$0452"}, {"Wolof", "$0488"},
    {"Yakut", "$0485"}, {"Yi", "$0478"}, {"Yoruba", "$046A"},
};
constexpr std::size_t directlanguages = 56;
static_assert(std::size(languagedefs) == maxlanguages, "the language table must hold 135 entries");

// Longest PostScript name a font may carry (psnameinvalid refuses 64 and more).
constexpr std::size_t maxpsname = 63;
// A record's byte length must fit its 16-bit field.
constexpr std::size_t maxnameunits = 32767;

std::uint16_t parseidtext(std::string_view t) {
  if (!t.empty() && t[0] == '$') t.remove_prefix(1);
  std::uint32_t v = 0;
  for (char c : t) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else break;
    v = (v * 16 + std::uint32_t(d)) & 0xFFFF;
  }
  return static_cast<std::uint16_t>(v);
}

// Files language n into langorder 1..count-1 by its ID (after the equal ones), as entry count.
void fileinorder(std::uint16_t n, std::uint16_t count) {
  std::uint16_t id = languages.langid[n];
  std::uint16_t at = count;
  for (std::uint16_t k = 1; k < count; ++k) {
    if (languages.langid[languages.langorder[k]] > id) {
      at = k;
      break;
    }
  }
  for (std::uint16_t k = count; k > at; --k) languages.langorder[k] = languages.langorder[k - 1];
  languages.langorder[at] = n;
}

std::u16string ascii16(std::string_view s) { return std::u16string(s.begin(), s.end()); }

lname &lang(std::uint16_t n) { return languages.names[n]; }

// The name IDs of the font's records buildnamerecords found no room for.
std::vector<std::uint16_t> unbuilt;
// The records buildnamerecords adds of its own (generated names, a name typed into a slot
// without a record): they stand after the font's records and give way to them at the record
// limit. addedat[i]: record i of nameTable is one of them.
std::vector<std::pair<Ttablename, Tnametext>> added;
std::vector<bool> addedat(maxnamerecords + 1, false);

// Appends a record of the font with the platform, encoding, language and name ID of key and
// the text (cut to a 16-bit byte length when it is not the font's own).
void addrecord(const Ttablename &key, const Tnametext &text, bool own) {
  if (nnames >= maxnamerecords) {
    unbuilt.push_back(key.nameID);
    return;
  }
  ++nnames;
  Ttablename &r = nameTable.records[nnames];
  zerobytes(r);
  r.platformID = key.platformID;
  r.encodingID = key.encodingID;
  r.languageID = key.languageID;
  r.nameID = key.nameID;
  addedat[nnames] = false;
  if (!own && text.size() > maxnameunits) {
    nameTable.strings[nnames] = text.text().substr(0, maxnameunits);
  } else {
    nameTable.strings[nnames] = text;
  }
  r.length = static_cast<std::uint16_t>(nameTable.strings[nnames].size());
}

// A record the save adds of its own, for buildnamerecords to append after the font's.
void addnewrecord(std::uint16_t platform, std::uint16_t encoding, std::uint16_t language,
                  std::uint16_t nameid, const std::u16string &text) {
  Ttablename key;
  zerobytes(key);
  key.platformID = platform;
  key.encodingID = encoding;
  key.languageID = language;
  key.nameID = nameid;
  added.emplace_back(key, text.size() > maxnameunits ? text.substr(0, maxnameunits) : text);
}

// Appends the added records while the table has room (and, with a storage, while the texts stay
// within its reach); returns the name IDs of the others.
std::vector<std::uint16_t> appendadded(Tnamestorage *storage) {
  std::vector<std::uint16_t> left;
  for (const auto &[key, text] : added) {
    if (nnames >= namerecordroom()) {
      left.push_back(key.nameID);
      continue;
    }
    if (storage) {
      const Tnamestorage::Tplace p = storage->place(key, text);
      if (storage->size() > namestoragereach) {
        storage->undo(p);
        left.push_back(key.nameID);
        continue;
      }
    }
    ++nnames;
    copybytes(nameTable.records[nnames], key);
    nameTable.records[nnames].length = static_cast<std::uint16_t>(text.size());
    nameTable.strings[nnames] = text;
    addedat[nnames] = true;
  }
  return left;
}

// The text a language writes for a name ID: the default language's where it is linked.
const std::u16string &writtentext(std::uint16_t n, std::uint16_t id) {
  const lname &l = languages.names[n];
  return l.present[id] ? languages.names[langdefault].name[id] : l.name[id];
}

// Records 1..nnames in the order of platform, encoding, language and name ID (the order the
// name table requires); records of one key keep their order.
void sortnamerecords() {
  std::vector<std::uint16_t> order(nnames);
  std::iota(order.begin(), order.end(), std::uint16_t(1));
  auto key = [](std::uint16_t i) {
    const Ttablename &r = nameTable.records[i];
    return std::uint64_t(r.platformID.get()) << 48 | std::uint64_t(r.encodingID.get()) << 32 |
           std::uint64_t(r.languageID.get()) << 16 | r.nameID.get();
  };
  std::stable_sort(order.begin(), order.end(), [&](std::uint16_t a, std::uint16_t b) { return key(a) < key(b); });
  std::vector<Ttablename> records(nnames);
  std::vector<Tnametext> strings(nnames);
  std::vector<bool> wasadded(nnames);
  for (std::size_t k = 0; k < order.size(); ++k) {
    copybytes(records[k], nameTable.records[order[k]]);
    strings[k] = std::move(nameTable.strings[order[k]]);
    wasadded[k] = addedat[order[k]];
  }
  for (std::size_t k = 0; k < order.size(); ++k) {
    copybytes(nameTable.records[std::uint32_t(k + 1)], records[k]);
    nameTable.strings[std::uint32_t(k + 1)] = std::move(strings[k]);
    addedat[k + 1] = wasadded[k];
  }
  nameTable.header.count = nnames;
  nameTable.header.stringOffset = static_cast<std::uint16_t>(6 + 12 * nnames);
}

// Removes the records buildnamerecords added of its own from nameTable (added keeps them).
void dropadded() {
  std::uint16_t kept = 0;
  for (std::uint32_t i = 1; i <= nnames; ++i) {
    if (addedat[i]) continue;
    ++kept;
    if (kept != i) {
      copybytes(nameTable.records[kept], nameTable.records[i]);
      nameTable.strings[kept] = std::move(nameTable.strings[i]);
    }
    addedat[kept] = false;
  }
  for (std::uint32_t i = kept + 1u; i <= nnames; ++i) {
    nameTable.strings[i].clear();
    addedat[i] = false;
  }
  nnames = kept;
}

// "Version " and the revision as a number with three decimals: the high word plus the low word
// in thousandths, rounded to the nearest with halves to even.
std::u16string versiontext(std::uint32_t revision) {
  std::uint64_t num = std::uint64_t(loword(revision)) * 1000;
  std::uint64_t q = num / 65536, r = num % 65536;
  if (2 * r > 65536 || (2 * r == 65536 && (q & 1))) ++q;
  std::uint64_t thousandths = std::uint64_t(hiword(revision)) * 1000 + q;
  std::string frac = std::to_string(thousandths % 1000);
  while (frac.size() < 3) frac.insert(frac.begin(), '0');
  return ascii16("Version " + std::to_string(thousandths / 1000) + "." + frac);
}

}  // namespace

std::u16string psnamefrom(std::u16string_view family, std::u16string_view style) {
  std::u16string ps = cleanpsname(family) + u"-" + cleanpsname(style);
  if (ps.size() > maxpsname) ps.resize(maxpsname);
  return ps;
}

std::u16string uniqueidfrom(std::u16string_view family, std::u16string_view style) {
  std::u16string s(family);
  s += u"-";
  s += style;
  s += u"-";
  s += ascii16(namedatetext());
  return s;
}

void initlanguages() {
  nlanguages = 0;
  for (std::size_t i = 0; i < directlanguages; ++i) {
    std::uint16_t n = static_cast<std::uint16_t>(i + 1);
    languages.langname[n] = languagedefs[i].name;
    languages.langid[n] = parseidtext(languagedefs[i].id);
    nlanguages = n;
  }
  // Apple Unicode, Macintosh, then the Windows languages by ascending ID.
  languages.langorder[1] = langunicode;
  languages.langorder[2] = langmacintosh;
  std::uint16_t count = 2;
  for (std::uint16_t n = 1; n <= directlanguages; ++n) {
    if (n == langmacintosh || n == langunicode) continue;
    fileinorder(n, ++count);
  }
  for (std::size_t i = directlanguages; i < std::size(languagedefs); ++i)
    addlanguage(languagedefs[i].name, languagedefs[i].id);
}

void addlanguage(std::string_view name, std::string_view idtext) {
  if (nlanguages >= maxlanguages) return;
  std::uint16_t n = ++nlanguages;
  languages.langname[n] = std::string(name);
  languages.langid[n] = parseidtext(idtext);
  fileinorder(n, n);
}

void clearfontnames() {
  for (std::uint16_t n = 1; n <= maxlanguages; ++n) {
    for (std::uint32_t id = 0; id < languagenameids; ++id) {
      lang(n).name[id].clear();
      lang(n).present[id] = false;
    }
    languages.used[n] = false;
    langtaken[n] = false;
  }
}

std::uint16_t languageslot(std::uint16_t langid) {
  for (std::uint16_t n = 1; n <= nlanguages; ++n) {
    if (n != langmacintosh && languages.langid[n] == langid) {
      langtaken[n] = true;
      return n;
    }
  }
  std::uint16_t primary = static_cast<std::uint16_t>(0x0400 | (langid & 0x03FF));
  for (std::uint16_t n = 1; n <= nlanguages; ++n)
    if (n != langmacintosh && languages.langid[n] == primary && !langtaken[n]) return n;
  return 0;
}

void decodenamerecords() {
  clearfontnames();
  std::fill(addedat.begin(), addedat.end(), false);
  sourcenames.clear();
  // Of several records of one slot, the slot shows one of the encoding a save writes (Unicode
  // 3, Windows 1), else a Windows symbol record, else the last one read: an edit of the slot
  // then reaches the record most programs read.
  auto rank = [](const Ttablename &r) {
    if (r.platformID == 0) return r.encodingID == 3 ? 2 : 0;
    if (r.platformID == 3) return r.encodingID == 1 ? 2 : r.encodingID == 0 ? 1 : 0;
    return 2;
  };
  std::vector<std::array<int, languagenameids>> shown(maxlanguages + 1);
  for (auto &slot : shown) slot.fill(-1);
  std::uint16_t count = nnames > maxnamerecords ? maxnamerecords : nnames;
  for (std::uint16_t i = 1; i <= count; ++i) {
    const Ttablename &r = nameTable.records[i];
    std::uint16_t n = 0;
    if (r.platformID == 1 && r.encodingID == 0) n = langmacintosh;
    else if (r.platformID == 0) n = langunicode;
    else if (r.platformID == 3) n = languageslot(r.languageID);
    if (r.nameID >= languagenameids) n = 0;
    if (n && rank(r) >= shown[n][r.nameID]) {
      shown[n][r.nameID] = rank(r);
      lang(n).name[r.nameID] = nameTable.strings[i];
    }
    if (n) languages.used[n] = true;
    sourcenames.emplace_back();
    copybytes(sourcenames.back().record, r);
    sourcenames.back().text = nameTable.strings[i];
    sourcenames.back().language = n;
  }
  // The default family and full name come from the Macintosh (else the Unicode) names where
  // the font has neither in Windows English; its other names stay as the font has them.
  auto defaultempty = [] { return lang(1).name[1].empty() && lang(1).name[4].empty(); };
  for (std::uint16_t n : {langmacintosh, langunicode}) {
    if (!defaultempty() || !languages.used[n]) continue;
    for (int id : {1, 4}) lang(langdefault).name[id] = lang(n).name[id];
  }
  for (std::uint16_t n = 2; n <= nlanguages; ++n) {
    if (!languages.used[n]) continue;
    for (int id : {0, 1, 2, 4}) {
      if (lang(n).name[id] == lang(langdefault).name[id]) {
        lang(n).name[id].clear();
        lang(n).present[id] = true;
      }
    }
  }
  languages.used[langdefault] = true;
  // A slot mostly shows one of its records: its text is then shared, not copied.
  for (Tsourcename &s : sourcenames) {
    if (!s.language) continue;
    const std::u16string &shown = writtentext(s.language, s.record.nameID);
    s.slottext = s.text == shown ? s.text : Tnametext(shown);
  }
}

void buildnamerecords() {
  nnames = 0;
  lname &def = lang(langdefault);
  lname &mac = lang(langmacintosh);
  // A generated name fills a name ID only where the font has no name of it: a name the font's
  // Macintosh or Unicode records hold stays the font's own.
  auto unnamed = [&](int id) {
    return def.name[id].empty() && writtentext(langmacintosh, id).empty() &&
           lang(langunicode).name[id].empty();
  };
  if (unnamed(2)) def.name[2] = u"Regular";
  const std::u16string style = def.name[2].empty() ? mac.name[2] : def.name[2];
  if (unnamed(6) || (!def.name[6].empty() && psnameinvalid())) {
    def.name[6] = psnamefrom(def.name[1], style);
    mac.name[6] = def.name[6];
  }
  if (mac.name[6].empty() && !mac.present[6]) mac.name[6] = def.name[6];
  if (unnamed(3)) def.name[3] = uniqueidfrom(def.name[1], style);
  if (mac.name[3].empty() && !mac.present[3]) mac.name[3] = def.name[3];
  if (fontInfo.versioninname) {
    def.name[5] = versiontext(fontInfo.fontRevision);
    mac.name[5].clear();
    mac.present[5] = true;
  }
  languages.used[langdefault] = true;
  languages.used[langmacintosh] = true;
  unbuilt.clear();
  added.clear();
  // The source records of each slot, in the order read.
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::size_t>> slots;
  for (std::size_t i = 0; i < sourcenames.size(); ++i)
    if (sourcenames[i].language)
      slots[{sourcenames[i].language, sourcenames[i].record.nameID.get()}].push_back(i);
  // Two languages of the table share a Windows ID; only the first one's records are written,
  // as a name table may not hold the same record twice.
  std::set<std::uint16_t> windowsids;
  for (std::uint16_t k = 1; k <= nlanguages; ++k) {
    std::uint16_t n = languages.langorder[k];
    if (n < 1 || n > nlanguages || !languages.used[n]) continue;
    std::uint16_t platform = 3, encoding = fontInfo.symbolfont ? 0 : 1;
    if (n == langmacintosh) {
      platform = 1;
      encoding = 0;
    } else if (n == langunicode) {
      platform = 0;
      encoding = 3;
    } else if (!windowsids.insert(languages.langid[n]).second) {
      continue;
    }
    for (std::uint16_t id = 0; id < languagenameids; ++id) {
      const std::u16string &text = writtentext(n, id);
      auto at = slots.find({n, id});
      if (at != slots.end()) {
        // An edit reaches the records that held the slot's text, and the record a save writes
        // of its own (it must not stand twice); the others keep theirs.
        const Tnametext &was = sourcenames[at->second.front()].slottext;
        const bool changed = text != was.text();
        auto isown = [&](const Ttablename &r) {
          return r.platformID == platform && r.encodingID == encoding &&
                 r.languageID == languages.langid[n];
        };
        // A Windows slot without a record of the encoding a save writes (1, or 0 for a symbol
        // font) has its record of the other one written in it, as the font is saved now.
        bool hasown = platform != 3;
        for (std::size_t i : at->second) hasown |= isown(sourcenames[i].record);
        bool carried = false;
        for (std::size_t i : at->second) {
          const Tsourcename &s = sourcenames[i];
          Ttablename key;
          copybytes(key, s.record);
          if (!hasown && (key.encodingID == 0 || key.encodingID == 1)) key.encodingID = encoding;
          if (changed && (s.text.text() == was.text() || isown(key))) {
            carried = true;
            if (!text.empty()) addrecord(key, text, false);
          } else {
            addrecord(key, s.text, true);
          }
        }
        if (!changed || carried) continue;
      }
      if (text.empty()) continue;
      addnewrecord(platform, encoding, languages.langid[n], id, text);
    }
  }
  for (const Tsourcename &s : sourcenames)
    if (!s.language) addrecord(s.record, s.text, true);
  appendadded(nullptr);
  zerobytes(nameTable.header);
  nameTable.header.format = nameTable.langtags.empty() ? 0 : 1;
  sortnamerecords();
}

std::u16string fontpsname() {
  const std::u16string &own = lang(langdefault).name[6];
  return own.empty() ? lang(langmacintosh).name[6] : own;
}

void clearkeptnames() {
  for (std::uint32_t i = 1; i <= keptnames.count; ++i) keptnames.strings[i].clear();
  nameTable.langtags.clear();
  keptnames.count = 0;
  keptnames.beyond.clear();
  sourcenames.clear();
}

bool namerecordheld(const Ttablename &record) {
  if (record.nameID >= languagenameids) return false;
  switch (record.platformID.get()) {
    case 0:
      return true;
    case 1:
      return record.encodingID == 0 && record.languageID == 0;
    case 3:
      if (record.encodingID != 0 && record.encodingID != 1 && record.encodingID != 10) return false;
      // Only a language of its own: another language's entry would write it back under the
      // other language's ID.
      for (std::uint16_t n = 1; n <= nlanguages; ++n)
        if (n != langmacintosh && n != langunicode && languages.langid[n] == record.languageID)
          return true;
      return false;
    default:
      return false;
  }
}

std::uint32_t namebytesperunit(const Ttablename &record) {
  return namerecordheld(record) && record.platformID != 1 ? 2 : 1;
}

std::string namebytes(const Ttablename &record, std::u16string_view text) {
  const bool wide = namebytesperunit(record) == 2;
  std::string out;
  out.reserve(text.size() * (wide ? 2 : 1));
  // One byte a unit writes the unit's low byte: the reader kept the bytes of a Macintosh string,
  // and of every record the languages do not hold, as units.
  for (char16_t u : text) {
    if (wide) out.push_back(char(u >> 8));
    out.push_back(char(u & 0xFF));
  }
  return out;
}

Tnamestorage::Tplace Tnamestorage::place(const Ttablename &record, const Tnametext &text) {
  const std::uint32_t width = namebytesperunit(record);
  const std::uint64_t length = std::uint64_t(width) * text.size();
  if (length == 0) return {0, 0, false};
  const auto key = std::make_pair(text.identity(), width);
  if (auto at = byidentity.find(key); at != byidentity.end()) return {at->second, length, false};
  auto [at, isnew] = bycontent.emplace(namebytes(record, text.text()), stored.size());
  if (isnew) stored += at->first;
  if (byidentity.emplace(key, at->second).second) alive.push_back(text);
  return {at->second, length, isnew};
}

void Tnamestorage::undo(const Tplace &p) {
  if (!p.added) return;
  bycontent.erase(stored.substr(p.offset));
  for (auto at = byidentity.begin(); at != byidentity.end();)
    at = at->second == p.offset ? byidentity.erase(at) : std::next(at);
  stored.resize(p.offset);
}

std::uint32_t namerecordroom() {
  if (nameTable.langtags.empty()) return maxnamerecords;
  // Header, records, the tag count and a 4-byte record per tag.
  const std::uint64_t tagbytes = 2 + 4 * std::uint64_t(nameTable.langtags.size());
  return tagbytes + 6 > 0xFFFF ? 0 : std::uint32_t((0xFFFF - 6 - tagbytes) / 12);
}

Tnamesleft addkeptnamerecords(bool layoutnames) {
  Tnamesleft left;
  left.font = unbuilt;
  left.font.insert(left.font.end(), keptnames.beyond.begin(), keptnames.beyond.end());
  // The records the save adds of its own come last: at the limits they give way to the font's.
  dropadded();
  // Language tags leave less room for records; a table whose records and tags overran its own
  // string offset gives up its last records.
  while (nnames > namerecordroom()) {
    left.font.push_back(nameTable.records[nnames].nameID);
    nameTable.strings[nnames].clear();
    --nnames;
  }
  // Each distinct text is stored once; while the texts stored stay within the storage's reach
  // every record's offset fits, in whatever order the records end up.
  Tnamestorage storage;
  Ttablename tagkey;
  zerobytes(tagkey);
  tagkey.platformID = 0;
  for (const std::u16string &tag : nameTable.langtags) storage.place(tagkey, tag);
  for (std::uint32_t i = 1; i <= nnames; ++i)
    storage.place(nameTable.records[i], nameTable.strings[i]);
  // The font's records may not fit where the languages hold more than a table can; the writer
  // then names them.
  for (std::uint32_t i = 1; i <= keptnames.count; ++i) {
    const Ttablename &r = keptnames.records[i];
    if (!layoutnames && r.nameID >= firstkeptnameid) {
      ++left.layout;
      continue;
    }
    if (nnames >= namerecordroom()) {
      left.font.push_back(r.nameID);
      continue;
    }
    const Tnamestorage::Tplace p = storage.place(r, keptnames.strings[i]);
    if (storage.size() > namestoragereach) {
      storage.undo(p);
      left.font.push_back(r.nameID);
      continue;
    }
    ++nnames;
    copybytes(nameTable.records[nnames], r);
    nameTable.strings[nnames] = keptnames.strings[i];
    addedat[nnames] = false;
  }
  left.added = appendadded(&storage);
  sortnamerecords();
  return left;
}

void setfontnames(std::u16string_view family, std::u16string_view style, std::u16string_view full,
                  bool all) {
  lname &def = lang(langdefault);
  def.name[1] = family;
  def.name[2] = style;
  def.name[4] = full;
  def.name[6] = psnamefrom(family, style);
  def.name[3] = uniqueidfrom(family, style);
  for (int id : {16, 17, 18, 20, 21, 22}) def.name[id].clear();
  for (std::uint16_t n = 2; n <= nlanguages; ++n) {
    bool platformlang = n == langmacintosh || n == langunicode;
    if (!languages.used[n] && !platformlang) continue;
    if (all || platformlang) {
      lname &l = lang(n);
      for (int id : {1, 2, 4}) {
        l.name[id].clear();
        l.present[id] = true;
      }
      for (int id : {16, 17, 18, 20, 21, 22}) {
        l.name[id].clear();
        l.present[id] = false;
      }
      for (int id : {3, 6}) {
        l.present[id] = false;
        if (n == langmacintosh) l.name[id] = def.name[id];
        else l.name[id].clear();
      }
    } else {
      languages.used[n] = false;
    }
  }
}

std::u16string cleanpsname(std::u16string_view text) {
  std::u16string out;
  std::size_t n = text.size() < 44 ? text.size() : 44;
  for (std::size_t i = 0; i < n; ++i) {
    char16_t c = text[i];
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) out += c;
  }
  return out;
}

bool psnameinvalid() {
  const std::u16string &ps = lang(langdefault).name[6];
  if (ps.empty() || ps.size() >= 64) return true;
  for (char16_t c : ps) {
    if (c < 33 || c > 126) return true;
    if (std::u16string_view(u"%()/<>[]{}").find(c) != std::u16string_view::npos) return true;
  }
  return false;
}

std::string namedatetext() {
  Tdatetime dt;
  getdatetime(dt);
  return std::to_string(dt.year) + ":" + std::to_string(dt.month) + ":" + std::to_string(dt.day);
}

std::u16string utf16fromutf8(std::string_view s) {
  std::u16string out;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp;
    std::size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { out += u'\uFFFD'; ++i; continue; }
    bool ok = i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (d & 0x3F);
    }
    static const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return out;
}

std::string utf8fromutf16(std::u16string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

void resetnamesstate() {
  zerobytes(nameTable.header);
  for (std::uint32_t i = 1; i <= maxnamerecords; ++i) {
    zerobytes(nameTable.records[i]);
    nameTable.strings[i].clear();
  }
  nnames = 0;
  clearkeptnames();
  added.clear();
  std::fill(addedat.begin(), addedat.end(), false);
  for (std::uint16_t n = 1; n <= maxlanguages; ++n) {
    languages.langname[n].clear();
    languages.langid[n] = 0;
    languages.langorder[n] = 0;
  }
  initlanguages();
  clearfontnames();
}
