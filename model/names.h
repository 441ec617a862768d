// Font names: the name records of the name table, and the names held per language that the
// names dialogs edit, with the conversions between the two.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/array1.h"
#include "model/bytes.h"
#include "model/tables.h"

// ---- Name records (as in the name table, big-endian) ------------------------------------------

struct Tnameheader {
  be16 format;
  be16 count;
  be16 stringOffset;
};
static_assert(sizeof(Tnameheader) == 6);

struct Ttablename {
  be16 platformID;
  be16 encodingID;
  be16 languageID;
  be16 nameID;
  be16 length;  // the name table writer sets the byte length and the offset
  be16 offset;
};
static_assert(sizeof(Ttablename) == 12 && offsetof(Ttablename, nameID) == 6 &&
              offsetof(Ttablename, offset) == 10);

// A record's text. Copies share one string: a table may point thousands of records at one
// long text, which is then held once.
class Tnametext {
 public:
  Tnametext() = default;
  Tnametext(std::u16string text);   // NOLINT: a text stands wherever a record's text is asked for
  Tnametext(const char16_t *text);  // NOLINT
  operator const std::u16string &() const { return text(); }  // NOLINT
  const std::u16string &text() const;
  // The one string copies share: equal pointers, equal texts.
  const void *identity() const { return shared.get(); }
  std::size_t size() const { return text().size(); }
  bool empty() const { return text().empty(); }
  void clear() { shared.reset(); }
  friend bool operator==(const Tnametext &a, std::u16string_view b) { return a.text() == b; }

 private:
  std::shared_ptr<const std::u16string> shared;
};

// Records 1..nnames, each with its text at the same index. langtags: the language tags of a
// format 1 table; language ID 0x8000 + i of a record stands for langtags[i]. A save writes
// format 1 while there are tags.
struct Tnamesdata {
  Tnameheader header;
  Arr1<Ttablename, maxnamerecords> records;
  Arr1<Tnametext, maxnamerecords> strings;
  std::vector<std::u16string> langtags;
};
extern Tnamesdata nameTable;
extern std::uint16_t nnames;

// Name records the languages cannot hold, as the font held them (records 1..count): those of
// IDs 23 and above, and those of a platform, encoding or language the language table lacks. The
// names dialogs and the rename command do not touch them. Records of IDs 256 and above are
// the layout tables' (feature and palette names): they go back into the name table while the
// tables that may use them are carried; the others always go back. beyond: the name IDs of the
// records the reader found no room for in nameTable or keptnames (more than a name table can
// hold), for the save to name.
constexpr std::uint16_t firstkeptnameid = 256;
struct Tkeptnames {
  Arr1<Ttablename, maxnamerecords> records;
  Arr1<Tnametext, maxnamerecords> strings;
  std::uint16_t count;
  std::vector<std::uint16_t> beyond;
};
extern Tkeptnames keptnames;

// The records the languages hold as the font held them, each with the language whose slot it
// filled (0: none) and the text that slot showed once decoded (the default language's where
// the slot is linked). Several records may fill one slot (encodings 1 and 10 of a language,
// the Unicode platform's encodings, a Windows encoding 0 record beside an encoding 1 one); the
// slot shows one of the encoding a save writes (Unicode 3, Windows 1), else a Windows encoding 0
// record, else the last one read. decodenamerecords fills them from nameTable; buildnamerecords
// writes a slot's records back as they were while the slot shows its text of then.
struct Tsourcename {
  Ttablename record;
  Tnametext text;
  std::uint16_t language;
  Tnametext slottext;
};
extern std::vector<Tsourcename> sourcenames;

// Empties keptnames and sourcenames (a font opened, created or read from a glyph data file).
void clearkeptnames();
// The record has a place in the languages: a name ID of 0..22 of the Macintosh platform's
// language 0 (encoding 0), of the Unicode platform, or of a Windows language of the table in
// UTF-16 (encodings 0, 1 and 10; the other Windows encodings are byte encodings).
bool namerecordheld(const Ttablename &record);
// Bytes per unit of a record's string as nameTable and keptnames hold it: 2 (UTF-16) for the
// records the languages hold on the Unicode and Windows platforms, 1 for the Macintosh records
// they hold and for every record they do not hold. A record the languages do not hold is thus
// kept as its bytes, one unit each, and written back byte for byte whatever its platform,
// encoding and length.
std::uint32_t namebytesperunit(const Ttablename &record);
// The string storage of a name table: each distinct byte string once, at the offset of its
// first record. place gives a record's text its offset (from the start of the storage) and
// byte length; bytes is the storage so far.
class Tnamestorage {
 public:
  struct Tplace {
    std::uint64_t offset;
    std::uint64_t length;
    bool added;  // the text was not in the storage before
  };
  Tplace place(const Ttablename &record, const Tnametext &text);
  std::uint64_t size() const { return stored.size(); }
  const std::string &bytes() const { return stored; }
  // Takes the last text placed back out (it did not fit).
  void undo(const Tplace &p);

 private:
  std::string stored;
  // Keyed by the shared string, which alive keeps from being freed and its address reused.
  std::map<std::pair<const void *, std::uint32_t>, std::uint64_t> byidentity;
  std::vector<Tnametext> alive;
  std::unordered_map<std::string, std::uint64_t> bycontent;
};
// A record's text as the bytes a name table stores: namebytesperunit bytes per unit.
std::string namebytes(const Ttablename &record, std::u16string_view text);
// The records a name table holds at most with the language tags it has: the record list, the
// tags and their header must end within a 16-bit string offset.
std::uint32_t namerecordroom();
// The storage a name table's 16-bit offsets reach in whatever order its texts stand: every
// distinct text of a table whose distinct texts fill no more than this starts within them.
constexpr std::uint64_t namestoragereach = 0xFFFF;

// What addkeptnamerecords left out: name IDs, one per record, of the font's records (kept ones,
// those of keptnames.beyond, those of the languages found no room for) and of records the save
// would have added itself (generated names), and the count of the font's records of IDs 256
// and above that went with the layout tables not carried.
struct Tnamesleft {
  std::vector<std::uint16_t> font;
  std::vector<std::uint16_t> added;
  std::uint32_t layout = 0;
};
// Adds the kept records to the name table built for a save (those of IDs 256 and above only
// with layoutnames), as many as a name table holds (namerecordroom records and texts within
// namestoragereach bytes stored once each), and puts the table in the order of platform,
// encoding, language and name ID. Where the records do not all fit, those buildnamerecords
// generated give way first.
Tnamesleft addkeptnamerecords(bool layoutnames);

// ---- Names per language -----------------------------------------------------------------------

// One language: the text of name IDs 0..22, and per name ID the link flag: true means the
// language uses the default language's text for that name (its own text is then empty).
struct lname {
  std::u16string name[languagenameids];
  bool present[languagenameids];
};

// Languages 1..135. Language 1 (English (US)) is the default language, language 2 stands for
// the Macintosh platform and language 3 for the Unicode platform; the others are Windows
// languages.
struct tntable {
  Arr1<lname, maxlanguages> names;
  Arr1<bool, maxlanguages> used;
  Arr1<std::uint16_t, maxlanguages> langid;      // Windows language ID; 0 for languages 2 and 3
  Arr1<std::string, maxlanguages> langname;      // display name
  Arr1<std::uint16_t, maxlanguages> langorder;   // the order in which records are written
};
extern tntable languages;
extern std::uint16_t nlanguages;
extern Arr1<bool, maxlanguages> langtaken;  // languages matched exactly while decoding

constexpr std::uint16_t langdefault = 1;
constexpr std::uint16_t langmacintosh = 2;
constexpr std::uint16_t langunicode = 3;

// Sets up the 135 languages in their order (start-up).
void initlanguages();
// Appends a language ("$" and hex digits as ID) and files it into langorder by its ID.
void addlanguage(std::string_view name, std::string_view idtext);

// Empties every name of every language, clears every link flag, used and langtaken.
void clearfontnames();
// The language of a Windows language ID (never language 2): an exact match, marked taken;
// else a not yet taken language with the primary language of the ID; 0 when neither exists.
std::uint16_t languageslot(std::uint16_t langid);

// nameTable to languages (after a font or glyph data file was read); the records go to
// sourcenames as well. Where the Windows English names lack IDs 1 and 4, those two are filled
// from the Macintosh names (else from the Unicode platform's); no other name is.
void decodenamerecords();
// languages to nameTable (before a font or glyph data file is written). A slot that shows the
// text it showed once decoded gets its source records back as they were; a slot whose text
// changed gets it in the records that held its old text and in its record of the encoding the
// save writes (or in a new record when none did), while its records of other texts stay as
// they were. A Windows slot without a record of the encoding the save writes (1, 0 for a
// symbol font) has its record of the other one written in it. Generated names (the style
// "Regular", the unique ID, the PostScript name) fill only name IDs the font has no record of
// in the default, Macintosh and Unicode languages; a Macintosh name the font lacks mirrors the
// default one.
void buildnamerecords();
// The PostScript name the font goes by: the default language's, else the Macintosh one.
std::u16string fontpsname();
// The font rename command: new default names; all = the other used languages follow them.
void setfontnames(std::u16string_view family, std::u16string_view style, std::u16string_view full,
                  bool all);

// Letters and digits among the first 44 characters of the text.
std::u16string cleanpsname(std::u16string_view text);
// The PostScript name of a family and style: both cleaned, joined by "-", cut to 63 characters.
std::u16string psnamefrom(std::u16string_view family, std::u16string_view style);
// The unique ID of a family and style: family, "-", style, "-" and today's date (namedatetext).
std::u16string uniqueidfrom(std::u16string_view family, std::u16string_view style);
// The default language's PostScript name (ID 6) cannot be used as it is.
bool psnameinvalid();
// Today as year:month:day without padding.
std::string namedatetext();

// Text conversions for the name texts (invalid UTF-8 bytes become U+FFFD).
std::u16string utf16fromutf8(std::string_view text);
std::string utf8fromutf16(std::u16string_view text);

// Start-up state of this module: the languages set up, no names, no records.
void resetnamesstate();
