// Shared helpers for the test programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A fresh temporary folder, removed when the object goes.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree &) = delete;
  TempTree &operator=(const TempTree &) = delete;
  const std::string &path() const { return root_; }
  std::string file(const std::string &name) const { return root_ + "/" + name; }
  void write(const std::string &name, const std::string &bytes) const;
  std::string read(const std::string &name) const;

 private:
  std::string root_;
};

// The process in a decimal-comma locale (de_DE, built with localedef into a temporary folder)
// while the object lives; the locale and LOCPATH as they were afterwards. active() is false when
// no such locale could be built (the caller skips then).
class DecimalCommaLocale {
 public:
  DecimalCommaLocale();
  ~DecimalCommaLocale();
  DecimalCommaLocale(const DecimalCommaLocale &) = delete;
  DecimalCommaLocale &operator=(const DecimalCommaLocale &) = delete;
  bool active() const { return active_; }

 private:
  TempTree tree_;
  bool active_ = false, hadlocpath_ = false;
  std::string locpath_, before_;
};

// The seed files of the fuzz target's corpus fuzz/corpus/<name>, sorted by path.
std::vector<std::string> corpusseeds(const std::string &name);

// Runs each seed's bytes through a fuzz target's input driver (which gives the promise broken,
// or nullptr); every broken promise fails the test, naming the seed.
void expectseedskeeppromises(const std::vector<std::string> &seeds,
                             const std::function<const char *(const std::uint8_t *, std::size_t)> &run);

// Folder of committed test data (tests/data) and of the source tree; the environment
// variables VORN_TEST_DATA and VORN_SOURCE_DIR override them.
std::string testdatadir();
std::string sourcedir();

// Runs a shell command and returns what it wrote to its standard output; status := its exit
// status as pclose gives it (-1 when it could not be started).
std::string runcommand(const std::string &command, int &status);

// ots-sanitize takes the font as it is: no failure and nothing it had to repair.
::testing::AssertionResult otsclean(const std::string &path);

// The encoding tables and languages from the source tree's data folder (the real glyph list).
void usesourceencodingdata();

// The text of name record id (Windows platform, Unicode encoding, language lang as ttx writes
// it, "0x409") in a ttx dump, trimmed; "" when there is none.
std::string ttxnamerecord(const std::string &ttx, int id, const std::string &lang);

// Puts every piece of model, editor and shell state back as at start-up (the test clock too).
void resetallstate();

// A test that starts and ends with every state reset and has a glyph store of its own in a
// temporary folder.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempTree tree;
};
