// Font names, its advanced page and Rename font on the headless widget set: the follow and used
// flags, storing on every switch and close, the fallback names, line breaks, names outside the
// Basic Multilingual Plane, and the rename command answered both ways.
#include <string>

#include "fontdialogs.h"
#include "model/names.h"
#include "shell/dialogs/dlg_advname.h"
#include "shell/dialogs/dlg_names.h"
#include "shell/dialogs/dlg_rename.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"
#include "shell/fontcommands.h"

using ui::headless::messages;
using ui::headless::queueanswer;

namespace {

constexpr std::uint16_t german = 16;  // German(Standard)

lname &lang(std::uint16_t n) { return languages.names[n]; }

// English (US) names, and German in the font following English (US) for the full name.
void samplenames() {
  lang(1).name[0] = u"(c) Someone";
  lang(1).name[1] = u"Sample";
  lang(1).name[2] = u"Bold";
  lang(1).name[4] = u"Sample Bold";
  lang(1).name[3] = u"Sample-Bold-1";
  lang(1).name[5] = u"Version 1.000";
  lang(1).name[13] = u"Licence text";
  languages.used[1] = true;
  languages.used[2] = true;
  languages.used[german] = true;
  lang(german).name[1] = u"Muster";
  lang(german).name[2] = u"Fett";
  lang(german).present[4] = true;
}

// The name of the edit a label of the form stands for ("" when no label reads so).
std::string findfield(ui::Form &form, const std::string &label) {
  for (int i = 1; i <= 18; ++i) {
    const std::string name = "D_aname" + std::to_string(i);
    if (auto *l = form.findas<ui::Label>((name + "_label").c_str()); l && l->caption() == label)
      return name;
  }
  return "";
}

// Opens Font names on a language, runs the script, closes with OK.
void onlanguage(std::uint16_t language, const std::function<void(Tform_names &)> &script) {
  rundialog<Tform_names>(shownamesdialog, [&](Tform_names &d) {
    if (language != 1) d.d_namelist->widgetitemindex(language - 1);
    script(d);
    d.IDOk->click();
  });
}

}  // namespace

TEST_F(FontDialogTest, NamesShowFollowAndUsedFlags) {
  samplenames();
  rundialog<Tform_names>(shownamesdialog, [](Tform_names &d) {
    EXPECT_EQ(d.caption(), "Font names");
    EXPECT_EQ(d.d_namelist->count(), nlanguages);
    EXPECT_EQ(d.d_namelist->text(), "English (US)");
    EXPECT_EQ(namelanguage, 1);
    // English (US): always in the font, its own texts, nothing to follow.
    EXPECT_TRUE(d.d_len->checked());
    EXPECT_FALSE(d.d_len->enabled());
    for (ui::CheckBox *b : {d.d_n1, d.d_n2, d.d_n3, d.d_n4}) EXPECT_FALSE(b->enabled());
    EXPECT_EQ(d.D_name1->text(), "Sample");
    EXPECT_EQ(d.d_namecr->text(), "(c) Someone");
    EXPECT_TRUE(d.n_adv->enabled());

    d.d_namelist->widgetitemindex(german - 1);
    EXPECT_EQ(namelanguage, german);
    EXPECT_TRUE(d.d_len->checked());
    EXPECT_TRUE(d.d_len->enabled());
    EXPECT_EQ(d.D_name1->text(), "Muster");
    EXPECT_TRUE(d.D_name1->enabled());
    EXPECT_FALSE(d.d_n1->checked());
    EXPECT_TRUE(d.d_n3->checked());  // the full name follows English (US)
    EXPECT_EQ(d.D_name3->text(), "Sample Bold");
    EXPECT_FALSE(d.D_name3->enabled());

    d.d_namelist->widgetitemindex(1);  // Macintosh: always in the font
    EXPECT_TRUE(d.d_len->checked());
    EXPECT_FALSE(d.d_len->enabled());

    d.d_namelist->widgetitemindex(4);  // English(Australian), not in the font
    EXPECT_FALSE(d.d_len->checked());
    EXPECT_TRUE(d.d_len->enabled());
    EXPECT_FALSE(d.n_adv->enabled());
    for (ui::Control *c : {static_cast<ui::Control *>(d.D_name1), static_cast<ui::Control *>(d.d_namecr)}) {
      EXPECT_FALSE(c->enabled());
      EXPECT_EQ(c->text(), "");
    }
    EXPECT_FALSE(d.d_n1->enabled());
    d.n_adv->click();  // refused: no modal run is queued, so one would fail the test
  });
  EXPECT_TRUE(messages().empty());
}

TEST_F(FontDialogTest, NamesBoxesActAtOnce) {
  samplenames();
  lang(german).name[7] = u"Marke";
  onlanguage(german, [](Tform_names &d) {
    // What was typed into one field stays when another field's box is used.
    typeinto(d.D_name1, "Beispiel");
    d.d_n3->click();  // unticked: starts from the English (US) text
    EXPECT_FALSE(lang(german).present[4]);
    EXPECT_EQ(d.D_name3->text(), "Sample Bold");
    EXPECT_TRUE(d.D_name3->enabled());
    EXPECT_EQ(d.D_name1->text(), "Beispiel");
    typeinto(d.D_name3, "Beispiel Fett");
    d.d_n2->click();  // ticked: follows, its own text gone
    EXPECT_TRUE(lang(german).present[2]);
    EXPECT_EQ(lang(german).name[2], u"");
    EXPECT_EQ(d.D_name2->text(), "Bold");
    EXPECT_FALSE(d.D_name2->enabled());
  });
  EXPECT_EQ(lang(german).name[1], u"Beispiel");
  EXPECT_EQ(lang(german).name[4], u"Beispiel Fett");

  // Out of the font and back in: the language starts empty, following nothing.
  onlanguage(german, [](Tform_names &d) {
    d.d_len->click();
    EXPECT_FALSE(languages.used[german]);
    d.d_len->click();
    EXPECT_TRUE(languages.used[german]);
    EXPECT_EQ(d.D_name1->text(), "");
    EXPECT_TRUE(d.D_name1->enabled());
  });
  for (std::uint16_t id = 0; id < languagenameids; ++id) {
    EXPECT_EQ(lang(german).name[id], u"") << id;
    EXPECT_FALSE(lang(german).present[id]) << id;
  }
  onlanguage(german, [](Tform_names &d) { d.d_len->click(); });
  EXPECT_FALSE(languages.used[german]);
  EXPECT_EQ(lang(german).name[1], u"");
}

TEST_F(FontDialogTest, NamesStoreOnEverySwitchAndClose) {
  samplenames();
  defaultfamily = "My Font";
  defaultstyle = "Regular";
  defaultfullname = "My Font";
  rundialog<Tform_names>(shownamesdialog, [](Tform_names &d) {
    typeinto(d.D_name1, "");
    typeinto(d.D_name2, "");
    typeinto(d.D_name3, "Changed");
    typeinto(d.d_namecr, "");
    d.d_namelist->widgetitemindex(german - 1);  // English (US) stored here
    EXPECT_EQ(lang(1).name[1], u"My Font");
    typeinto(d.D_name2, "Halbfett");
  });  // closed by the title bar: German stored too
  EXPECT_EQ(lang(1).name[2], u"Regular");
  EXPECT_EQ(lang(1).name[4], u"Changed");
  EXPECT_EQ(lang(1).name[0], u" - Created with Vorn 3.2");
  EXPECT_EQ(lang(german).name[2], u"Halbfett");
  EXPECT_EQ(lang(german).name[4], u"");  // follows: no text of its own
  EXPECT_EQ(namelanguage, german);

  // Line breaks in the copyright become one blank each; a second language left empty stays
  // empty.
  struct Case {
    const char *typed;
    const char16_t *stored;
  } cases[] = {{"(c) 2024\r\nSomeone", u"(c) 2024 Someone"},
               {"(c) 2024\nSomeone", u"(c) 2024 Someone"},
               {"a\r\n\r\nb\n", u"a  b "},
               {"", u" - Created with Vorn 3.2"}};
  for (const Case &c : cases) {
    onlanguage(1, [&](Tform_names &d) { typeinto(d.d_namecr, c.typed); });
    EXPECT_EQ(lang(1).name[0], c.stored) << c.typed;
  }
  onlanguage(german, [](Tform_names &d) { typeinto(d.d_namecr, ""); });
  EXPECT_EQ(lang(german).name[0], u"");
}

TEST_F(FontDialogTest, NamesOutsideTheBasicPlane) {
  samplenames();
  lang(1).name[1] = u"Fraktur \U0001D509\U0001D51E";
  onlanguage(1, [](Tform_names &d) {
    EXPECT_EQ(d.D_name1->text(), "Fraktur \xF0\x9D\x94\x89\xF0\x9D\x94\x9E");
    typeinto(d.D_name3, "\xF0\x9F\x98\x80 Smile");
  });
  EXPECT_EQ(lang(1).name[1], u"Fraktur \U0001D509\U0001D51E");  // shown and stored back unchanged
  EXPECT_EQ(lang(1).name[4], u"\U0001F600 Smile");
  EXPECT_EQ(lang(1).name[4].size(), 8u);  // a surrogate pair and six units
}

TEST_F(FontDialogTest, AdvancedNamesPage) {
  samplenames();
  // Each field shows and edits the name ID of its label.
  const struct {
    const char *label;
    std::uint16_t id;
  } fields[] = {{"Unique ID:", 3},
                {"Version:", 5},
                {"License URL:", 14},
                {"Preferred family:", 16},
                {"Preferred subfamily:", 17},
                {"Mac name:", 18},
                {"Sample text:", 19},
                {"PS findfont name::", 20},
                {"WWS family:", 21},
                {"WWS subfamily:", 22}};
  for (std::uint16_t id = 3; id <= 22; ++id)
    lang(1).name[id] = u"name " + std::u16string(1, char16_t('@' + id));
  namelanguage = 1;
  rundialog<Tform_advname>([] { launchdialog(form_advname); },
                           [&](Tform_advname &d) {
                             for (const auto &f : fields) {
                               SCOPED_TRACE(f.label);
                               const std::string field = findfield(d, f.label);
                               ASSERT_FALSE(field.empty());
                               EXPECT_EQ(d.findas<ui::Edit>(field.c_str())->text(),
                                         "name " + std::string(1, char('@' + f.id)));
                               typeinto(d.findas<ui::Edit>(field.c_str()),
                                        std::string("typed ") + f.label);
                             }
                             d.IDOk->click();
                           });
  for (const auto &f : fields)
    EXPECT_EQ(utf8fromutf16(lang(1).name[f.id]), std::string("typed ") + f.label);
  EXPECT_EQ(lang(1).name[15], u"name O");  // reserved: no field, left alone
  for (std::uint16_t id = 3; id <= 22; ++id) lang(1).name[id].clear();
  samplenames();

  // IDs 3 and 5 to 22 all follow: the page follows. ID 15, reserved, counts among them.
  for (std::uint16_t id = 5; id <= 22; ++id) lang(german).present[id] = true;
  lang(german).present[3] = true;
  lang(german).present[22] = false;
  lang(german).name[22] = u"eigene";
  namelanguage = german;
  rundialog<Tform_advname>([] { launchdialog(form_advname); },
                           [](Tform_advname &d) {
                             EXPECT_FALSE(d.d_na->checked());
                             EXPECT_EQ(d.D_aname[17]->text(), "eigene");  // ID 22, its own
                             d.IDCancel->click();
                           });
  EXPECT_FALSE(lang(german).present[5]);
  lang(german).name[22].clear();
  for (std::uint16_t id = 3; id <= 22; ++id) lang(german).present[id] = id != 4;
  rundialog<Tform_advname>([] { launchdialog(form_advname); }, [](Tform_advname &d) {
    EXPECT_EQ(d.caption(), "Font names - advanced");
    EXPECT_EQ(d.d_anlan->text(), "German(Standard)");
    EXPECT_FALSE(d.d_anlan->enabled());
    EXPECT_TRUE(d.d_na->checked());
    EXPECT_TRUE(d.d_na->enabled());
    EXPECT_EQ(d.D_aname[0]->text(), "Sample-Bold-1");  // the English (US) unique ID
    EXPECT_FALSE(d.D_aname[0]->enabled());
    EXPECT_EQ(d.D_aname[17]->text(), "");  // English (US) has no ID 22
    d.IDOk->click();
  });
  EXPECT_TRUE(lang(german).present[22]);
  EXPECT_EQ(lang(german).name[3], u"");  // following: nothing stored of its own

  // Unticked: every ID starts from the English (US) text; OK stores the edits.
  rundialog<Tform_advname>([] { launchdialog(form_advname); }, [](Tform_advname &d) {
    d.d_na->click();
    EXPECT_FALSE(lang(german).present[3]);
    EXPECT_EQ(lang(german).name[13], u"Licence text");
    EXPECT_EQ(d.D_aname[9]->text(), "Licence text");  // ID 13
    EXPECT_TRUE(d.D_aname[9]->enabled());
    typeinto(d.D_aname[9], "Lizenz");
    typeinto(d.D_aname[17], "WWS");
    d.IDOk->click();
  });
  EXPECT_EQ(lang(german).name[13], u"Lizenz");
  EXPECT_EQ(lang(german).name[22], u"WWS");
  for (std::uint16_t id = 5; id <= 22; ++id) EXPECT_FALSE(lang(german).present[id]) << id;

  // One of the IDs not following: the page does not follow, and Cancel stores no text.
  lang(german).present[3] = true;
  rundialog<Tform_advname>([] { launchdialog(form_advname); }, [](Tform_advname &d) {
    EXPECT_FALSE(d.d_na->checked());
    EXPECT_EQ(d.D_aname[9]->text(), "Lizenz");
    typeinto(d.D_aname[9], "Anders");
    d.IDCancel->click();
  });
  EXPECT_FALSE(lang(german).present[3]);
  EXPECT_EQ(lang(german).name[13], u"Lizenz");

  namelanguage = 1;
  rundialog<Tform_advname>([] { launchdialog(form_advname); }, [](Tform_advname &d) {
    EXPECT_FALSE(d.d_na->enabled());
    EXPECT_EQ(d.D_aname[1]->text(), "Version 1.000");
    EXPECT_TRUE(d.D_aname[1]->enabled());
  });

  // Opened from Font names for the language shown there.
  ui::headless::queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_names &>(f);
    d.d_namelist->widgetitemindex(german - 1);
    d.n_adv->click();
    d.IDOk->click();
  });
  ui::headless::queuemodal([](ui::Form &f) {
    EXPECT_EQ(static_cast<Tform_advname &>(f).d_anlan->text(), "German(Standard)");
  });
  shownamesdialog();
}

TEST_F(FontDialogTest, RenameDialog) {
  samplenames();
  rundialog<Tform_rename>(showrenamedialog, [](Tform_rename &d) {
    EXPECT_EQ(renamemode, -1);
    EXPECT_EQ(d.caption(), "Rename font");
    EXPECT_EQ(d.IDOk->caption(), "Rename");
    EXPECT_TRUE(d.dt_neremove->checked());
    EXPECT_EQ(d.D_name3->text(), "Sample Bold");
    typeinto(d.D_name3, "   ");
    queueanswer(ui::IDOK);
    d.IDOk->click();
    EXPECT_TRUE(onlymessage("Fill Blank Fields"));
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(renamemode, -1);
    typeinto(d.D_name1, " New ");
    typeinto(d.D_name3, "New Bold");
    d.dt_nerename->click();
    d.IDOk->click();
  });
  EXPECT_EQ(renamemode, 1);
  EXPECT_EQ(fontnamefamily, u" New ");  // stored as typed
  EXPECT_EQ(fontnamesubfamily, u"Bold");
  EXPECT_EQ(fontnamefull, u"New Bold");
  rundialog<Tform_rename>(showrenamedialog, [](Tform_rename &d) { d.IDOk->click(); });
  EXPECT_EQ(renamemode, 0);
  rundialog<Tform_rename>(showrenamedialog, [](Tform_rename &d) { typeinto(d.D_name1, "X"); });
  EXPECT_EQ(renamemode, -1);
}
