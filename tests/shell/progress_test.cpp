// The progress window: its steps from the font-file readers and writers, and its close, which
// only sets the cancel flag.
#include <gtest/gtest.h>

#include "fontfiles/progress.h"
#include "platform/ui/application.h"
#include "shell/progress.h"
#include "testsupport.h"

TEST(ProgressWindow, StepsMoveTheBarAndCloseSetsTheCancelFlag) {
  resetallstate();
  stepprogress(50);  // no window: nothing happens
  EXPECT_EQ(Thprogress, nullptr);

  createprogress();
  ASSERT_NE(Thprogress, nullptr);
  EXPECT_TRUE(Thprogress->visible());
  EXPECT_FALSE(Thprogress->inmodal());
  EXPECT_EQ(Thprogress->caption(), "");
  EXPECT_EQ(Thprogress->formstyle(), ui::Formstyle::stayontop);
  EXPECT_EQ(Thprogress->borderstyle(), ui::Borderstyle::dialog);
  EXPECT_EQ(Thprogress->clientwidth(), 313);
  EXPECT_EQ(Thprogress->clientheight(), 49);
  EXPECT_EQ(Thprogress->hProgressBar->boundsrect(), (ui::Rect{24, 16, 288, 32}));
  EXPECT_EQ(Thprogress->hProgressBar->max(), 100);

  stepprogress(37);
  EXPECT_EQ(Thprogress->hProgressBar->position(), 37);
  stepprogress(250);  // kept within the range
  EXPECT_EQ(Thprogress->hProgressBar->position(), 100);

  EXPECT_FALSE(progresscancelled());
  Thprogress->close();  // the close box
  EXPECT_TRUE(progresscancelled());
  EXPECT_TRUE(Thprogress->visible());  // the operation frees it, not the user

  freeprogress();
  EXPECT_EQ(Thprogress, nullptr);
  EXPECT_FALSE(progresscancelled());
  stepprogress(10);  // the handler is gone with the window

  createprogress();  // a new operation starts with the flag clear
  EXPECT_FALSE(progresscancelled());
  freeprogress();
  EXPECT_TRUE(ui::application.forms().empty());
  resetallstate();
}
