/*
 * Backs the character map window's commands: bookmarks that save and restore a map position,
 * renaming glyphs singly or as a name sequence, copying and duplicating glyphs, and adding,
 * removing and copying from external glyph lists. Most commands act only on the font's own list
 * (map mode 3, block 1), where row r lists glyph ID r - 1, and on the rows selectedrows reports.
 * They share the map state (mapmode, mapblock, selstart, selend, hcmapwnd) with the map window and
 * write the glyph clipboard (clipoutline, clipkind, clipfontserial) that the edit commands read.
 */
#include "shell/cmapcommands.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "editor/currentglyph.h"
#include "fontfiles/gfsglyphs.h"
#include "model/bookmarks.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/composites_expand.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/ui/viewwidget.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_psname.h"
#include "shell/dialogs/exchange.h"
#include "shell/editcommands.h"
#include "shell/glyphranges.h"
#include "shell/mapselection.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"

namespace {

// The bookmark's top row and back: scroll positions count in rows of cmyadjust + 50 pixels
// (one less than a row's height), so a bookmark lands a little above where it was made.
std::int32_t bookmarkrowheight() { return cmyadjust + 50; }

// 0 when there is no map window, so a bookmark then records the top row.
std::int32_t scrollposition() { return hcmapwnd ? hcmapwnd->hcScrollBar->position() : 0; }

bool ownlistshown() { return mapmode == 3 && mapblock == 1; }

// The name's next one in a sequence: a single letter a..y or A..Y, or zero..eight.
std::string nextbase(const std::string &base) {
  // z and Z are left out because they have no next letter, so "b" gives "c" and "z" gives "".
  if (base.size() == 1 && ((base[0] >= 'a' && base[0] < 'z') || (base[0] >= 'A' && base[0] < 'Z')))
    return std::string(1, char(base[0] + 1));
  static const std::array<const char *, 10> digits{"zero", "one", "two",   "three", "four",
                                                   "five", "six", "seven", "eight", "nine"};
  // The loop stops one short of the end, so "nine" has no successor and falls through to "".
  for (std::size_t i = 0; i + 1 < digits.size(); ++i)
    if (base == digits[i]) return digits[i + 1];
  return "";
}

// The glyph's name is the one the block tables give its character code (.notdef for glyph 0):
// the map window, post and CFF all name it so, and a name of its own would be shown and saved
// nowhere.
bool namefollowscode(std::uint16_t g) {
  if (g == 0) return true;
  const std::uint32_t code = anycodeforglyph(g);
  return code != 0 && code <= 0xFFFF && !blockglyphname(std::uint16_t(code)).empty();
}

const char *const renamecaption = "Rename glyph";

// The name after name in a sequence, its suffix from the first "." kept; "" when there is none.
std::string nextname(const std::string &name) {
  const std::size_t dot = name.find('.');
  // A name without a dot never continues a sequence. For example, "a.sc" splits into base "a" and
  // suffix ".sc", giving "b.sc".
  const std::string base = dot == std::string::npos ? std::string() : nextbase(name.substr(0, dot));
  if (base.empty()) return "";
  std::string next = base + name.substr(dot);
  // A successor longer than maxglyphnamelength ends the sequence rather than being truncated.
  return next.size() > std::size_t(maxglyphnamelength) ? std::string() : next;
}

// Another glyph than glyph number self bears the name as its own.
bool nameinuse(const std::string &name, std::int32_t self) {
  // Row numbers 1..numglyphs map to glyph IDs number - 1; the glyph being named is skipped, so
  // keeping its own name is not a clash.
  for (std::int32_t number = 1; number <= std::int32_t(numglyphs); ++number)
    if (number != self && glyphusername(std::uint16_t(number - 1)) == name) return true;
  return false;
}

}  // namespace

// ---- Bookmarks ----

std::int32_t addbookmark() {
  // 0 means no bookmark was made: the list is full or there is no map window.
  if (nbookmarks >= maxbookmarks || !hcmapwnd) return 0;
  // Slots are 1-based and searched downward, so the highest free slot is taken.
  std::int32_t slot = maxbookmarks;
  while (slot >= 1 && bookmarks[std::uint32_t(slot)].inuse) --slot;
  if (slot < 1) return 0;
  Tbookmark b;
  b.mode = mapmode;
  b.block = mapblock;
  if (mapmode == 1 && mapblock >= 1 && mapblock <= std::int32_t(scripts.nblocks))
    b.caption = ">" + scripts.blocks[std::uint32_t(mapblock)].name;
  else if (mapmode == 2 && mapblock >= 1 && mapblock <= std::int32_t(scripts.npages))
    b.caption = ">" + scripts.pages[std::uint32_t(mapblock)].name;
  else if (mapmode == 3 && mapblock == 1)
    b.caption = ">Glyph List";
  else if (mapmode == 3 && mapblock - 1 <= std::int32_t(scripts.nglyphlists) && mapblock > 1) {
    // The list's name is stored so that gotobookmark can find the list again even if its position
    // in the list has changed.
    b.listname = scripts.glyphlists[std::uint32_t(mapblock - 1)].name;
    b.caption = ">" + b.listname;
  }
  // An index of -1 (nothing chosen) and a hidden second combo both store 0.
  b.leaditem = hcmapwnd->hcombo2->visible() ? std::max(hcmapwnd->hcombo2->itemindex(), 0) : 0;
  // Integer division truncates: with a row height of 53, position 530 gives row 10, and position
  // 540 also gives row 10.
  b.toprow = scrollposition() / bookmarkrowheight();
  b.inuse = true;
  bookmarks[std::uint32_t(slot)] = b;
  ++nbookmarks;
  updatecmapmenu();
  return slot;
}

// Only bookmarks for the shown mode and block count. The strict comparison keeps the lower slot on
// a tie, and the result is 0 when none match.
std::int32_t nearestbookmark() {
  const std::int32_t top = scrollposition() / bookmarkrowheight();
  std::int32_t best = 0, bestdistance = 0;
  for (std::int32_t n = 1; n <= maxbookmarks; ++n) {
    const Tbookmark &b = bookmarks[std::uint32_t(n)];
    if (!b.inuse || b.mode != mapmode || b.block != mapblock) continue;
    const std::int32_t d = std::abs(b.toprow - top);
    if (best == 0 || d < bestdistance) {
      best = n;
      bestdistance = d;
    }
  }
  return best;
}

void gotobookmark(std::int32_t n) {
  if (n < 1 || n > maxbookmarks || !bookmarks[std::uint32_t(n)].inuse || !hcmapwnd) return;
  const Tbookmark b = bookmarks[std::uint32_t(n)];
  Thcmapwnd &w = *hcmapwnd;
  mapmode = std::uint16_t(b.mode);
  initcmap(w);
  std::int32_t entry = b.block;
  if (b.mode == 3 && entry > 1) {
    const std::uint32_t k = findglyphlist(b.listname);
    // The bookmarked list has gone: the bookmark is removed, and the font's own list (entry 1) is
    // shown instead.
    if (k == 0) {
      removebookmark(n);
      entry = 1;
    } else {
      // Entry 1 is the font's own list, so external list k is entry k + 1.
      entry = std::int32_t(k) + 1;
    }
  }
  selstart = selend = 0;
  // The rebuild shows entry 1; choosing the bookmark's entry loads its table.
  if (entry >= 1 && entry <= w.hcombo->count()) w.hcombo->setitemindex(entry - 1);
  cmapselectionchange(w);
  // The second combo's choice is restored only while it is still in range.
  if (b.leaditem > 0 && w.hcombo2->visible() && b.leaditem < w.hcombo2->count()) {
    w.hcombo2->setitemindex(b.leaditem);
    w.Combo2Change(w);
  }
  // The position is rebuilt from the truncated row, so it is at or above the position where the
  // bookmark was made.
  w.hcScrollBar->setposition(b.toprow * bookmarkrowheight());
  w.InvalidateRect(ui::Rect{});
}

// ---- The glyph menu ----

std::string namedcharacter(std::int32_t glyphnumber, const std::string &name, Tsequencestop *stop) {
  // The checks run in order: end of sequence, name held by another glyph, name fixed by a
  // character code. The first that applies is reported through stop, if given. A glyph number out
  // of range still yields the name but renames nothing.
  const std::string next = nextname(name);
  const bool glyph = glyphnumber >= 1 && glyphnumber <= std::int32_t(numglyphs);
  Tsequencestop why = Tsequencestop::named;
  if (next.empty())
    why = Tsequencestop::ended;
  else if (nameinuse(next, glyphnumber))
    why = Tsequencestop::inuse;
  else if (glyph && namefollowscode(std::uint16_t(glyphnumber - 1)))
    why = Tsequencestop::followscode;
  if (stop) *stop = why;
  if (why != Tsequencestop::named) return "";
  if (glyph) setglyphusername(std::uint16_t(glyphnumber - 1), next);
  return next;
}

void renameglyph() {
  std::int32_t first, last;
  if (!fontopen || !ownlistshown() || !selectedrows(first, last)) return;
  const auto g = std::uint16_t(first - 1);
  const std::uint32_t code = anycodeforglyph(g);
  const bool followscode = namefollowscode(g);
  std::string proposal, standard;
  // An unmapped glyph other than glyph 0 offers its own name, else "glyph" plus its ID, as in
  // "glyph12".
  if (code == 0 && g >= 1) {
    proposal = glyphusername(g);
    if (proposal.empty()) proposal = "glyph" + std::to_string(g);
    standard = "glyph" + std::to_string(g);
  } else {
    proposal = glyphname(g, code);
    standard = code <= 0xFFFF ? blockglyphname(std::uint16_t(code)) : "";
    // A code without a block name falls back to "uni" plus its hex.
    if (standard.empty()) standard = "uni" + codehex(code);
  }
  psname = proposal;
  psdefaultname = standard;
  pseditable = 1;
  withbusycursor(showpsnamedialog);
  // The starting name back means no change.
  if (psname != proposal) {
    // Entering the standard name clears the glyph's own name; any other name is cut to
    // maxglyphnamelength.
    std::string name = psname == standard ? std::string() : psname.substr(0, maxglyphnamelength);
    if (followscode) {
      // Kept, the name would change nothing shown or saved, yet refuse it to every other glyph.
      if (!name.empty())
        showmessagebox("The name of this glyph follows its character code: " + proposal +
                           ".\n\rUnmap the glyph to give it a name of its own.",
                       renamecaption, mbOK | mbIconInformation);
    } else {
      setglyphusername(g, name);
      // The rest of the selection continues the sequence from the first name. An empty name, from
      // a sequence that ended or was stopped, ends the loop; only the in-use and code-fixed cases
      // show a message.
      for (std::int32_t r = first + 1; r <= last && !name.empty(); ++r) {
        Tsequencestop stop;
        // The successor is computed here only for the message, since namedcharacter returns ""
        // when it refuses.
        const std::string next = nextname(name);
        name = namedcharacter(r, name, &stop);
        if (stop == Tsequencestop::inuse || stop == Tsequencestop::followscode) {
          const std::string where = "Naming stopped at glyph " + std::to_string(r - 1) + ": ";
          showmessagebox(
              where + (stop == Tsequencestop::inuse ? "the name " + next + " is already in use."
                                                    : "its name follows its character code."),
              renamecaption, mbOK | mbIconWarning);
        }
      }
    }
  }
  repaintcmap();
}

void copyglyphtoclipboard() {
  std::int32_t first, last;
  if (!fontopen || !ownlistshown() || !selectedrows(first, last) || !hcmapwnd) return;
  const std::int32_t row = hcmapwnd->popuprow();
  // The row right-clicked must lie in the selection. The current glyph is committed first, so the
  // copy reads what is stored.
  if (row < first || row > last) return;
  commitglyph(curglyph);
  selstart = selend = row;
  repaintcmap();
  const auto g = std::uint32_t(row - 1);
  loadglyph(clipoutline, mapglyphbuf, g, false);
  // Components are expanded into the clipboard outline.
  if (clipoutline.ncomponents > 0) expandcomponents(mapglyphbuf, clipoutline, std::int32_t(g) + 1, allcomponents);
  clipkind = clipwholeglyph;
  clipglyph = std::uint16_t(g);
  clipfontserial = fontserial;
  updateundomenus();
}

void duplicateglyphs() {
  std::int32_t first, last;
  if (!fontopen || !ownlistshown() || !selectedrows(first, last)) return;
  if (showmessagebox("Unmapped copies of the selected glyphs will be added to the end of the glyph "
                     "list. \n\rPress Yes to continue or No to cancel.",
                     "Attention", mbYesNo | mbIconQuestion) != idYes)
    return;
  actiondata.rangefrom = std::uint16_t(first - 1);
  actiondata.rangeto = std::uint16_t(last - 1);
  const std::int32_t before = numglyphs;
  batchglyphs(batchduplicate, "Duplicating glyphs...");
  if (!hcmapwnd) return;
  initcmap(*hcmapwnd);
  // The copies' rows (row r lists glyph ID r - 1) are the selection, scrolled into view.
  if (numglyphs > before) {
    selstart = before + 1;
    selend = numglyphs;
    ui::ViewScrollBar &bar = *hcmapwnd->hcScrollBar;
    const std::int64_t top = std::int64_t(selstart - 1) * maprowheight();
    bar.setposition(int(std::clamp<std::int64_t>(top, bar.min(), bar.max())));
    repaintcmap();
  }
}

// ---- External glyph lists ----

void addexternalfont() {
  if (!fontopen || !hcmapwnd) return;
  if (htoolbox) htoolbox->hide();
  hcmapwnd->hide();
  // The toolbox and map are hidden while the file box is open and afterwards set back to their
  // shown settings, whether or not a list was added.
  const bool added = addglyphlist(*hcmapwnd->OpenDialog1);
  if (added) {
    mapmode = 3;
    initcmap(*hcmapwnd);
    // The new list is last, and item 0 is the font's own list, so its item index equals the list
    // count.
    hcmapwnd->hcombo->setitemindex(int(scripts.nglyphlists));
    cmapselectionchange(*hcmapwnd);
    hcmapwnd->hb2->setenabled(false);
    hcmapwnd->hb3->setenabled(false);
  }
  if (htoolbox) htoolbox->setvisible(showtools);
  hcmapwnd->setvisible(showmap);
}

void removeexternalfont() {
  if (!fontopen || !hcmapwnd || !externallistshown()) return;
  // Block k + 1 shows external list k.
  removeglyphlist(std::uint32_t(mapblock - 1));
  initcmap(*hcmapwnd);
}

void copyexternaltoclipboard() {
  std::int32_t first, last;
  if (!fontopen || !externallistshown() || !selectedrows(first, last)) return;
  const std::uint32_t k = std::uint32_t(mapblock - 1);
  clearnodes(clipoutline);
  clipkind = clipempty;
  std::uint16_t code = 0;
  // The bound check keeps the row within the 16-bit glyph number loadgfsglyph takes. Only a load
  // that succeeds with contours fills the clipboard; otherwise it stays empty.
  if (first - 1 <= 0xFFFF &&
      loadgfsglyph(clipoutline, code, scripts.glyphlists[k].filename, std::uint16_t(first - 1)) == 0 &&
      clipoutline.ncontours > 0) {
    clipkind = clipcontours;
    clipfontserial = foreignfontserial;
  }
  updateundomenus();
}

void transferglyphs(std::uint8_t merge, std::int32_t operation, const std::string &statustext) {
  std::int32_t first, last;
  if (!fontopen || !externallistshown() || !selectedrows(first, last)) return;
  selstart = first;
  selend = last;
  // The merge flag is left in a global for the batch operation to read.
  mergetransfer = merge;
  batchglyphs(operation, statustext);
  repaintcmap();
}
