// Name records and languages: decoding, building, the language table and the naming rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "model/bytes.h"
#include "model/names.h"
#include "model/tables.h"
#include "testsupport.h"

namespace {

// One name record as these tests compare them: platform, encoding, language, name ID and UTF-16
// text.
struct Rec {
  std::uint16_t platform, encoding, language, nameid;
  std::u16string text;
  bool operator==(const Rec &) const = default;
};

// Prints a record for failure messages, with the language in hex and the text as UTF-8.
std::ostream &operator<<(std::ostream &o, const Rec &r) {
  return o << "(" << r.platform << "," << r.encoding << ",0x" << std::hex << r.language << std::dec
           << "," << r.nameid << ",\"" << utf8fromutf16(r.text) << "\")";
}

// Replaces the name table with these records at indices 1 to n; each record is zeroed first and
// given a byte length of two per UTF-16 unit.
void setrecords(const std::vector<Rec> &recs) {
  nnames = 0;
  for (const Rec &r : recs) {
    ++nnames;
    Ttablename &t = nameTable.records[nnames];
    zerobytes(t);
    t.platformID = r.platform;
    t.encodingID = r.encoding;
    t.languageID = r.language;
    t.nameID = r.nameid;
    t.length = static_cast<std::uint16_t>(r.text.size() * 2);
    nameTable.strings[nnames] = r.text;
  }
}

// Reads the records back from index 1 to nnames.
std::vector<Rec> records() {
  std::vector<Rec> out;
  for (std::uint16_t i = 1; i <= nnames; ++i) {
    const Ttablename &t = nameTable.records[i];
    out.push_back({t.platformID, t.encodingID, t.languageID, t.nameID, nameTable.strings[i]});
  }
  return out;
}

// Returns the index of the which-th language whose table name is exactly name, or 0; names match
// as stored, trailing blanks included.
std::uint16_t languagenamed(const std::string &name, int which = 1) {
  for (std::uint16_t n = 1; n <= nlanguages; ++n)
    if (languages.langname[n] == name && --which == 0) return n;
  return 0;
}

class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    // A fixed clock makes the dates in built unique IDs predictable.
    Tdatetime fixed{2024, 3, 0, 7, 12, 0, 0, 0};
    setclockfortests(&fixed);
  }
  void TearDown() override {
    setclockfortests(nullptr);
    resetallstate();
  }
  // Entry n of the language table, whose name and present arrays are indexed by name ID.
  lname &lang(std::uint16_t n) { return languages.names[n]; }
};

TEST_F(Names, LanguageTableAndRecordOrder) {
  // Entry 1 is the default, US English; entry 2 is Macintosh, and entry 3, also ID 0, is the
  // Unicode platform that comes first in langorder.
  ASSERT_EQ(nlanguages, 135);
  EXPECT_EQ(languages.langname[1], "English (US)");
  EXPECT_EQ(languages.langid[1], 0x0409);
  EXPECT_EQ(languages.langname[2], "Macintosh (Roman)");
  EXPECT_EQ(languages.langid[2], 0);
  EXPECT_EQ(languages.langid[3], 0);
  EXPECT_EQ(languages.langname[56], "Chinese(Traditional)");
  EXPECT_EQ(languages.langname[57], "Afrikaans");
  EXPECT_EQ(languages.langname[135], "Yoruba");
  EXPECT_EQ(languages.langid[135], 0x046A);
  // The table name carries a trailing blank, and the lookup needs it.
  EXPECT_EQ(languagenamed("Lithuanian "), 37);
  // Unicode, Macintosh, then the Windows languages by ascending ID; every language once.
  EXPECT_EQ(languages.langorder[1], 3);
  EXPECT_EQ(languages.langorder[2], 2);
  // Each index from 1 to 135 must appear exactly once in langorder.
  std::vector<bool> seen(136, false);
  for (std::uint16_t k = 1; k <= 135; ++k) {
    std::uint16_t n = languages.langorder[k];
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 135);
    EXPECT_FALSE(seen[n]);
    seen[n] = true;
    // From the fourth place on, Windows IDs never decrease.
    if (k > 3) {
      EXPECT_LE(languages.langid[languages.langorder[k - 1]], languages.langid[n]) << k;
    }
  }
  // The two Swedish entries: the earlier one first.
  std::uint16_t sw1 = languagenamed("Swedish", 1), sw2 = languagenamed("Swedish", 2);
  ASSERT_TRUE(sw1 && sw2);
  int at1 = 0, at2 = 0;
  for (int k = 1; k <= 135; ++k) {
    if (languages.langorder[k] == sw1) at1 = k;
    if (languages.langorder[k] == sw2) at2 = k;
  }
  // The two Swedish entries share ID 0x041D, so entries with equal IDs stay in table order.
  EXPECT_EQ(at2, at1 + 1);
}

TEST_F(Names, LanguageSlots) {
  // languageslot marks each slot it returns in langtaken, so the cases run in order and later ones
  // see earlier ones taken: an exact ID match is returned even when taken, a fallback to the
  // primary language only while that entry is free.
  std::uint16_t modern = languagenamed("Spanish(Modern Sort)");
  std::uint16_t traditional = languagenamed("Spanish(Traditional Sort)");
  struct Case {
    std::uint16_t id, expected;
  } cases[] = {
      {0x0409, 1},
      {0x0C0A, modern},
      {0x1C0A, traditional},              // not in the table: its primary language, not yet taken
      {0x040A, traditional},              // exact: taken now
      {0x1C0A, 0},                        // the primary language is taken
      {0x041D, languagenamed("Swedish")}, // always the first Swedish
      {0x7C00, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(languageslot(c.id), c.expected) << std::hex << c.id;
  // Both slots returned above stay marked.
  EXPECT_TRUE(langtaken[traditional]);
  EXPECT_TRUE(langtaken[modern]);
}

TEST_F(Names, DecodeSpreadsRecordsAndLinksEqualNames) {
  std::uint16_t german = languagenamed("German(Standard)");
  std::uint16_t traditional = languagenamed("Spanish(Traditional Sort)");
  // ID 0x1C0A is not in the table, so its record falls back to the primary Spanish entry.
  setrecords({
      {3, 1, 0x0409, 1, u"My Font"},
      {3, 1, 0x0409, 2, u"Bold"},
      {3, 1, 0x0409, 4, u"My Font Bold"},
      {3, 1, 0x0407, 1, u"My Font"},      // the same as English: a link
      {3, 1, 0x0407, 2, u"Fett"},
      {3, 1, 0x1C0A, 2, u"Negrita"},      // lands in the primary Spanish entry
      {3, 1, 0x0409, 23, u"beyond"},      // name IDs above 22 are not held
      {1, 0, 0, 1, u"Mac Family"},
      {0, 3, 0, 1, u"Uni Family"},
      {2, 0, 0, 1, u"ISO"},               // other platforms are ignored
  });
  decodenamerecords();
  EXPECT_EQ(lang(1).name[1], u"My Font");
  EXPECT_TRUE(languages.used[1]);
  EXPECT_TRUE(languages.used[german]);
  // German's family name equals the English one, so it is held as an empty name with present set,
  // a link to the default.
  EXPECT_EQ(lang(german).name[1], u"");
  EXPECT_TRUE(lang(german).present[1]);
  EXPECT_EQ(lang(german).name[2], u"Fett");
  // present stays false for a German name of its own.
  EXPECT_FALSE(lang(german).present[2]);
  EXPECT_EQ(lang(traditional).name[2], u"Negrita");
  EXPECT_EQ(lang(2).name[1], u"Mac Family");
  EXPECT_EQ(lang(3).name[1], u"Uni Family");
  // Name 0 is empty in both languages, which counts as equal, so it is linked too.
  EXPECT_TRUE(lang(german).present[0]);  // both empty: equal, so linked
}

TEST_F(Names, MacintoshOrUnicodeNamesBecomeTheDefault) {
  // With no Windows records, the Macintosh names fill the default language and the Macintosh entry
  // links to them.
  setrecords({{1, 0, 0, 1, u"Mac"}, {1, 0, 0, 4, u"Mac Full"}, {0, 3, 0, 1, u"Uni"}});
  decodenamerecords();
  EXPECT_EQ(lang(1).name[1], u"Mac");
  EXPECT_EQ(lang(1).name[4], u"Mac Full");
  EXPECT_TRUE(lang(2).present[1]);
  EXPECT_EQ(lang(2).name[1], u"");

  // Only the family and the full name: the other names stay the Unicode platform's own.
  setrecords({{0, 3, 0, 1, u"Uni"}, {0, 3, 0, 2, u"Italic"}, {0, 3, 0, 4, u"Uni Italic"}});
  decodenamerecords();
  EXPECT_EQ(lang(1).name[1], u"Uni");
  EXPECT_EQ(lang(1).name[4], u"Uni Italic");
  // The style stays only in the Unicode entry 3.
  EXPECT_EQ(lang(1).name[2], u"");
  EXPECT_EQ(lang(3).name[2], u"Italic");
}

TEST_F(Names, RoundTripOverAllThreePlatforms) {
  std::uint16_t german = languagenamed("German(Standard)");
  // The records are given in the order the build writes them: platform, encoding, language, name
  // ID.
  std::vector<Rec> in = {
      {0, 3, 0, 1, u"Uni Family"},
      {1, 0, 0, 1, u"My Font"},
      {1, 0, 0, 3, u"uid"},
      {1, 0, 0, 6, u"MyFont-Bold"},
      {3, 1, 0x0407, 2, u"Fett"},
      {3, 1, 0x0409, 0, u"(c) 2024"},
      {3, 1, 0x0409, 1, u"My Font"},
      {3, 1, 0x0409, 2, u"Bold"},
      {3, 1, 0x0409, 3, u"uid"},
      {3, 1, 0x0409, 4, u"My Font Bold"},
      {3, 1, 0x0409, 6, u"MyFont-Bold"},
  };
  setrecords(in);
  decodenamerecords();
  EXPECT_TRUE(languages.used[german]);
  buildnamerecords();
  // The Macintosh and German family names equal the default one: written from it.
  std::vector<Rec> expected = {
      {0, 3, 0, 1, u"Uni Family"},
      {1, 0, 0, 1, u"My Font"},
      {1, 0, 0, 3, u"uid"},
      {1, 0, 0, 6, u"MyFont-Bold"},
      {3, 1, 0x0407, 2, u"Fett"},
      {3, 1, 0x0409, 0, u"(c) 2024"},
      {3, 1, 0x0409, 1, u"My Font"},
      {3, 1, 0x0409, 2, u"Bold"},
      {3, 1, 0x0409, 3, u"uid"},
      {3, 1, 0x0409, 4, u"My Font Bold"},
      {3, 1, 0x0409, 6, u"MyFont-Bold"},
  };
  EXPECT_EQ(records(), expected);
  EXPECT_EQ(nameTable.header.count, expected.size());
  // The header takes 6 bytes and each record 12, so the strings start at 6 + 12 * count.
  EXPECT_EQ(nameTable.header.stringOffset, 6 + 12 * expected.size());
  EXPECT_EQ(nameTable.header.format, 0);
  EXPECT_EQ(nameTable.records[1].length, 10);  // UTF-16 units; the writer makes bytes of it
  // Decoding what was built gives the same names again.
  decodenamerecords();
  // A second decode and build of the built table gives the same records.
  buildnamerecords();
  EXPECT_EQ(records(), expected);
}

TEST_F(Names, BuildRulesForPostScriptNameUniqueIdAndVersion) {
  // With only the family set, the build fills the style and the names derived from it.
  lang(1).name[1] = u"My Font";
  buildnamerecords();
  EXPECT_EQ(lang(1).name[2], u"Regular");
  // The PostScript name is the family without blanks, '-', then the style; the unique ID is
  // family-style- followed by the clock's year:month:day; name 5 stays empty until versioninname
  // is set.
  EXPECT_EQ(lang(1).name[6], u"MyFont-Regular");
  EXPECT_EQ(lang(2).name[6], u"MyFont-Regular");
  EXPECT_EQ(lang(1).name[3], u"My Font-Regular-2024:3:7");
  EXPECT_EQ(lang(2).name[3], u"My Font-Regular-2024:3:7");
  EXPECT_EQ(lang(1).name[5], u"");

  // fontRevision is 16.16 fixed point, and the fraction in thousandths is rounded half to even:
  // 0x8000 is 0.5, giving 500; 0x1000 is 62.5 thousandths, giving 62; 0x3000 is 187.5, giving 188.
  struct Version {
    std::uint32_t revision;
    const char16_t *text;
  } versions[] = {
      {0x00018000, u"Version 1.500"}, {0x00011000, u"Version 1.062"},  // 62.5: half to even
      {0x00013000, u"Version 1.188"}, {0x00020000, u"Version 2.000"},  // 187.5
      {0x0001FFFF, u"Version 2.000"}, {0x0000000A, u"Version 0.000"},
  };
  // 0x1FFFF is 999.98 thousandths, which rounds up and carries into the integer part to give
  // 2.000; 0xA is 0.15 thousandths, giving 0.000.
  fontInfo.versioninname = 1;
  for (const Version &v : versions) {
    fontInfo.fontRevision = v.revision;
    buildnamerecords();
    EXPECT_EQ(lang(1).name[5], v.text) << std::hex << v.revision;
    // The Macintosh version name links to the default one.
    EXPECT_TRUE(lang(2).present[5]);
  }
}

TEST_F(Names, PostScriptNameValidity) {
  struct Case {
    const char16_t *name;
    bool invalid;
  } cases[] = {
      {u"", true},        {u"Good-Name_1", false}, {u"Has Space", true}, {u"a(b", true},
      {u"a%b", true},     {u"a/b", true},          {u"a{b", true},       {u"caf\u00e9", true},
  };
  // Empty names, blanks, the characters ( % / { and non-ASCII letters make a name invalid;
  // letters, digits, '-' and '_' pass.
  for (const Case &c : cases) {
    lang(1).name[6] = c.name;
    EXPECT_EQ(psnameinvalid(), c.invalid) << utf8fromutf16(c.name);
  }
  lang(1).name[6] = std::u16string(63, u'A');
  // 63 characters is the longest valid name.
  EXPECT_FALSE(psnameinvalid());
  lang(1).name[6] = std::u16string(64, u'A');
  EXPECT_TRUE(psnameinvalid());

  // cleanpsname drops blanks, '-' and '!' and cuts the result to 44 characters.
  EXPECT_EQ(cleanpsname(u"My Font-Bold 2!"), u"MyFontBold2");
  EXPECT_EQ(cleanpsname(std::u16string(50, u'x')), std::u16string(44, u'x'));
  // Long family and style: the built name is cut to 63 characters, so it is valid.
  lang(1).name[1] = std::u16string(60, u'F');
  lang(1).name[2] = std::u16string(60, u'S');
  lang(1).name[6].clear();
  buildnamerecords();
  // 60 characters, '-' and 60 more would be 121 characters; the build cuts the name to 63.
  EXPECT_EQ(lang(1).name[6].size(), 63u);
  EXPECT_FALSE(psnameinvalid());
}

TEST_F(Names, EveryLanguageIsBuiltBeyond255Records) {
  // Every language gets names 0, 1, 2, 3, 5 and 7, each being 'x' followed by the letter 'a' + ID.
  for (std::uint16_t n = 1; n <= nlanguages; ++n) {
    languages.used[n] = true;
    for (int id : {0, 1, 2, 3, 5, 7}) lang(n).name[id] = u"x" + std::u16string(1, char16_t(u'a' + id));
  }
  lang(1).name[8] = std::u16string(40000, u'L');  // longer than a record's 16-bit byte length
  buildnamerecords();
  // 135 languages of which two Swedish entries share one ID: 134 sets of 6 names, the default's
  // ID 8, the PostScript names of the default and the Macintosh language.
  EXPECT_EQ(nnames, 134 * 6 + 3);
  bool found = false, yoruba = false;
  for (std::uint16_t i = 1; i <= nnames; ++i) {
    const Ttablename &r = nameTable.records[i];
    if (r.nameID == 8 && r.languageID == 0x0409) {
      found = true;
      // 32767 units are 65534 bytes, the most whole UTF-16 units a 16-bit byte length holds.
      EXPECT_EQ(r.length, 32767);
      EXPECT_EQ(nameTable.strings[i].size(), 32767u);
    }
    // The last table language, Yoruba (0x046A), is written too, with name 7 as "xh".
    yoruba |= r.languageID == 0x046A && r.nameID == 7 && nameTable.strings[i] == u"xh";
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(yoruba);
  EXPECT_EQ(nameTable.header.count, nnames);
  EXPECT_EQ(nameTable.header.stringOffset, 6 + 12 * nnames);
}

TEST_F(Names, RecordsOfOneSlotFollowAnEditOnlyWithTheTextItReplaced) {
  // Records of the default language in Unicode 3 and 4, Macintosh, Windows symbol 0, Windows 1 and
  // Windows 10; the style differs between Windows 1 and 10.
  const std::vector<Rec> base = {
      {0, 3, 0, 1, u"Uni"},        {0, 4, 0, 1, u"Uni Full"},   {1, 0, 0, 1, u"Fam"},
      {3, 0, 0x409, 1, u"Sym"},    {3, 1, 0x409, 1, u"Fam"},    {3, 1, 0x409, 2, u"Bold"},
      {3, 1, 0x409, 3, u"uid"},    {3, 1, 0x409, 4, u"Fam Bold"}, {3, 1, 0x409, 6, u"Fam-Bold"},
      {3, 10, 0x409, 1, u"Fam"},   {3, 10, 0x409, 2, u"Wide"},
  };
  struct Case {
    const char *what;
    std::uint16_t language, id;
    const char16_t *text;  // nullptr: no edit
    std::vector<Rec> changed;  // the records that differ from base
  } cases[] = {
      {"no edit", 0, 0, nullptr, {}},
      {"family: the Macintosh link and the wide record of the same text follow", 1, 1, u"New",
       {{1, 0, 0, 1, u"New"}, {3, 1, 0x409, 1, u"New"}, {3, 10, 0x409, 1, u"New"}}},
      {"style: the wide record of another text stays", 1, 2, u"Italic", {{3, 1, 0x409, 2, u"Italic"}}},
      {"Unicode: encoding 3 shows and takes the edit", 3, 1, u"Uni New", {{0, 3, 0, 1, u"Uni New"}}},
  };
  // Each case starts from fresh state and the same records.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetallstate();
    setrecords(base);
    decodenamerecords();
    EXPECT_EQ(lang(1).name[1], u"Fam");  // Windows 1 shows, not the symbol record
    // An edit changes the shown name of one slot; records of that slot whose text equals the old
    // shown text take the new text, and others keep their own.
    if (c.text) lang(c.language).name[c.id] = c.text;
    buildnamerecords();
    std::vector<Rec> expected = base;
    for (Rec &r : expected)
      for (const Rec &e : c.changed)
        if (std::tie(r.platform, r.encoding, r.language, r.nameid) ==
            std::tie(e.platform, e.encoding, e.language, e.nameid))
          r.text = e.text;
    // The save adds the Macintosh unique ID and PostScript name.
    expected.push_back({1, 0, 0, 3, u"uid"});
    expected.push_back({1, 0, 0, 6, u"Fam-Bold"});
    // The built table is sorted by platform, encoding, language and name ID, so the expectation is
    // sorted the same way.
    std::sort(expected.begin(), expected.end(), [](const Rec &a, const Rec &b) {
      return std::tie(a.platform, a.encoding, a.language, a.nameid) <
             std::tie(b.platform, b.encoding, b.language, b.nameid);
    });
    EXPECT_EQ(records(), expected);
  }

  // An empty record of the default language whose slot the Macintosh names filled: an edit
  // goes into it rather than into a second record of its key.
  resetallstate();
  // The Windows full name is empty, so the Macintosh full name fills the default slot.
  setrecords({{1, 0, 0, 1, u"Mac"}, {1, 0, 0, 4, u"Mac Full"}, {3, 1, 0x409, 4, u""}});
  decodenamerecords();
  EXPECT_EQ(lang(1).name[4], u"Mac Full");
  lang(1).name[4] = u"Other";
  buildnamerecords();
  int fullnames = 0;
  for (const Rec &r : records())
    if (r.platform == 3 && r.nameid == 4) {
      ++fullnames;
      EXPECT_EQ(r.text, u"Other");
    }
  // Exactly one Windows full name exists after the edit.
  EXPECT_EQ(fullnames, 1);
}

TEST_F(Names, DuplicateLanguageIdWritesOneRecordSet) {
  std::uint16_t sw1 = languagenamed("Swedish", 1), sw2 = languagenamed("Swedish", 2);
  lang(1).name[1] = u"F";
  languages.used[sw1] = languages.used[sw2] = true;
  lang(sw1).name[1] = u"Svensk";
  lang(sw2).name[1] = u"Andra";
  // Both Swedish entries share ID 0x041D, and only the first one's names are written.
  buildnamerecords();
  int swedish = 0;
  for (const Rec &r : records())
    if (r.platform == 3 && r.language == 0x041D) {
      ++swedish;
      EXPECT_EQ(r.text, u"Svensk");
    }
  EXPECT_EQ(swedish, 1);
}

TEST_F(Names, SymbolFontUsesWindowsEncodingZero) {
  lang(1).name[1] = u"Sym";
  // symbolfont set to -1 marks a symbol font, whose built Windows records all use encoding 0.
  fontInfo.symbolfont = -1;
  buildnamerecords();
  for (const Rec &r : records())
    if (r.platform == 3) {
      EXPECT_EQ(r.encoding, 0);
    }
  // A font's own Windows 1 records follow it into encoding 0, but where a slot has both.
  setrecords({{3, 1, 0x409, 1, u"Sym"}, {3, 1, 0x409, 2, u"Bold"}, {3, 0, 0x409, 2, u"Bold 0"}});
  decodenamerecords();
  buildnamerecords();
  std::vector<Rec> windows;
  for (const Rec &r : records())
    if (r.platform == 3 && r.nameid <= 2) windows.push_back(r);
  // The family has only a Windows 1 record, which moves to encoding 0; the style slot has both, so
  // the encoding 0 record is shown there and the Windows 1 record is kept as it was.
  EXPECT_EQ(windows, (std::vector<Rec>{{3, 0, 0x409, 1, u"Sym"}, {3, 0, 0x409, 2, u"Bold 0"},
                                       {3, 1, 0x409, 2, u"Bold"}}));
}

TEST_F(Names, ASlotShowsTheRecordOfTheSavesEncodingElseTheLastOfItsRank) {
  // Each case decodes records of one slot and checks which text the slot shows: of Unicode
  // encodings 0 and 1, which rank alike, the later record; otherwise Unicode 3 over 4 and Windows
  // 1 over 0 over 10, whatever their order.
  const struct {
    const char *what;
    std::vector<Rec> records;
    std::uint16_t language;
    std::u16string shown;
  } cases[] = {
      {"Unicode encodings of one rank",
       {{0, 0, 0, 2, u"First"}, {0, 1, 0, 2, u"Last"}},
       3,
       u"Last"},
      {"Unicode 3 before 4", {{0, 3, 0, 2, u"Three"}, {0, 4, 0, 2, u"Four"}}, 3, u"Three"},
      {"Windows 1 after 10", {{3, 10, 0x409, 2, u"Ten"}, {3, 1, 0x409, 2, u"One"}}, 1, u"One"},
      {"Windows 1 before 10", {{3, 1, 0x409, 2, u"One"}, {3, 10, 0x409, 2, u"Ten"}}, 1, u"One"},
      {"Windows 0 before 10", {{3, 10, 0x409, 2, u"Ten"}, {3, 0, 0x409, 2, u"Zero"}}, 1, u"Zero"},
      {"Windows 1 before 0", {{3, 1, 0x409, 2, u"One"}, {3, 0, 0x409, 2, u"Zero"}}, 1, u"One"},
  };
  for (const auto &c : cases) {
    setrecords(c.records);
    decodenamerecords();
    EXPECT_EQ(lang(c.language).name[c.records[0].nameid], c.shown) << c.what;
  }
}

// An unedited build writes every record as the font had it, but a Windows record of the
// encoding a save does not write where the slot has none it writes: that one takes the save's.
TEST_F(Names, AnUneditedBuildWritesTheFontsRecords) {
  // In the first case, a non-symbol font's encoding 0 records become encoding 1, and the second
  // case is the reverse; in the third, a platform 2 record and name ID 30, which no slot holds,
  // are written back unchanged.
  const struct {
    const char *what;
    bool symbol;
    std::vector<Rec> records;
    std::vector<Rec> written;  // beside the Macintosh records the save adds
  } cases[] = {
      {"a Unicode font's names in Windows encoding 0 alone",
       false,
       {{3, 0, 0x409, 1, u"Fam"},
        {3, 0, 0x409, 2, u"Bold"},
        {3, 0, 0x409, 3, u"Fam-1"},
        {3, 0, 0x409, 6, u"Fam-Bold"}},
       {{3, 1, 0x409, 1, u"Fam"},
        {3, 1, 0x409, 2, u"Bold"},
        {3, 1, 0x409, 3, u"Fam-1"},
        {3, 1, 0x409, 6, u"Fam-Bold"}}},
      {"a symbol font's names in Windows encoding 1 alone",
       true,
       {{3, 1, 0x409, 1, u"Fam"},
        {3, 1, 0x409, 2, u"Bold"},
        {3, 1, 0x409, 3, u"Fam-1"},
        {3, 1, 0x409, 6, u"Fam-Bold"}},
       {{3, 0, 0x409, 1, u"Fam"},
        {3, 0, 0x409, 2, u"Bold"},
        {3, 0, 0x409, 3, u"Fam-1"},
        {3, 0, 0x409, 6, u"Fam-Bold"}}},
      {"records no language slot holds",
       false,
       {{2, 0, 0, 1, u"ISO"},
        {3, 1, 0x409, 1, u"Fam"},
        {3, 1, 0x409, 2, u"Bold"},
        {3, 1, 0x409, 3, u"Fam-1"},
        {3, 1, 0x409, 6, u"Fam-Bold"},
        {3, 1, 0x409, 30, u"Thirty"}},
       {{2, 0, 0, 1, u"ISO"},
        {3, 1, 0x409, 1, u"Fam"},
        {3, 1, 0x409, 2, u"Bold"},
        {3, 1, 0x409, 3, u"Fam-1"},
        {3, 1, 0x409, 6, u"Fam-Bold"},
        {3, 1, 0x409, 30, u"Thirty"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // symbolfont set to -1 marks a symbol font, and 0 a non-symbol one.
    fontInfo.symbolfont = c.symbol ? -1 : 0;
    setrecords(c.records);
    decodenamerecords();
    buildnamerecords();
    std::vector<Rec> written;
    // The Macintosh records the save adds are left out of the comparison.
    for (const Rec &r : records())
      if (r.platform != 1) written.push_back(r);
    EXPECT_EQ(written, c.written);
  }
}

TEST_F(Names, SetFontNames) {
  std::uint16_t french = languagenamed("French(Standard)");
  std::uint16_t german = languagenamed("German(Standard)");
  languages.used[french] = languages.used[german] = true;
  lang(french).name[1] = u"Ma Police";
  lang(french).name[3] = u"old uid";
  lang(french).name[16] = u"typo";
  lang(1).name[16] = u"default typo";
  // setfontnames sets the default language's family, style and full names and rebuilds its
  // PostScript name and unique ID from them; with the last argument true, other languages stay
  // marked used.
  setfontnames(u"New Family", u"Italic", u"New Family Italic", true);
  EXPECT_EQ(lang(1).name[1], u"New Family");
  EXPECT_EQ(lang(1).name[6], u"NewFamily-Italic");
  EXPECT_EQ(lang(1).name[3], u"New Family-Italic-2024:3:7");
  EXPECT_EQ(lang(1).name[16], u"");
  // The Macintosh, Unicode and French family names are linked to the default, while their unique
  // IDs and name 16 are emptied and not linked.
  for (std::uint16_t n : {std::uint16_t(2), std::uint16_t(3), french}) {
    EXPECT_TRUE(lang(n).present[1]) << n;
    EXPECT_EQ(lang(n).name[1], u"") << n;
    EXPECT_FALSE(lang(n).present[16]) << n;
    EXPECT_EQ(lang(n).name[16], u"") << n;
    EXPECT_FALSE(lang(n).present[3]) << n;
  }
  // The Macintosh unique ID is a copy of the default one, not a link.
  EXPECT_EQ(lang(2).name[3], lang(1).name[3]);
  EXPECT_EQ(lang(2).name[6], u"NewFamily-Italic");
  EXPECT_EQ(lang(french).name[3], u"");
  EXPECT_TRUE(languages.used[french]);

  setfontnames(u"Other", u"Regular", u"Other", false);
  // With the last argument false, no other language stays marked used.
  EXPECT_FALSE(languages.used[french]);
  EXPECT_FALSE(languages.used[german]);
}

TEST_F(Names, Utf8Conversions) {
  // One-, two-, three- and four-byte UTF-8 sequences; the last becomes a surrogate pair.
  EXPECT_EQ(utf16fromutf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"A\u00e9\u20ac\U0001F600");
  EXPECT_EQ(utf8fromutf16(u"A\u00e9\u20ac\U0001F600"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // An invalid byte and a sequence cut off at the end each become U+FFFD.
  EXPECT_EQ(utf16fromutf8("a\xFF" "b\xC3"), u"a\uFFFDb\uFFFD");
  EXPECT_EQ(utf16fromutf8("\xC0\x80"), u"\uFFFD\uFFFD");  // overlong
  // A lone surrogate becomes U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(utf8fromutf16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
