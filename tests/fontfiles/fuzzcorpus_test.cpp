// The seed corpus of the sfnt reader's fuzz target, replayed as the fuzz target reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fontfiles/sfntreader.h"
#include "fontreadtest.h"
#include "platform/ui/headless.h"

namespace {

using ReadFontCorpus = FontReadTest;

TEST_F(ReadFontCorpus, EverySeedReadsWithoutHarm) {
  const char *src = std::getenv("VORN_SOURCE_DIR");
  std::filesystem::path dir = std::filesystem::path(src ? src : ".") / "fuzz" / "corpus" / "readfont";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int seeds = 0;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) {
    std::string bytes = readbytes(entry.path().string());
    bool collection = bytes.compare(0, 4, "ttcf") == 0;
    // A collection's font number (1 to 4) comes from the file's last byte; a last byte of 6 gives
    // 1 + 6 % 4 = 3.
    std::uint16_t number = collection ? std::uint16_t(1 + std::uint8_t(bytes.back()) % 4) : 0;
    // State is reset for each seed so nothing carries over between seeds, and every message box is
    // answered with 1.
    resetallstate();
    ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
    try {
      if (collection) listcollectionfonts(entry.path().string());
      readfontfile(entry.path().string(), number);
    } catch (const IoError &) {
    }
    ++seeds;
  }
  // Proves the corpus directory held at least one seed.
  EXPECT_GT(seeds, 0);
}

}  // namespace
