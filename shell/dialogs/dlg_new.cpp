#include "shell/dialogs/dlg_new.h"

#include <string>

#include "fontfiles/words.h"
#include "model/bytes.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"
#include "shell/folders.h"
#include "shell/settings.h"

Tform_new *form_new = nullptr;

Tform_new::Tform_new() {
  name = "form_new";
  setcaption("New font");
  d_picture = new ui::Image(this);
  d_picture->name = "d_picture";
  d_picture->setbounds(12, 12, 64, 64);
  D_name1 = addfield(this, "D_name1", "Family name:", 88, 12, 96, 172);
  addlabel(this, "D_name1_example", "(eg Arial)", 368, 15, 86);
  D_name2 = addfield(this, "D_name2", "Sub family:", 88, 44, 96, 172);
  addlabel(this, "D_name2_example", "(Bold)", 368, 47, 86);
  D_name3 = addfield(this, "D_name3", "Full name:", 88, 76, 96, 172);
  addlabel(this, "D_name3_example", "(Arial Bold)", 368, 79, 86);
  addlabel(this, "d_namecr_label", "Copyright:", 88, 111, 96);
  d_namecr = new ui::Memo(this);
  d_namecr->name = "d_namecr";
  d_namecr->setbounds(188, 108, 258, 52);
  d_nmgroup = addgroup(this, "d_nmgroup", "Metrics:", 88, 170, 358, 74);
  d_nmps = addradio(d_nmgroup, "d_nmps", "PostScript (em size=1000)", 10, 4, 330);
  d_nmtt = addradio(d_nmgroup, "d_nmtt", "TrueType (em size=2048)", 10, 28, 330);
  IDOk = addbutton(this, "IDOk", "OK", 366, 256, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { OKClicked(s); };
  setupdialogform(*this, 458, 292);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

std::string newfontcopyright() {
  // Starts zeroed; getdatetime fills in the current date.
  Tdatetime now{};
  getdatetime(now);
  return "\xC2\xA9" + inttext(now.year) + " " + "Vorn light 3.2 user";
}

void Tform_new::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  d_picture->setimagefile(datafolder + "/icons/newfont.png");
  // A CFF outline format preselects the PostScript metrics; any other format preselects TrueType.
  if (newfontformat == formatcff)
    d_nmps->setchecked(true);
  else
    d_nmtt->setchecked(true);
  // The same defaults are written to the default names and to the font-name globals, so the close
  // box leaves them in place.
  defaultfamily = "My Font";
  defaultstyle = "Regular";
  defaultfullname = "My Font";
  fontnamefamily = utf16fromutf8(defaultfamily);
  fontnamesubfamily = utf16fromutf8(defaultstyle);
  fontnamefull = utf16fromutf8(defaultfullname);
  fontnamecopyright.clear();
  D_name1->settext(defaultfamily);
  D_name2->settext(defaultstyle);
  D_name3->settext(defaultfullname);
  d_namecr->settext(newfontcopyright());
}

void Tform_new::OKClicked(ui::Object &) {
  for (ui::Edit *e : {D_name1, D_name2, D_name3}) {
    if (trimmedtext(e->text()).empty()) {
      showmessagebox("Fill Blank Fields", "Error", mbOK | mbIconWarning);
      return;
    }
  }
  // Only a confirmed dialog changes the outline choice.
  newfontchoice = d_nmps->checked() ? newfontps : newfonttt;
  fontnamefamily = utf16fromutf8(D_name1->text());
  fontnamesubfamily = utf16fromutf8(D_name2->text());
  fontnamefull = utf16fromutf8(D_name3->text());
  fontnamecopyright = memoline(d_namecr->text());
  close();
}

void shownewfontdialog() {
  launchdialog(form_new, [](Tform_new &form) { form.IDOk->setheight(22); });
}
