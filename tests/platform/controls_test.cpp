// Forms and controls on the headless widget set: layout, the close and modal protocols, key
// routing, activation, and exceptions that must end at the application object.
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/messagebox.h"
#include "platform/draw/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "testsupport.h"

using namespace ui;

namespace {

class Controls : public ::testing::Test {
 protected:
  void SetUp() override { resetallstate(); }
  void TearDown() override { resetallstate(); }
};

}  // namespace

TEST_F(Controls, AlignedChildrenShareTheClientArea) {
  auto *f = new Form();
  f->setbounds(10, 10, 400, 300);
  auto *bar = new StatusBar(f);
  auto *top = new Label(f);
  top->setheight(30);
  top->setalign(Align::top);
  auto *rest = new PaintBox(f);
  rest->setalign(Align::client);
  EXPECT_EQ(bar->boundsrect(), (Rect{0, 277, 400, 300}));
  EXPECT_EQ(top->boundsrect(), (Rect{0, 0, 400, 30}));
  EXPECT_EQ(rest->boundsrect(), (Rect{0, 30, 400, 277}));

  int resized = 0;
  rest->onresize = [&](Object &) { ++resized; };
  f->setbounds(10, 10, 500, 200);
  EXPECT_EQ(bar->boundsrect(), (Rect{0, 177, 500, 200}));
  EXPECT_EQ(rest->boundsrect(), (Rect{0, 30, 500, 177}));
  EXPECT_EQ(resized, 1);

  // A hidden aligned control gives its room back.
  bar->hide();
  EXPECT_EQ(rest->boundsrect(), (Rect{0, 30, 500, 200}));
}

TEST_F(Controls, ConstraintsLimitTheSize) {
  auto *f = new Form();
  f->setconstraints(230, 230, 300, 2000);
  f->setbounds(0, 0, 11, 5000);
  EXPECT_EQ(f->width(), 230);
  EXPECT_EQ(f->height(), 2000);
  f->setwidth(1000);
  EXPECT_EQ(f->width(), 300);
}

TEST_F(Controls, CloseActionsOfFormsAndMainForm) {
  auto *main = new Form();
  auto *tool = new Form(nullptr, main);
  application.setmainform(main);
  main->show();
  tool->show();

  // A form other than the main one hides by default.
  tool->close();
  EXPECT_FALSE(tool->visible());

  // Closeaction none keeps it; free releases it once the event is over.
  Closeaction next = Closeaction::none;
  tool->onclose = [&](Object &, Closeaction &a) { a = next; };
  tool->show();
  tool->close();
  EXPECT_TRUE(tool->visible());
  next = Closeaction::free;
  tool->close();
  EXPECT_EQ(application.forms().size(), 2u);
  application.flushreleases();
  EXPECT_EQ(application.forms().size(), 1u);

  // A close query that refuses stops everything.
  main->onclosequery = [](Object &, bool &can) { can = false; };
  main->close();
  EXPECT_FALSE(application.terminated());
  // Freeing the main form ends the application.
  main->onclosequery = nullptr;
  main->close();
  EXPECT_TRUE(application.terminated());
}

TEST_F(Controls, ModalRunsAreAnsweredByTheScript) {
  auto *dlg = new Form();
  dlg->name = "dlg";
  auto *edit = new Edit(dlg);
  auto *ok = new Button(dlg);
  std::string taken;
  ok->onclick = [&](Object &) {
    taken = edit->text();
    dlg->setmodalresult(mrOK);
  };
  headless::queuemodal([&](Form &f) {
    EXPECT_TRUE(f.inmodal());
    EXPECT_TRUE(f.visible());
    edit->settext("250");
    ok->click();
  });
  EXPECT_EQ(dlg->showmodal(), mrOK);
  EXPECT_EQ(taken, "250");
  EXPECT_FALSE(dlg->visible());

  // A script that leaves the form open closes it as its close box would: Cancel.
  headless::queuemodal([](Form &) {});
  EXPECT_EQ(dlg->showmodal(), mrCancel);

  // No script: the test learns of it.
  EXPECT_THROW(dlg->showmodal(), std::logic_error);
  EXPECT_FALSE(dlg->inmodal());
}

TEST_F(Controls, HandlerExceptionsEndAtTheApplication) {
  auto *f = new Form();
  auto *b = new Button(f);
  b->onclick = [](Object &) { throw std::runtime_error("boom"); };
  b->click();  // must not throw
  ASSERT_EQ(headless::exceptions().size(), 1u);
  EXPECT_EQ(headless::exceptions()[0], "boom");

  // A custom report handler takes over; a handler that throws itself is contained too.
  std::string seen;
  application.onexception = [&](const std::string &w) { seen = w; };
  auto *p = new PaintBox(f);
  p->onmousedown = [](Object &, Mousebutton, Shiftstate, int, int) { throw 42; };
  p->mousedown(Mousebutton::left, ssLeft, 1, 1);
  EXPECT_EQ(seen, "Unknown exception");
  application.onexception = [](const std::string &) { throw std::runtime_error("again"); };
  EXPECT_NO_THROW(b->click());
}

TEST_F(Controls, KeysGoToThePreviewingFormFirst) {
  auto *f = new Form();
  f->show();
  f->keypreview = true;
  auto *p = new PaintBox(f);
  std::vector<std::string> order;
  f->onkeydown = [&](Object &, int &key, Shiftstate s) {
    order.push_back("form");
    if (key == VK_DELETE && (s & ssCtrl)) key = 0;
  };
  p->onkeydown = [&](Object &, int &, Shiftstate) { order.push_back("box"); };
  EXPECT_EQ(p->keydown(VK_A, 0), VK_A);
  EXPECT_EQ(p->keydown(VK_DELETE, ssCtrl), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"form", "box", "form"}));

  // Return and Escape press the default and cancel buttons; a disabled one is skipped.
  auto *ok = new Button(f);
  auto *cancel = new Button(f);
  ok->setdefault(true);
  cancel->setcancel(true);
  int oks = 0, cancels = 0;
  ok->onclick = [&](Object &) { ++oks; };
  cancel->onclick = [&](Object &) { ++cancels; };
  f->onkeydown = nullptr;
  EXPECT_EQ(p->keydown(VK_RETURN, 0), 0);
  EXPECT_EQ(p->keydown(VK_ESCAPE, 0), 0);
  ok->setenabled(false);
  EXPECT_EQ(p->keydown(VK_RETURN, 0), VK_RETURN);
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(cancels, 1);

  // In a memo that takes typing Return is a new line (left to the widget), Escape still
  // cancels; a read-only memo lets Return press the default button.
  ok->setenabled(true);
  auto *memo = new Memo(f);
  EXPECT_EQ(memo->keydown(VK_RETURN, 0), VK_RETURN);
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(memo->keydown(VK_ESCAPE, 0), 0);
  EXPECT_EQ(cancels, 2);
  memo->setreadonly(true);
  EXPECT_EQ(memo->keydown(VK_RETURN, 0), 0);
  EXPECT_EQ(oks, 2);
}

TEST_F(Controls, EscapeClosesADialogWithoutACancelButtonAsItsCloseBox) {
  auto *dlg = new Form();
  auto *edit = new Edit(dlg);
  auto *ok = new Button(dlg);
  ok->setdefault(true);
  int closes = 0, oks = 0;
  bool refuse = false;
  ok->onclick = [&](Object &) { ++oks; };
  dlg->onclosequery = [&](Object &, bool &canclose) { canclose = !refuse; };
  dlg->onclose = [&](Object &, Closeaction &) { ++closes; };
  headless::queuemodal([&](Form &f) {
    EXPECT_EQ(edit->keydown(VK_ESCAPE, ssShift), VK_ESCAPE);  // with a modifier: not a cancel
    EXPECT_TRUE(f.inmodal());
    refuse = true;  // a dialog that refuses to close stays up, as with its close box
    EXPECT_EQ(edit->keydown(VK_ESCAPE, 0), 0);
    EXPECT_TRUE(f.inmodal());
    refuse = false;
    EXPECT_EQ(edit->keydown(VK_ESCAPE, 0), 0);
    EXPECT_FALSE(f.inmodal());
  });
  EXPECT_EQ(dlg->showmodal(), mrCancel);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(oks, 0);
  EXPECT_FALSE(dlg->visible());

  // A window that is not shown modally keeps Escape for its own handlers.
  auto *w = new Form();
  w->show();
  auto *box = new Edit(w);
  EXPECT_EQ(box->keydown(VK_ESCAPE, 0), VK_ESCAPE);
  EXPECT_TRUE(w->visible());
  delete w;
  delete dlg;
}

TEST_F(Controls, APressGivesTheFocusToABoxThatTakesIt) {
  auto *f = new Form();
  f->show();
  auto *plain = new PaintBox(f);
  auto *keys = new PaintBox(f);
  keys->settakesfocus(true);
  plain->mousedown(Mousebutton::left, ssLeft, 1, 1);
  EXPECT_EQ(headless::focusedcontrol(), nullptr);
  keys->mousedown(Mousebutton::right, ssRight, 1, 1);
  EXPECT_EQ(headless::focusedcontrol(), keys);
  plain->mousedown(Mousebutton::left, ssLeft, 1, 1);
  EXPECT_EQ(headless::focusedcontrol(), keys);  // a plain box leaves the focus where it is
  delete f;
}

TEST_F(Controls, ValueControlsReportChanges) {
  auto *f = new Form();
  auto *e = new Edit(f);
  auto *c = new CheckBox(f);
  auto *m = new MainMenu(f);
  auto *item = new MenuItem(m);
  int edits = 0, checks = 0, clicks = 0;
  e->onchange = [&](Object &) { ++edits; };
  c->onchange = [&](Object &) { ++checks; };
  item->onclick = [&](Object &) { ++clicks; };

  e->settext("a");
  e->widgettext("ab");  // typed by the user
  e->settext("ab");     // no change, no event
  EXPECT_EQ(edits, 2);
  EXPECT_EQ(e->text(), "ab");

  c->click();
  EXPECT_TRUE(c->checked());
  c->setchecked(true);
  EXPECT_EQ(checks, 1);

  item->click();
  item->setenabled(false);
  item->click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f->menu(), m);
  delete m;
  EXPECT_EQ(f->menu(), nullptr);
}

TEST_F(Controls, StatusPanelsIgnoreIndicesOutside) {
  auto *f = new Form();
  auto *s = new StatusBar(f);
  for (int w : {1, 200, 420}) s->addpanel(w);
  s->setpaneltext(1, "Glyph #: 0");
  s->setpaneltext(3, "x");
  s->setpaneltext(-1, "x");
  EXPECT_EQ(s->paneltext(1), "Glyph #: 0");
  EXPECT_EQ(s->paneltext(3), "");
  EXPECT_EQ(s->panelwidth(2), 420);
  EXPECT_EQ(s->height(), 23);
}

TEST_F(Controls, ActivationFollowsTheFrontWindow) {
  auto *a = new Form();
  auto *b = new Form();
  int appon = 0, appoff = 0, aon = 0;
  application.onactivate = [&](Object &) { ++appon; };
  application.ondeactivate = [&](Object &) { ++appoff; };
  a->onactivate = [&](Object &) { ++aon; };
  a->bringtofront();
  EXPECT_TRUE(a->active());
  EXPECT_TRUE(application.active());
  b->bringtofront();
  EXPECT_FALSE(a->active());
  EXPECT_TRUE(b->active());
  b->hide();  // the next window in front becomes active again
  EXPECT_TRUE(a->active());
  a->hide();
  EXPECT_FALSE(application.active());
  EXPECT_EQ(appon, 1);
  EXPECT_EQ(appoff, 1);
  EXPECT_EQ(aon, 2);
}

TEST_F(Controls, MaximisingTakesTheScreenAndRestores) {
  headless::setscreensize(1024, 768);
  auto *f = new Form();
  f->setbounds(40, 40, 801, 451);
  int changes = 0;
  f->onwindowstatechange = [&](Object &) { ++changes; };
  f->setwindowstate(Windowstate::maximized);
  EXPECT_EQ(f->boundsrect(), (Rect{0, 0, 1024, 768}));
  f->setwindowstate(Windowstate::normal);
  EXPECT_EQ(f->boundsrect(), (Rect{40, 40, 841, 491}));
  EXPECT_EQ(changes, 2);
}

TEST_F(Controls, PaintBoxesPaintWhenMarked) {
  auto *f = new Form();
  f->show();
  auto *p = new PaintBox(f);
  p->setbounds(0, 0, 20, 10);
  int paints = 0;
  p->onpaint = [&](Object &, Canvas &c) {
    ++paints;
    draw::Bitmap b(20, 10);
    b.fill(rgbcolour(255, 0, 0));
    c.draw(0, 0, b);
  };
  application.processmessages();
  EXPECT_EQ(paints, 1);
  application.processmessages();  // nothing marked: no paint
  EXPECT_EQ(paints, 1);
  p->invalidate();
  p->update();
  EXPECT_EQ(paints, 2);
  const draw::Bitmap &shown = headless::lastpaint(*p);
  ASSERT_EQ(shown.width(), 20);
  EXPECT_EQ(shown.pixel(5, 5), (draw::Pixel{0, 0, 255, 255}));
}

TEST_F(Controls, MessageBoxesRaiseTheSharedFlag) {
  std::vector<int> flags;
  headless::setmessagehandler([&](const headless::Shownmessage &m) {
    flags.push_back(msgshowing);
    return m.flags == (mbYesNo | mbIconQuestion) ? idNo : idOK;
  });
  EXPECT_EQ(showmessagebox("Continue?\r\nReally?", "Attention", mbYesNo | mbIconQuestion), idNo);
  EXPECT_EQ(msgshowing, 0);
  ASSERT_EQ(headless::messages().size(), 1u);
  EXPECT_EQ(headless::messages()[0].text, "Continue?\r\nReally?");
  EXPECT_EQ(headless::messages()[0].caption, "Attention");

  // Queued answers come first; a box nobody answers fails loudly and still lowers the flag.
  headless::queueanswer(idCancel);
  EXPECT_EQ(showmessagebox("Save?", "Close", mbYesNoCancel | mbIconQuestion), idCancel);
  headless::setmessagehandler(nullptr);
  EXPECT_THROW(showmessagebox("?", "", mbOK), std::logic_error);
  EXPECT_EQ(msgshowing, 0);
  EXPECT_EQ(flags, (std::vector<int>{1}));

  // While the main window is being created the flag stays up across a box.
  msgshowing = 1;
  headless::queueanswer(idOK);
  showmessagebox("x", "Error", mbOK | mbIconWarning);
  EXPECT_EQ(msgshowing, 1);
  msgshowing = 0;
}

TEST_F(Controls, CtrlIsPartOfTheShiftState) {
  EXPECT_TRUE(ctrlpressed(ssCtrl));
  EXPECT_TRUE(ctrlpressed(ssCtrl | ssShift | ssLeft));
  EXPECT_FALSE(ctrlpressed(ssShift | ssAlt | ssLeft));
  EXPECT_FALSE(ctrlpressed(0));
}

TEST_F(Controls, FindLooksUpNamedControls) {
  auto *f = new Form();
  auto *p = new PaintBox(f);
  p->name = "hPanel";
  EXPECT_EQ(f->findas<PaintBox>("hPanel"), p);
  EXPECT_EQ(f->find("none"), nullptr);
  EXPECT_EQ(p->parentform(), f);
}
