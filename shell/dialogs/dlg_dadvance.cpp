/*
 * Edits description fields of fontInfo: the ten PANOSE digits, the vendor, the embedding bits,
 * four fsSelection style bits, the macStyle shadow bit, and the IBM class and subclass. FormCreate
 * decodes these into controls with filling_ set so that no handler runs. The class list drives the
 * subclass list through fillsubclasses. OK rebuilds the fields into dadvancework, a copy of
 * fontInfo, and commits it only when every PANOSE digit is in range. "Auto calculate" writes
 * automaticmetrics at once, outside that commit.
 */
#include "shell/dialogs/dlg_dadvance.h"

#include <cstring>
#include <string>

#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_dadvance *form_dadvance = nullptr;
Tmetrics dadvancework;

namespace {

// The largest value of each PANOSE digit, in digit order.
constexpr std::uint16_t panosemaxima[10] = {5, 15, 11, 9, 9, 8, 11, 15, 13, 7};
const char *const panosenames[10] = {"D_pan1", "D_pan2", "D_pan3", "D_pan4", "D_pan5",
                                     "D_pan6", "D_pan7", "D_pan8", "D_pan9", "D_pan10"};

struct Tibmitem {
  std::uint8_t id;
  const char *text;
};
struct Tibmclass {
  std::uint8_t id;
  const char *text;
  std::vector<Tibmitem> subclasses;
};

const std::vector<Tibmclass> &ibmclasses() {
  static const std::vector<Tibmclass> classes = {
      {0, "No Classification", {{0, "No Classification"}}},
      {1, "Oldstyle Serifs",
       {{0, "No Classification"}, {1, "IBM Rounded Legibility"}, {2, "Garalde"}, {3, "Venetian"},
        {4, "Modified Venetian"}, {5, "Dutch Modern"}, {6, "Dutch Traditional"},
        {7, "Contemporary"}, {8, "Calligraphic"}, {15, "Miscellaneous"}}},
      {2, "Transitional Serifs",
       {{0, "No Classification"}, {1, "Direct Line"}, {2, "Script"}, {15, "Miscellaneous"}}},
      {3, "Modern Serifs",
       {{0, "No Classification"}, {1, "Italian"}, {2, "Script "}, {15, "Miscellaneous"}}},
      {4, "Clarendon Serifs",
       {{0, "No Classification"}, {1, "Clarendon"}, {2, "Modern"}, {3, "Traditional"},
        {4, "Newspaper"}, {5, "Stub Serif"}, {6, "Monotone"}, {7, "Typewriter"},
        {15, "Miscellaneous"}}},
      {5, "Slab Serifs",
       {{0, "No Classification"}, {1, "Monotone"}, {2, "Humanist"}, {3, "Geometric"}, {4, "Swiss"},
        {5, "Typewriter"}, {15, "Miscellaneous"}}},
      {7, "Freeform Serifs", {{0, "No Classification"}, {1, "Modern"}, {15, "Miscellaneous"}}},
      {8, "Sans Serif",
       {{0, "No Classification"}, {1, "IBM Neo-grotesque Gothic"}, {2, "Humanist"},
        {3, "Low-x Round Geometric"}, {4, "High-x Round Geometric"}, {5, "Neo-grotesque Gothic"},
        {6, "Modified Neo-grotesque Gothic"}, {9, "Typewriter Gothic"}, {10, "Matrix"},
        {15, "Miscellaneous"}}},
      {9, "Ornamentals",
       {{0, "No Classification"}, {1, "Engraver"}, {2, "Black Letter"}, {3, "Decorative"},
        {4, "Three Dimensional"}, {15, "Miscellaneous"}}},
      {10, "Scripts",
       {{0, "No Classification"}, {1, "Uncial"}, {2, "Brush Joined"}, {3, "Formal Joined"},
        {4, "Monotone Joined"}, {5, "Calligraphic"}, {6, "Brush Unjoined"},
        {7, "Formal Unjoined"}, {8, "Monotone Unjoined"}, {15, "Miscellaneous"}}},
      {12, "Symbolic",
       {{0, "No Classification"}, {3, "Mixed Serif"}, {6, "Oldstyle Serif"},
        {7, "Neo-grotesque Sans Serif"}, {15, "Miscellaneous"}}},
  };
  return classes;
}

// Linear search by class id; returns null for an id not in the table.
const Tibmclass *ibmclass(std::uint8_t id) {
  for (const Tibmclass &c : ibmclasses())
    if (c.id == id) return &c;
  return nullptr;
}

// The stored vendor as the edit shows it: the bytes up to the first zero, each the character
// of its code (so every byte shows and the text is valid UTF-8).
std::string vendortext(const char (&id)[4]) {
  std::string s;
  for (char ch : id) {
    auto b = static_cast<unsigned char>(ch);
    if (b == 0) break;
    if (b < 0x80) {
      s += ch;
    } else {
      // A byte of 0x80 or more becomes two UTF-8 bytes; for example, 0xE9 gives 0xC3 0xA9, the
      // encoding of code point E9.
      s += static_cast<char>(0xC0 | (b >> 6));
      s += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return s;
}

// A typed vendor: its first four printable ASCII characters, padded with blanks.
void typedvendor(const std::string &text, char (&id)[4]) {
  std::size_t n = 0;
  // Characters outside 0x20..0x7E are dropped, including every byte of a multi-byte UTF-8
  // character. The tab in "ab<tab>cd" is dropped, giving "abcd", and "xy" becomes "xy" plus two
  // blanks.
  for (char ch : text)
    if (n < 4 && ch >= 0x20 && ch <= 0x7E) id[n++] = ch;
  for (; n < 4; ++n) id[n] = ' ';
}

}  // namespace

int embeddingindex(std::uint16_t fstype) {
  // Tested from the highest bit down, so fsType 0x000C (bits 2 and 3) gives 3.
  if (fstype & 8) return 3;
  if (fstype & 4) return 2;
  if (fstype & 2) return 1;
  return 0;
}

Tform_dadvance::Tform_dadvance() {
  name = "form_dadvance";
  setcaption("Font description - advanced");
  ui::GroupBox *panose = addgroup(this, "d_gpanose", "Panose description", 12, 8, 476, 84);
  for (int i = 0; i < 10; ++i) D_pan[i] = addedit(panose, panosenames[i], 8 + i * 46, 4, 40);
  d_auto = addcheckbox(panose, "d_auto", "Auto calculate", 8, 36, 160);
  d_auto->onchange = [this](ui::Object &s) { d_autoClick(s); };

  d_nvendor = addfield(this, "d_nvendor", "Vendor:", 12, 104, 130, 60);
  addlabel(this, "d_nembed_label", "Embedding rules:", 12, 143, 130);
  d_nembed = addlist(this, "d_nembed",
                     {"Installable (all) embedding", "No (unlicensed) embedding",
                      "Preview & Print embedding", "Editable embedding"},
                     146, 138, 230);
  d_nembedns = addcheckbox(this, "d_nembedns", "No subsetting", 146, 170, 130);
  d_nembedbo = addcheckbox(this, "d_nembedbo", "Bitmap only", 282, 170, 130);

  ui::GroupBox *style = addgroup(this, "d_gstyle", "Style", 12, 198, 476, 50);
  d_nunder = addcheckbox(style, "d_nunder", "Underscored", 8, 4, 108);
  d_nneg = addcheckbox(style, "d_nneg", "Negative", 124, 4, 82);
  d_nout = addcheckbox(style, "d_nout", "Outlined", 214, 4, 80);
  d_nstrike = addcheckbox(style, "d_nstrike", "Strikeout", 302, 4, 84);
  d_nshadow = addcheckbox(style, "d_nshadow", "Shadow", 392, 4, 76);

  ui::GroupBox *ibm = addgroup(this, "d_gibm", "IBM classification", 12, 256, 476, 92);
  addlabel(ibm, "d_nibmclass_label", "Class:", 8, 9, 80);
  d_nibmclass = addlist(ibm, "d_nibmclass", {}, 92, 4, 260);
  d_nibmclass->onchange = [this](ui::Object &s) { d_nibmclassChange(s); };
  addlabel(ibm, "d_nibmsub_label", "Subclass:", 8, 42, 80);
  d_nibmsub = addlist(ibm, "d_nibmsub", {}, 92, 37, 260);

  IDOk = addbutton(this, "IDOk", "OK", 320, 360, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 408, 360, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 500, 396);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_dadvance::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // Filling the controls runs none of their handlers.
  filling_ = true;
  const Tmetrics &f = fontInfo;
  std::uint8_t digits[10];
  // The ten PANOSE bytes are copied out in order, one per edit.
  std::memcpy(digits, &f.panose, sizeof digits);
  for (int i = 0; i < 10; ++i) setwordfield(*D_pan[i], digits[i]);
  d_auto->setchecked(automaticmetrics[1] != 0);
  // Digits calculated automatically are shown but cannot be edited.
  for (ui::Edit *e : D_pan) e->setenabled(automaticmetrics[1] == 0);

  shownvendor_ = vendortext(f.achVendID);
  d_nvendor->settext(shownvendor_);

  int embed = embeddingindex(f.fsType);
  d_nembed->setitemindex(embed);
  // For the restricted line, the two option boxes are not set from fsType.
  if (embed != 1) {
    d_nembedns->setchecked((f.fsType & 0x100) != 0);
    d_nembedbo->setchecked((f.fsType & 0x200) != 0);
  }

  d_nunder->setchecked((f.fsSelection & 0x02) != 0);
  d_nneg->setchecked((f.fsSelection & 0x04) != 0);
  d_nout->setchecked((f.fsSelection & 0x08) != 0);
  d_nstrike->setchecked((f.fsSelection & 0x10) != 0);
  d_nshadow->setchecked((f.macStyle & 0x10) != 0);

  auto familyclass = static_cast<std::uint16_t>(f.sFamilyClass);
  // The high byte is the class and the low byte the subclass: 0x0805 gives class 8, Sans Serif,
  // and subclass 5, Neo-grotesque Gothic.
  std::uint8_t classid = std::uint8_t(familyclass >> 8), subclassid = std::uint8_t(familyclass & 0xFF);
  d_nibmclass->clearitems();
  classids_.clear();
  for (const Tibmclass &c : ibmclasses()) {
    d_nibmclass->additem(c.text);
    classids_.push_back(c.id);
  }
  // A class id above 15, or one missing from the table, shows as No Classification.
  const Tibmclass *known = classid <= 15 ? ibmclass(classid) : nullptr;
  if (!known) known = &ibmclasses().front();
  // The list was filled in table order, so the entry's offset in the table is its line.
  d_nibmclass->setitemindex(int(known - ibmclasses().data()));
  fillsubclasses(known->id, subclassid);
  filling_ = false;
}

void Tform_dadvance::fillsubclasses(std::uint8_t classid, std::uint8_t subclassid) {
  d_nibmsub->clearitems();
  subclassids_.clear();
  const Tibmclass *c = ibmclass(classid);
  if (!c) return;
  int chosen = 0;
  for (const Tibmitem &s : c->subclasses) {
    // count() before additem is the index the new line gets.
    if (s.id == subclassid) chosen = d_nibmsub->count();
    d_nibmsub->additem(s.text);
    subclassids_.push_back(s.id);
  }
  d_nibmsub->setitemindex(chosen);
}

void Tform_dadvance::d_nibmclassChange(ui::Object &) {
  if (filling_) return;
  int i = d_nibmclass->itemindex();
  if (i < 0 || std::size_t(i) >= classids_.size()) return;
  // A newly chosen class starts at subclass 0.
  fillsubclasses(classids_[std::size_t(i)], 0);
}

void Tform_dadvance::d_autoClick(ui::Object &) {
  if (filling_) return;
  // Acts at once: Cancel does not take it back.
  automaticmetrics[1] = d_auto->checked() ? 1 : 0;
  for (ui::Edit *e : D_pan) e->setenabled(automaticmetrics[1] == 0);
}

void Tform_dadvance::IDOkClick(ui::Object &) {
  // Starting from a copy keeps every field the page does not show.
  dadvancework = fontInfo;
  Tmetrics &w = dadvancework;
  bool ok = true;
  std::uint8_t digits[10];
  std::memcpy(digits, &w.panose, sizeof digits);
  for (int i = 0; i < 10; ++i) {
    std::uint16_t v = digits[i];
    // Each digit has its own upper bound; for example, the first accepts 0 to 5 and the second 0
    // to 15.
    getwordfield(*D_pan[i], 0, panosemaxima[i], ok, v);
    digits[i] = static_cast<std::uint8_t>(v);
  }
  // Any digit out of range leaves fontInfo as it was and the dialog open; none of the digits read
  // so far are committed.
  if (!ok) return;
  std::memcpy(&w.panose, digits, sizeof digits);

  // Comparing with the shown text keeps stored bytes the edit cannot reproduce, such as zeros,
  // unless the user changes the text.
  if (d_nvendor->text() != shownvendor_) typedvendor(d_nvendor->text(), w.achVendID);

  static constexpr std::uint16_t embedbits[4] = {0, 2, 4, 8};
  int embed = d_nembed->itemindex();
  // fsType is rebuilt from the page alone: "Editable embedding" with No subsetting gives 8 | 0x100
  // = 0x108, and an out-of-range index falls back to 0.
  w.fsType = embedbits[embed >= 0 && embed < 4 ? embed : 0];
  if (d_nembedns->checked()) w.fsType |= 0x100;
  if (d_nembedbo->checked()) w.fsType |= 0x200;

  // Only the four bits the page shows are set; every other fsSelection bit is written as 0.
  w.fsSelection = static_cast<std::uint16_t>((d_nunder->checked() ? 0x02 : 0) | (d_nneg->checked() ? 0x04 : 0) |
                                             (d_nout->checked() ? 0x08 : 0) | (d_nstrike->checked() ? 0x10 : 0));
  // Keeps macStyle's low two bits and sets or clears 0x10 from the Shadow box; all other bits
  // become 0.
  w.macStyle = static_cast<std::uint16_t>((w.macStyle & 3) | (d_nshadow->checked() ? 0x10 : 0));

  // The class goes in the high byte: the class 8 line with subclass 5 gives 8 * 256 + 5 = 2053
  // (0x0805). With either list lacking a valid line, the stored value stays.
  int ci = d_nibmclass->itemindex(), si = d_nibmsub->itemindex();
  if (ci >= 0 && std::size_t(ci) < classids_.size() && si >= 0 && std::size_t(si) < subclassids_.size())
    w.sFamilyClass = static_cast<std::int16_t>(classids_[std::size_t(ci)] * 256 + subclassids_[std::size_t(si)]);

  // Repeats d_autoClick's write from the box's current state.
  automaticmetrics[1] = d_auto->checked() ? 1 : 0;
  fontInfo = w;
  close();
}

// Cancel commits nothing from the page, but a change to Auto calculate has already been stored.
void Tform_dadvance::IDCancelClick(ui::Object &) { close(); }
