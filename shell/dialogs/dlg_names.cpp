/*
 * Edits the names of one language at a time directly in the global languages table. namelanguage
 * selects the language. showlanguage copies it into the fields and boxes, and storelanguage copies
 * the editable fields back. Every change of language, box click and close stores before showing
 * again, so typed text is not lost. A name ID whose present flag is set follows the English (US)
 * text: its field shows that text disabled, and storelanguage skips it. filling_ marks the
 * program's own updates so that the change handlers ignore them.
 */
#include "shell/dialogs/dlg_names.h"

#include <string>

#include "model/names.h"
#include "shell/dialogs/dlg_advname.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_names *form_names = nullptr;

namespace {

// The entry at langdefault, whose texts the "English (US)" boxes follow.
lname &english() { return languages.names[langdefault]; }

}  // namespace

Tform_names::Tform_names() {
  name = "form_names";
  setcaption("Font names");
  addlabel(this, "d_namelist_label", "Language:", 12, 17, 96);
  d_namelist = addlist(this, "d_namelist", {}, 112, 12, 234);
  d_namelist->onchange = [this](ui::Object &s) { d_namelistChange(s); };
  d_len = addcheckbox(this, "d_len", "Use language", 362, 16, 130);
  d_len->onchange = [this](ui::Object &s) { d_lenClick(s); };
  D_name1 = addfield(this, "D_name1", "Family name:", 12, 52, 96, 234);
  D_name2 = addfield(this, "D_name2", "Sub family:", 12, 84, 96, 234);
  D_name3 = addfield(this, "D_name3", "Full name:", 12, 116, 96, 234);
  addlabel(this, "d_namecr_label", "Copyright:", 12, 151, 96);
  d_namecr = new ui::Memo(this);
  d_namecr->name = "d_namecr";
  d_namecr->setbounds(112, 148, 234, 80);
  fields_[0] = D_name1;
  fields_[1] = D_name2;
  fields_[2] = D_name3;
  fields_[3] = d_namecr;
  const char *boxnames[4] = {"d_n1", "d_n2", "d_n3", "d_n4"};
  const int boxtops[4] = {54, 86, 118, 150};
  for (int i = 0; i < 4; ++i) {
    boxes_[i] = addcheckbox(this, boxnames[i], "English (US)", 362, boxtops[i], 130);
    // i is captured by value, so each box reports its own field index, 0..3.
    boxes_[i]->onchange = [this, i](ui::Object &) { d_nClick(i); };
  }
  d_n1 = boxes_[0];
  d_n2 = boxes_[1];
  d_n3 = boxes_[2];
  d_n4 = boxes_[3];
  n_adv = addbutton(this, "n_adv", "Advanced", 12, 244, 80, false, false);
  n_adv->onclick = [this](ui::Object &s) { n_advClick(s); };
  IDOk = addbutton(this, "IDOk", "OK", 412, 244, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  setupdialogform(*this, 504, 280);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
  onclose = [this](ui::Object &s, ui::Closeaction &a) { FormClose(s, a); };
}

void Tform_names::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // Languages are numbered from 1, so list index i stands for language i + 1.
  for (std::uint16_t n = 1; n <= nlanguages; ++n) d_namelist->additem(languages.langname[n]);
  namelanguage = langdefault;
  d_namelist->setitemindex(0);
  showlanguage();
}

void Tform_names::showlanguage() {
  const std::uint16_t lang = namelanguage;
  lname &names = languages.names[lang];
  // The program's own changes of the boxes are no user's clicks.
  filling_ = true;
  d_len->setenabled(true);
  // Only a language in use, or the default one, shows its texts; any other shows empty, disabled
  // fields.
  if (languages.used[lang] || lang == langdefault) {
    d_len->setchecked(true);
    // The default language cannot follow itself, so its boxes are disabled.
    for (ui::CheckBox *b : boxes_) b->setenabled(lang != langdefault);
    // English (US) and the Macintosh entry are always in the font.
    if (lang == langdefault || lang == langmacintosh) d_len->setenabled(false);
    for (int i = 0; i < 4; ++i) {
      const std::uint16_t id = namesfieldids[i];
      bool follows = names.present[id];
      boxes_[i]->setchecked(follows);
      // A following ID shows the English (US) text and its own stored text is not used.
      fields_[i]->settext(utf8fromutf16(follows ? english().name[id] : names.name[id]));
      fields_[i]->setenabled(!follows);
    }
  } else {
    d_len->setchecked(false);
    for (int i = 0; i < 4; ++i) {
      fields_[i]->settext("");
      fields_[i]->setenabled(false);
      boxes_[i]->setchecked(false);
      boxes_[i]->setenabled(false);
    }
  }
  n_adv->setenabled(languages.used[lang]);
  filling_ = false;
}

void Tform_names::storelanguage() {
  const std::uint16_t lang = namelanguage;
  lname &names = languages.names[lang];
  const std::string *defaults[3] = {&defaultfamily, &defaultstyle, &defaultfullname};
  for (int i = 0; i < 3; ++i) {
    const std::uint16_t id = namesfieldids[i];
    // IDs that follow English (US) keep the empty text d_nClick gave them.
    if (names.present[id]) continue;
    std::u16string text = utf16fromutf8(fields_[i]->text());
    // The default language never stores an empty name: it falls back to the default names the New
    // font dialog sets.
    if (lang == langdefault && text.empty()) text = utf16fromutf8(*defaults[i]);
    names.name[id] = text;
  }
  if (!names.present[0]) {
    std::u16string text = memoline(d_namecr->text());
    if (lang == langdefault && text.empty()) text = u" - Created with Vorn 3.2";
    names.name[0] = text;
  }
}

void Tform_names::d_namelistChange(ui::Object &) {
  int i = d_namelist->itemindex();
  // An index of -1 (nothing chosen) or one past the list is ignored, and nothing is stored.
  if (i < 0 || i >= nlanguages) return;
  // Storing before namelanguage changes puts the typed text into the language being left.
  storelanguage();
  namelanguage = static_cast<std::uint16_t>(i + 1);
  showlanguage();
}

void Tform_names::d_lenClick(ui::Object &) {
  if (filling_) return;
  const std::uint16_t lang = namelanguage;
  languages.used[lang] = d_len->checked();
  // A language comes in, or goes out, with nothing of its own.
  lname &names = languages.names[lang];
  // Every ID below languagenameids is cleared, not only the four shown here.
  for (std::uint16_t id = 0; id < languagenameids; ++id) {
    names.name[id].clear();
    names.present[id] = false;
  }
  showlanguage();
}

void Tform_names::d_nClick(int field) {
  if (filling_) return;
  // What was typed into the other fields stays: the language is stored before it is shown
  // again.
  storelanguage();
  const std::uint16_t id = namesfieldids[field];
  lname &names = languages.names[namelanguage];
  if (boxes_[field]->checked()) {
    names.present[id] = true;
    names.name[id].clear();
  } else {
    names.present[id] = false;
    names.name[id] = english().name[id];  // a starting point for the language's own text
  }
  showlanguage();
}

void Tform_names::n_advClick(ui::Object &) {
  // Nothing opens for a language that is not in use, even if the button is reached.
  if (!languages.used[namelanguage]) return;
  launchdialog(form_advname);
}

void Tform_names::IDOkClick(ui::Object &) { close(); }

// Runs on every close, so OK and the close box both keep what was typed.
void Tform_names::FormClose(ui::Object &, ui::Closeaction &) { storelanguage(); }

void shownamesdialog() { launchdialog(form_names); }
