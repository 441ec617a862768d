// The controls dialogs choose with, on the headless widget set: drop-down lists, radio
// buttons, group boxes, pages, sliders, list views with check boxes, and the focus rules of
// controls that never take the keys. The program's changes and the user's (the widget*
// methods the widget sets call) are told apart by the events they run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "testsupport.h"

using namespace ui;

namespace {

class ChoiceControls : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    form = new Form();
    form->setbounds(0, 0, 400, 300);
    form->show();
  }
  void TearDown() override {
    delete form;
    resetallstate();
  }
  Form *form = nullptr;
};

// One step on a drop-down: what is done, then the selection, the text and the number of
// change events so far.
struct Combostep {
  const char *what;
  std::function<void(ComboBox &)> act;
  int index;
  const char *text;
  int events;
};

void runsteps(ComboBox &c, const std::vector<Combostep> &steps) {
  int events = 0;
  c.onchange = [&](Object &) { ++events; };
  for (const char *s : {"Thin", "Normal", "Bold"}) c.additem(s);
  for (const Combostep &s : steps) {
    s.act(c);
    EXPECT_EQ(c.itemindex(), s.index) << s.what;
    EXPECT_EQ(c.text(), s.text) << s.what;
    EXPECT_EQ(events, s.events) << s.what;
  }
}

}  // namespace

TEST_F(ChoiceControls, ADropDownListShowsOnlyItsLines) {
  auto *c = new ComboBox(form);
  EXPECT_EQ(c->style(), Combostyle::dropdownlist);
  runsteps(*c, {
      {"program selects", [](ComboBox &c) { c.setitemindex(1); }, 1, "Normal", 0},
      {"program sets a line's text", [](ComboBox &c) { c.settext("Bold"); }, 2, "Bold", 0},
      {"program sets another text", [](ComboBox &c) { c.settext("Heavy"); }, -1, "", 0},
      {"user chooses", [](ComboBox &c) { c.widgetitemindex(0); }, 0, "Thin", 1},
      {"user chooses it again", [](ComboBox &c) { c.widgetitemindex(0); }, 0, "Thin", 1},
      {"typing is not possible", [](ComboBox &c) { c.widgettext("x"); }, 0, "Thin", 1},
      {"index outside", [](ComboBox &c) { c.setitemindex(3); }, -1, "", 1},
      {"user chooses again", [](ComboBox &c) { c.widgetitemindex(2); }, 2, "Bold", 2},
      {"lines cleared", [](ComboBox &c) { c.clearitems(); }, -1, "", 2},
  });
}

TEST_F(ChoiceControls, ADropDownTakesTypedText) {
  auto *c = new ComboBox(form, Combostyle::dropdown);
  runsteps(*c, {
      {"program sets a text", [](ComboBox &c) { c.settext("Heavy"); }, -1, "Heavy", 0},
      {"user types a line's text", [](ComboBox &c) { c.widgettext("Bold"); }, 2, "Bold", 1},
      {"user types on", [](ComboBox &c) { c.widgettext("Bolder"); }, -1, "Bolder", 2},
      // The toolkit reports no selection while the user types; the text stays.
      {"toolkit's -1", [](ComboBox &c) { c.widgetitemindex(-1); }, -1, "Bolder", 2},
      {"user chooses", [](ComboBox &c) { c.widgetitemindex(0); }, 0, "Thin", 3},
      {"program selects", [](ComboBox &c) { c.setitemindex(1); }, 1, "Normal", 3},
      {"program selects none", [](ComboBox &c) { c.setitemindex(-1); }, -1, "", 3},
  });
  EXPECT_EQ(c->indexof("Normal"), 1);
  EXPECT_EQ(c->indexof("normal"), -1);
}

TEST_F(ChoiceControls, RadioButtonsOfOneParentExcludeEachOther) {
  auto *a = new RadioButton(form);
  auto *b = new RadioButton(form);
  auto *group = new GroupBox(form);
  auto *c = new RadioButton(group);
  auto *d = new RadioButton(group);
  std::vector<std::string> log;
  for (auto [r, n] : {std::pair{a, "a"}, {b, "b"}, {c, "c"}, {d, "d"}}) {
    r->onchange = [&log, r, n](Object &) { log.push_back(std::string(n) + (r->checked() ? "+" : "-")); };
    r->onclick = [&log, n](Object &) { log.push_back(std::string("click ") + n); };
  }
  EXPECT_FALSE(a->checked() || b->checked() || c->checked() || d->checked());

  a->click();          // the user checks a
  b->setchecked(true);  // the program checks b: a goes first
  c->click();          // another parent, another group
  b->click();          // already checked: nothing
  EXPECT_EQ(log, (std::vector<std::string>{"a+", "click a", "a-", "b+", "c+", "click c"}));
  EXPECT_TRUE(b->checked() && c->checked());
  EXPECT_FALSE(a->checked() || d->checked());

  // The toolkit reports the old button's release and the new one's check separately.
  log.clear();
  d->widgetchecked(true);
  c->widgetchecked(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c-", "d+", "click d"}));

  // None checked again; a disabled button takes no click.
  b->setchecked(false);
  a->setenabled(false);
  a->click();
  EXPECT_FALSE(a->checked() || b->checked());
}

TEST_F(ChoiceControls, AGroupBoxPlacesItsChildrenBelowItsCaption) {
  auto *g = new GroupBox(form);
  g->setbounds(10, 20, 200, 100);
  auto *inside = new Label(g);
  inside->setalign(Align::client);
  EXPECT_EQ(g->clientleft(), 2);
  EXPECT_EQ(g->clienttop(), 20);
  EXPECT_EQ(inside->boundsrect(), (Rect{0, 0, 196, 78}));
}

TEST_F(ChoiceControls, APageControlShowsOnePageAtATime) {
  auto *pc = new PageControl(form);
  pc->setbounds(0, 0, 300, 200);
  EXPECT_EQ(pc->activepageindex(), -1);
  TabSheet *pages[3];
  Edit *edits[3];
  for (int i = 0; i < 3; ++i) {
    pages[i] = new TabSheet(pc);
    pages[i]->setcaption("Step " + std::to_string(i + 1));
    edits[i] = new Edit(pages[i]);
  }
  int events = 0;
  pc->onchange = [&](Object &) { ++events; };
  EXPECT_EQ(pc->pagecount(), 3);
  EXPECT_EQ(pc->activepage(), pages[0]);  // the first page shows from the start
  EXPECT_EQ(pages[1]->boundsrect(), (Rect{2, 32, 298, 198}));
  EXPECT_TRUE(edits[0]->showing());
  EXPECT_FALSE(edits[1]->showing());

  // A control on a hidden page cannot take the focus, and loses it when its page goes.
  edits[1]->setfocus();
  EXPECT_EQ(headless::focusedcontrol(), nullptr);
  edits[0]->setfocus();
  pc->setactivepageindex(1);  // the program's choice: no event
  EXPECT_EQ(headless::focusedcontrol(), nullptr);
  EXPECT_TRUE(edits[1]->showing());
  pc->widgetactivepage(2);  // the user's choice
  pc->widgetactivepage(2);
  pc->setactivepageindex(7);
  EXPECT_EQ(pc->activepageindex(), 2);
  EXPECT_EQ(events, 1);

  // Where the toolkit puts the pages, they go.
  pc->widgetpagerect(Rect{3, 30, 297, 196});
  EXPECT_EQ(pages[0]->boundsrect(), (Rect{3, 30, 297, 196}));

  // The shown page going: the next one takes its place; the last one going: the one before.
  pc->setactivepageindex(1);
  delete pages[1];
  EXPECT_EQ(pc->activepage(), pages[2]);
  EXPECT_TRUE(pages[2]->visible());
  delete pages[2];
  EXPECT_EQ(pc->activepage(), pages[0]);
  delete pages[0];
  EXPECT_EQ(pc->activepageindex(), -1);
}

TEST_F(ChoiceControls, ATrackBarStaysInItsRange) {
  auto *t = new TrackBar(form);
  std::vector<int> moved;
  t->onchange = [&](Object &) { moved.push_back(t->position()); };
  t->setrange(1, 254);
  t->setposition(0);
  EXPECT_EQ(t->position(), 1);
  t->setposition(128);
  t->widgetposition(133);
  t->widgetposition(133);
  t->widgetposition(999);
  t->setrange(10, 100);  // the position moves into the new range, silently
  EXPECT_EQ(t->position(), 100);
  t->setrange(50, 20);
  EXPECT_EQ(t->max(), 50);
  EXPECT_EQ(t->position(), 50);
  EXPECT_EQ(moved, (std::vector<int>{133, 254}));
}

TEST_F(ChoiceControls, AListViewKeepsRowsChecksAndSelection) {
  auto *v = new ListView(form);
  v->setcheckboxes(true);
  for (const char *c : {"Feature", "Type", "Description"}) v->addcolumn(c, 80);
  EXPECT_EQ(v->additem("liga", {"liga", "Ligatures"}), 0);
  EXPECT_EQ(v->additem("kern", {"kern"}), 1);
  int events = 0;
  v->onchange = [&](Object &) { ++events; };

  v->setchecked(0, true);  // the program
  v->setchecked(5, true);
  v->widgetchecked(1, true);  // the user
  v->widgetchecked(1, true);
  v->widgetchecked(-1, true);
  v->widgetitemindex(1);
  v->setitemindex(9);
  EXPECT_TRUE(v->checked(0) && v->checked(1));
  EXPECT_FALSE(v->checked(5));
  EXPECT_EQ(v->itemindex(), -1);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(v->item(0).subitems[1], "Ligatures");
  EXPECT_EQ(v->item(7).caption, "");
  EXPECT_EQ(v->columns()[2].caption, "Description");

  v->setitemindex(0);
  v->clearitems();
  EXPECT_EQ(v->count(), 0);
  EXPECT_EQ(v->itemindex(), -1);
}

TEST_F(ChoiceControls, OnlyControlsThatTakeKeysTakeTheFocus) {
  struct Case {
    const char *what;
    std::function<Control *(Control *)> make;
    bool takes;
  };
  const std::vector<Case> cases = {
      {"edit", [](Control *p) { return new Edit(p); }, true},
      {"read-only edit",
       [](Control *p) {
         auto *e = new Edit(p);
         e->setreadonly(true);
         return e;
       },
       true},
      {"drop-down list", [](Control *p) { return new ComboBox(p); }, true},
      {"radio button", [](Control *p) { return new RadioButton(p); }, true},
      {"track bar", [](Control *p) { return new TrackBar(p); }, true},
      {"list view", [](Control *p) { return new ListView(p); }, true},
      {"page control", [](Control *p) { return new PageControl(p); }, true},
      {"label", [](Control *p) { return new Label(p); }, false},
      {"group box", [](Control *p) { return new GroupBox(p); }, false},
      {"picture", [](Control *p) { return new Image(p); }, false},
      {"speed button", [](Control *p) { return new SpeedButton(p); }, false},
      {"paint box", [](Control *p) { return new PaintBox(p); }, false},
      {"disabled drop-down",
       [](Control *p) {
         auto *c = new ComboBox(p);
         c->setenabled(false);
         return c;
       },
       false},
      {"edit in a disabled group box",
       [](Control *p) {
         auto *g = new GroupBox(p);
         g->setenabled(false);
         return new Edit(g);
       },
       false},
  };
  auto *keeper = new Edit(form);
  for (const Case &c : cases) {
    keeper->setfocus();
    Control *k = c.make(form);
    k->setfocus();
    EXPECT_EQ(headless::focusedcontrol() == k, c.takes) << c.what;
    EXPECT_EQ(headless::focusedcontrol() == keeper, !c.takes) << c.what;
  }

  // Disabling what holds the focus, or what it stands in, takes the focus away.
  auto *group = new GroupBox(form);
  auto *inside = new Edit(group);
  inside->setfocus();
  group->setenabled(false);
  EXPECT_EQ(headless::focusedcontrol(), nullptr);
}

TEST_F(ChoiceControls, AReadOnlyEditTakesNoTyping) {
  auto *e = new Edit(form);
  int changes = 0;
  e->onchange = [&](Object &) { ++changes; };
  e->setreadonly(true);
  e->settext("1501");
  e->widgettext("typed");
  EXPECT_EQ(e->text(), "1501");
  EXPECT_EQ(changes, 1);
}

// A dialog of the new controls, answered by a script as the user would.
TEST_F(ChoiceControls, AScriptedDialogReadsTheUsersChoices) {
  auto *dlg = new Form();
  auto *kind = new ComboBox(dlg);
  for (const char *s : {"Glyph index", "ASCII character", "Unicode (hex)"}) kind->additem(s);
  kind->setitemindex(0);
  auto *group = new GroupBox(dlg);
  auto *current = new RadioButton(group);
  auto *all = new RadioButton(group);
  current->setchecked(true);
  auto *slider = new TrackBar(dlg);
  slider->setrange(3, 7);
  slider->setposition(5);
  auto *files = new ListView(dlg);
  files->setcheckboxes(true);
  files->additem("first");
  files->additem("second");
  auto *ok = new Button(dlg);
  std::string chosen;
  ok->onclick = [&](Object &) {
    chosen = kind->text() + "|" + (all->checked() ? "all" : "current") + "|" +
             std::to_string(slider->position()) + "|" + (files->checked(1) ? "second" : "");
    dlg->setmodalresult(mrOK);
  };
  headless::queuemodal([&](Form &) {
    kind->widgetitemindex(2);
    all->click();
    slider->widgetposition(7);
    files->widgetchecked(1, true);
    ok->click();
  });
  EXPECT_EQ(dlg->showmodal(), mrOK);
  EXPECT_EQ(chosen, "Unicode (hex)|all|7|second");
  delete dlg;
}
