#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/binio.h"
#include "model/glyphstore.h"
#include "model/runfolder.h"
#include "model/tables.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

class GlyphStore : public ::testing::Test {
 protected:
  void SetUp() override { resetallstate(); }
  void TearDown() override { resetallstate(); }
  void start(std::uint64_t threshold = 0) {
    setstorethresholdfortests(threshold);
    ASSERT_TRUE(initglyphstore(tree.path()));
  }
  TempTree tree;
};

std::uint16_t append(const std::string &bytes) {
  std::uint16_t s = beginrecord();
  storewrite(bytes.data(), std::uint32_t(bytes.size()));
  endrecord();
  return s;
}

std::string readrecord(std::uint32_t n) {
  selectrecord(n);
  std::string s(recordsize(), '\0');
  storeread(s.data(), std::uint32_t(s.size()));
  return s;
}

std::string filebytes(const std::string &path) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  std::string s;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

}  // namespace

TEST_F(GlyphStore, EmptyStoreAndUsageText) {
  start();
  std::uint32_t cap = 1;
  EXPECT_EQ(storeused(cap), 0u);
  EXPECT_EQ(cap, 65536000u);
  EXPECT_EQ(storeusagetext(), "0");
  EXPECT_EQ(storerecordcount(), 0);
  // The overflow file lives in a private folder of this run, inside the temporary folder.
  const std::string &name = overflowfilename();
  EXPECT_EQ(fs::path(name).parent_path().string(), runfolder());
  EXPECT_EQ(fs::path(runfolder()).parent_path().string(), tree.path());
  EXPECT_EQ(fs::path(name).filename().string(), "unis" + runtag + ".tmp");
  struct stat st;
  ASSERT_EQ(stat(runfolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
}

TEST_F(GlyphStore, UsageTextMarksSpill) {
  start();
  beginrecord();
  skipbytes(65536000);
  endrecord();
  EXPECT_EQ(storeusagetext(), "65536000");
  selectrecord(1);
  ASSERT_TRUE(resizerecord(65536001));
  EXPECT_EQ(storeusagetext(), "65536001.");
}

TEST_F(GlyphStore, WriteStraddlingTheThreshold) {
  start();
  beginrecord();
  skipbytes(65535980);
  std::string data = "ABCDEFGHIJKLMNOPQRST";
  storewrite(data.data(), 20);
  endrecord();
  EXPECT_EQ(filebytes(overflowfilename()), "KLMNOPQRST");
  selectrecord(1);
  skipbytes(65535980);
  std::string back(20, '\0');
  storeread(back.data(), 20);
  EXPECT_EQ(back, data);
}

TEST_F(GlyphStore, PartCases) {
  start();
  append(std::string(10, 'a'));
  append(std::string(5, 'b'));
  append("ccc");
  std::uint64_t oldstart3 = 15;
  selectrecord(1);
  ASSERT_TRUE(resizerecord(12));
  EXPECT_EQ(storecursor(), 0u);
  selectrecord(3);
  EXPECT_EQ(storecursor(), oldstart3 + 2);
  EXPECT_EQ(readrecord(3), "ccc");
  EXPECT_EQ(readrecord(1).substr(0, 10), std::string(10, 'a'));  // the kept part stays

  truncatestore(2);
  EXPECT_EQ(storerecordcount(), 2);
  std::uint32_t cap;
  EXPECT_EQ(storeused(cap), 17u);
  EXPECT_EQ(beginrecord(), 3);
  EXPECT_EQ(storecursor(), 17u);
  storewrite("zz", 2);
  endrecord();
  EXPECT_EQ(readrecord(3), "zz");
  EXPECT_EQ(readrecord(2), "bbbbb");
}

TEST_F(GlyphStore, LastSlotAndRefusals) {
  start();
  for (std::uint32_t i = 1; i <= 65535; ++i) {
    ASSERT_EQ(beginrecord(), i);
    std::uint8_t b = std::uint8_t(i);
    storewrite(&b, 1);
  }
  endrecord();
  EXPECT_EQ(beginrecord(), 0);  // no slot 65,536, and no wrap to slot 0
  EXPECT_EQ(storerecordcount(), 65535);
  ASSERT_TRUE(selectrecord(65535));
  std::uint8_t b = 0;
  storeread(&b, 1);
  EXPECT_EQ(b, std::uint8_t(65535));
  EXPECT_EQ(storecursor(), 65535u);
  EXPECT_FALSE(selectrecord(0));
  EXPECT_FALSE(selectrecord(65536));
  selectrecord(65535);
  ASSERT_TRUE(resizerecord(3));
  EXPECT_EQ(recordsize(), 3u);
}

TEST_F(GlyphStore, WritesStayInsideTheirRecord) {
  start();
  append("aaaa");
  append("bbbb");
  selectrecord(1);
  skipbytes(2);
  EXPECT_THROW(storewrite("xyz", 3), IoError);
  EXPECT_EQ(readrecord(2), "bbbb");
  selectrecord(2);
  EXPECT_THROW(storewrite("12345", 5), IoError);
  selectrecord(2);
  storewrite("1234", 4);
  EXPECT_EQ(readrecord(2), "1234");
  selectrecord(3);  // no such record
  EXPECT_THROW(storewrite("q", 1), IoError);
}

// Records stay as read until something writes, resizes or begins them again.
TEST_F(GlyphStore, RecordsKnowWhetherTheyChangedSinceTheyWereRead) {
  start();
  for (int i = 0; i < 6; ++i) append("record " + std::to_string(i));
  EXPECT_FALSE(recordunchanged(1)) << "nothing is as read before it is marked";
  markrecordsunchanged();
  for (std::uint32_t n = 1; n <= 6; ++n) EXPECT_TRUE(recordunchanged(n)) << n;
  EXPECT_FALSE(recordunchanged(0));
  EXPECT_FALSE(recordunchanged(7));

  readrecord(1);  // reading changes nothing
  selectrecord(2);
  storewrite("R", 1);  // a write
  selectrecord(3);
  resizerecord(20);  // a resize moves the records after it, which stay as they were
  selectrecord(4);
  resizerecord(recordsize());  // a resize to the same length
  truncatestore(5);            // slot 6 goes...
  append("again");             // ...and comes back as a new record
  const bool expect[] = {true, false, false, true, true, false};
  for (std::uint32_t n = 1; n <= 6; ++n) EXPECT_EQ(recordunchanged(n), expect[n - 1]) << n;
  EXPECT_EQ(readrecord(5), "record 4");

  newglyphstore("next");
  append("x");
  EXPECT_FALSE(recordunchanged(1)) << "a new store holds nothing as read";
}

TEST_F(GlyphStore, SelectingBeyondTheEndThenAppending) {
  start();
  append("one");
  selectrecord(40);  // computes starts of empty slots
  append("two");
  append("three");
  EXPECT_EQ(readrecord(2), "two");
  EXPECT_EQ(readrecord(3), "three");
}

TEST_F(GlyphStore, CopiesFromAndToFiles) {
  start(100);
  std::string data;
  for (int i = 0; i < 3000; ++i) data += char(i * 31 + 7);
  ByteReader in(reinterpret_cast<const std::uint8_t *>(data.data()), data.size());
  beginrecord();
  EXPECT_EQ(storefromfile(in, 3000), 3000u);
  endrecord();
  EXPECT_EQ(readrecord(1), data);
  OutputFile out;
  out.create(tree.file("out.bin"));
  selectrecord(1);
  EXPECT_EQ(storetofile(out, 3000), 3000u);
  out.close();
  EXPECT_EQ(tree.read("out.bin"), data);
  ByteReader shortin(reinterpret_cast<const std::uint8_t *>(data.data()), 10);
  beginrecord();
  EXPECT_EQ(storefromfile(shortin, 20), 0u);
}

// The store against a vector of byte strings, with a small threshold so records lie in
// memory, straddle it and lie in the overflow file.
TEST_F(GlyphStore, DifferentialAgainstByteStrings) {
  for (std::uint64_t threshold : {std::uint64_t(0), std::uint64_t(700), std::uint64_t(5000)}) {
    resetallstate();
    start(threshold);
    std::mt19937 rng(std::uint32_t(threshold + 11));
    std::vector<std::string> model;
    auto randombytes = [&](std::size_t n) {
      std::string s(n, '\0');
      for (auto &c : s) c = char(rng());
      return s;
    };
    auto verify = [&](int step) {
      ASSERT_EQ(storerecordcount(), model.size()) << step;
      std::uint64_t total = 0;
      for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(readrecord(std::uint32_t(i + 1)), model[i]) << "step " << step << " record " << i + 1;
        total += model[i].size();
      }
      std::uint32_t cap;
      ASSERT_EQ(storeused(cap), total) << step;
    };
    for (int step = 0; step < 1500; ++step) {
      std::uint32_t op = rng() % 10;
      if (model.empty() || op < 3) {  // append in pieces
        std::string s = randombytes(rng() % 300);
        ASSERT_NE(beginrecord(), 0);
        for (std::size_t done = 0; done < s.size();) {
          std::size_t n = std::min<std::size_t>(s.size() - done, 1 + rng() % 100);
          storewrite(s.data() + done, std::uint32_t(n));
          done += n;
        }
        if (rng() % 2) endrecord();
        model.push_back(s);
      } else if (op < 5) {  // overwrite inside a record
        std::uint32_t k = rng() % model.size();
        if (model[k].empty()) continue;
        std::uint32_t at = rng() % model[k].size();
        std::string s = randombytes(1 + rng() % (model[k].size() - at));
        selectrecord(k + 1);
        skipbytes(at);
        storewrite(s.data(), std::uint32_t(s.size()));
        model[k].replace(at, s.size(), s);
      } else if (op < 9) {  // resize, then rewrite it whole or in part
        std::uint32_t k = rng() % model.size();
        std::uint32_t len = rng() % 400;
        selectrecord(k + 1);
        ASSERT_TRUE(resizerecord(len)) << step;
        ASSERT_EQ(storecursor(), storecursor());
        model[k].resize(len, '\0');
        EXPECT_EQ(readrecord(k + 1), model[k]) << "kept bytes, step " << step;
        if (rng() % 2) {
          std::string s = randombytes(len);
          selectrecord(k + 1);
          storewrite(s.data(), len);
          model[k] = s;
        }
      } else if (rng() % 4 == 0) {  // truncate
        std::uint32_t n = rng() % (model.size() + 1);
        truncatestore(n);
        model.resize(std::min<std::size_t>(n, model.size()));
      }
      verify(step);
      if (HasFatalFailure()) return;
    }
    if (threshold) {
      EXPECT_GT(fs::file_size(overflowfilename()), 0u);
    }
  }
}

// A write failure at any point of a resize through the scratch file leaves every record as it
// was, and the failure is reported.
TEST_F(GlyphStore, FailedScratchResizeChangesNothing) {
  start(1000);
  std::mt19937 rng(3);
  std::vector<std::string> model;
  for (int i = 0; i < 12; ++i) {
    std::string s(100 + rng() % 200, '\0');
    for (auto &c : s) c = char(rng());
    model.push_back(s);
    append(s);
  }
  int failures = 0;
  // Each resize is tried with a failure at its first, second, ... file write until one runs
  // through: the tail is copied out, the move writes memory first, then the file.
  for (int trial = 0; trial < 8; ++trial) {
    std::uint32_t k = 1 + rng() % 6;
    std::uint32_t len = (trial % 2) ? std::uint32_t(model[k - 1].size() + 1500) : 7;
    for (std::uint32_t n = 1;; ++n) {
      ASSERT_LT(n, 100u);
      selectrecord(k);
      failstorewritefortests(n);
      bool ok = resizerecord(len);
      failstorewritefortests(0);
      if (ok) model[k - 1].resize(len, '\0');
      else ++failures;
      for (std::size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(readrecord(std::uint32_t(i + 1)), model[i]) << "trial " << trial << " n " << n << " record " << i + 1;
      if (ok) break;
    }
  }
  EXPECT_GE(failures, 16);
  EXPECT_FALSE(fs::exists(overflowfilename() + ".tmp"));
}

TEST_F(GlyphStore, PlantedScratchLinkIsNotFollowed) {
  start(100);
  append(std::string(300, 'x'));
  append(std::string(50, 'y'));
  tree.write("victim", "keep me");
  fs::create_symlink(tree.file("victim"), overflowfilename() + ".tmp");
  selectrecord(1);
  ASSERT_TRUE(resizerecord(10));
  EXPECT_EQ(tree.read("victim"), "keep me");
  EXPECT_EQ(readrecord(2), std::string(50, 'y'));
}

TEST_F(GlyphStore, RemovedOverflowFileGivesFailures) {
  start(100);
  append(std::string(300, 'x'));
  append(std::string(50, 'y'));
  fs::remove_all(runfolder());
  selectrecord(1);
  EXPECT_FALSE(resizerecord(400));  // the scratch file cannot be made
  EXPECT_EQ(readrecord(2), std::string(50, 'y'));
  // A new store without its file works in memory and fails beyond it.
  newglyphstore(runtag);
  append(std::string(60, 'a'));
  beginrecord();
  EXPECT_THROW(storewrite(std::string(60, 'b').data(), 60), IoError);
  selectrecord(1);
  EXPECT_FALSE(resizerecord(200));
  EXPECT_EQ(readrecord(1), std::string(60, 'a'));
}

// The process RunFolderIsRemovedOnSignalsAndExit starts: this test program again, which before
// any test makes its glyph store in the folder named by VORN_RUNFOLDER_BASE, writes the run
// folder to the descriptor VORN_RUNFOLDER_FD and ends by the signal VORN_RUNFOLDER_CHILD (0: by
// exit). A fresh program, not a fork: whatever earlier tests left behind (a leak a failed test
// left is reported at exit) cannot change how it ends.
class RunFolderChild : public ::testing::Environment {
 public:
  void SetUp() override {
    const char *how = std::getenv("VORN_RUNFOLDER_CHILD");
    if (!how) return;
    const int sig = std::atoi(how), fd = std::atoi(std::getenv("VORN_RUNFOLDER_FD"));
    bool ok = initglyphstore(std::getenv("VORN_RUNFOLDER_BASE"));
    std::string f = runfolder() + "\n";
    if (!ok || write(fd, f.data(), f.size()) != ssize_t(f.size())) _exit(3);
    close(fd);
    if (sig) raise(sig);
    std::exit(0);
  }
};
const auto *const runfolderchild = ::testing::AddGlobalTestEnvironment(new RunFolderChild);

TEST_F(GlyphStore, RunFolderIsRemovedOnSignalsAndExit) {
  const struct {
    int raised;    // 0: the child exits
    bool ignored;  // the child's caller ignores it (nohup): it stays ignored, the exit cleans up
  } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {0, false}, {SIGHUP, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.raised) + (c.ignored ? " ignored" : ""));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      // The child starts with the signals as a shell hands them to a program in the
      // foreground, whatever this process was given (a background job ignores SIGINT) or left
      // blocked: only the case says otherwise.
      sigset_t unblock;
      sigemptyset(&unblock);
      for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        std::signal(sig, SIG_DFL);
        sigaddset(&unblock, sig);
      }
      sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
      if (c.ignored) std::signal(c.raised, SIG_IGN);
      setenv("VORN_RUNFOLDER_CHILD", std::to_string(c.raised).c_str(), 1);
      setenv("VORN_RUNFOLDER_FD", std::to_string(fds[1]).c_str(), 1);
      setenv("VORN_RUNFOLDER_BASE", tree.path().c_str(), 1);
      execl("/proc/self/exe", "test_model", "--gtest_filter=GlyphStore.RunFolderIsRemovedOnSignalsAndExit",
            static_cast<char *>(nullptr));
      _exit(4);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_GT(n, 1);
    std::string folder(buf, std::size_t(n - 1));
    if (c.raised && !c.ignored) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.raised);
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_FALSE(fs::exists(folder));
  }
}

TEST(RunFolder, TidyPath) {
  EXPECT_EQ(tidypath("  /tmp//vorn-x/./unis1.tmp "), "/tmp/vorn-x/unis1.tmp");
  EXPECT_EQ(tidypath("./a//b"), "a/b");
  EXPECT_EQ(tidypath("   "), "");
}
