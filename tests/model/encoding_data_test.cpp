// The committed encoding data are exactly what the generator makes from the public sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

// The source tree: from the test environment, else from where this file was compiled.
std::filesystem::path sourceroot() {
  if (const char *src = std::getenv("VORN_SOURCE_DIR")) return src;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

std::string slurp(const fs::path &p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Every regular file under root/sub, by its path relative to root.
std::set<std::string> filesunder(const fs::path &root, const std::string &sub) {
  std::set<std::string> out;
  if (!fs::exists(root / sub)) return out;
  for (const auto &e : fs::recursive_directory_iterator(root / sub))
    if (e.is_regular_file() && e.path().filename() != ".keep") out.insert(fs::relative(e.path(), root).string());
  return out;
}

TEST(EncodingData, RegeneratedDataMatchTheCommittedFiles) {
  fs::path root = sourceroot();
  TempTree out;
  std::string cmd = "/usr/bin/python3 '" + (root / "tools/gen-encdata").string() + "' --out '" + out.path() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0)
      << "the generator failed: its inputs come from the packages unicode-data and python3-fonttools";

  std::set<std::string> made = filesunder(out.path(), "data/enc");
  std::set<std::string> committed = filesunder(root, "data/enc");
  committed.erase("data/enc/README.md");
  EXPECT_EQ(made, committed);
  made.insert("data/kerning/standard.dat");
  EXPECT_EQ(filesunder(out.path(), "data/composites"), filesunder(root, "data/composites"));
  for (const std::string &f : filesunder(out.path(), "data/composites")) made.insert(f);
  made.insert("model/encodingtables.inc");
  for (const std::string &f : made) {
    ASSERT_TRUE(fs::exists(root / f)) << f;
    EXPECT_TRUE(slurp(root / f) == slurp(fs::path(out.path()) / f)) << f << " differs from what the generator makes";
  }
  // The kerning preset reader stops at a blank line.
  std::string kern = slurp(root / "data/kerning/standard.dat");
  EXPECT_EQ(kern.find("\n\n"), std::string::npos);
  EXPECT_GT(std::count(kern.begin(), kern.end(), '\n'), 200);
}

}  // namespace
