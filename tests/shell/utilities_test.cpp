// Folders, date texts and time stamps, and the small shell helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "model/bytes.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "shell/folders.h"
#include "shell/utilities.h"
#include "testsupport.h"

namespace {

class Utilities : public ::testing::Test {
 protected:
  void SetUp() override { resetallstate(); }
  // The test clock is cleared before the shared reset, so no test inherits a fixed time.
  void TearDown() override {
    setclockfortests(nullptr);
    resetallstate();
  }
};

// The third Tdatetime field stays 0. The milliseconds are passed last.
Tdatetime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return Tdatetime{std::uint16_t(y), std::uint16_t(mo), 0, std::uint16_t(d), std::uint16_t(h),
                   std::uint16_t(mi), std::uint16_t(s), std::uint16_t(ms)};
}

}  // namespace

TEST_F(Utilities, FoldersAreFixed) {
  EXPECT_EQ(installfolder(1), "/opt/rudorodev");
  EXPECT_EQ(installfolder(0), "vorn3");
  EXPECT_EQ(configfolder(1), "/etc/opt/rudorodev");
  EXPECT_EQ(configfolder(2), "vorn3");
  EXPECT_EQ(tempfolder(), "/tmp");
  EXPECT_EQ(settingsfolderpath(1), "/var/opt/Vorn32");
}

TEST_F(Utilities, TestRootMovesEveryFolder) {
  TempTree t;
  // The root ends in "/", and each folder is that root followed by its usual absolute path.
  setfolderrootfortests(t.path() + "/");
  EXPECT_EQ(installfolder(1), t.path() + "/opt/rudorodev");
  EXPECT_EQ(configfolder(1), t.path() + "/etc/opt/rudorodev");
  EXPECT_EQ(tempfolder(), t.path() + "/tmp");
  // Start-up passes 1: the shared data folder is only named, never made.
  std::string shared = settingsfolderpath(1);
  EXPECT_EQ(shared, t.path() + "/var/opt/Vorn32");
  EXPECT_FALSE(std::filesystem::exists(shared));
  // With 0 one level is made when the parent exists; a failure is ignored.
  EXPECT_EQ(settingsfolderpath(0), shared);
  EXPECT_FALSE(std::filesystem::exists(shared));
  std::filesystem::create_directories(t.file("var/opt"));
  // Now that var/opt exists, the single level Vorn32 can be created.
  settingsfolderpath(0);
  EXPECT_TRUE(std::filesystem::is_directory(shared));
}

TEST_F(Utilities, DateTextsAndStamps) {
  struct Case {
    Tdatetime t;
    const char *stamp;
    std::int64_t seconds;
  };
  // Stamps count whole seconds from 1904-01-01; milliseconds are dropped, so 999 ms at the epoch
  // still gives 0. Example: 1 March 1904 is 31 + 29 = 60 days in, and 60 × 86400 = 5184000.
  const Case cases[] = {
      {at(2000, 1, 1), "2000:1:1", 3029529600},
      {at(2015, 1, 1), "2015:1:1", 3502915200},
      {at(2014, 3, 5, 13, 7, 9, 999), "2014:3:5", 3476869629},
      {at(1904, 1, 1, 0, 0, 0, 999), "1904:1:1", 0},
      {at(1904, 3, 1), "1904:3:1", 5184000},  // across 29 February 1904
  };
  for (const Case &c : cases) {
    setclockfortests(&c.t);
    EXPECT_EQ(datestamp(), c.stamp);
    EXPECT_EQ(secondssince1904(), c.seconds) << c.stamp;
  }
}

TEST_F(Utilities, StampsFollowTheLocalClock) {
  // With the time zone fixed to UTC the stamp is the Unix time moved to 1904.
  const char *old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  // 2082844800 is 24107 days (66 years including 17 leap days) times 86400. The clock may tick
  // during the call, so the stamp is bracketed by readings taken before and after it.
  std::int64_t before = std::int64_t(std::time(nullptr)) + 2082844800;
  std::int64_t stamp = secondssince1904();
  std::int64_t after = std::int64_t(std::time(nullptr)) + 2082844800;
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
}

TEST_F(Utilities, RedrawStatusBarAndFolderDisplay) {
  auto *f = new ui::Form();
  f->show();
  auto *p = new ui::PaintBox(f);
  int paints = 0;
  p->onpaint = [&](ui::Object &, ui::Canvas &) { ++paints; };
  ui::application.processmessages();
  redrawcontrol(*p, ui::Rect{1, 1, 2, 2});
  ui::application.processmessages();
  // One paint comes from showing the form and a second from the invalidated rectangle.
  EXPECT_EQ(paints, 2);

  auto *bar = new ui::StatusBar(f);
  setstatusbar(f, nullptr, bar);
  EXPECT_EQ(keptstatusbar(), bar);

  // Launching succeeds by default. Once refused is set, openfolder returns false, but both paths
  // are still recorded in order.
  EXPECT_TRUE(openfolder("/var/opt/Vorn32/actions"));
  ui::headless::setlaunchresult(ui::Launch::refused);
  EXPECT_FALSE(openfolder("/var/opt/Vorn32/opentype"));
  EXPECT_EQ(ui::headless::launches(),
            (std::vector<std::string>{"/var/opt/Vorn32/actions", "/var/opt/Vorn32/opentype"}));
}
