// Global > Convert to PS curves and Convert to TT curves on a real font, judged by outside
// tools: the font converted to cubic curves and saved as .otf, and converted back and saved as
// .ttf, passes ots-sanitize, and FreeType, drawing unhinted at 50 pixels per em, draws every glyph
// of each within a pixel of the original .ttf.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <filesystem>
#include <string>
#include <vector>

#include "editor/currentglyph.h"
#include "mainwindowfixture.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "shell/filecommands.h"
#include "shell/glyphcommands.h"

namespace {

const char *const source = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// A glyph drawn by FreeType: the pixels of at least half coverage, in pixel coordinates with y
// growing downwards from the baseline.
struct Drawn {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<bool> on;
  bool at(int x, int y) const {
    const int c = x - left, r = top - y;
    return c >= 0 && r >= 0 && c < width && r < rows && on[std::size_t(r * width + c)];
  }
};

class Drawing {
 public:
  explicit Drawing(const std::string &path) {
    ok_ = FT_Init_FreeType(&lib_) == 0 && FT_New_Face(lib_, path.c_str(), 0, &face_) == 0 &&
          FT_Set_Pixel_Sizes(face_, 0, 50) == 0;
  }
  ~Drawing() {
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  bool ok() const { return ok_; }
  long glyphs() const { return face_ ? face_->num_glyphs : 0; }
  std::string format() const { return face_ ? FT_Get_Font_Format(face_) : ""; }
  Drawn draw(unsigned id) const {
    Drawn d;
    if (FT_Load_Glyph(face_, id, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) return d;
    const FT_Bitmap &b = face_->glyph->bitmap;
    d.left = face_->glyph->bitmap_left;
    d.top = face_->glyph->bitmap_top;
    d.width = int(b.width);
    d.rows = int(b.rows);
    for (int r = 0; r < d.rows; ++r)
      for (int c = 0; c < d.width; ++c) d.on.push_back(b.buffer[r * b.pitch + c] >= 128);
    return d;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
  bool ok_ = false;
};

// Every pixel set in a has a set pixel of b within one pixel.
bool within(const Drawn &a, const Drawn &b) {
  for (int r = 0; r < a.rows; ++r)
    for (int c = 0; c < a.width; ++c) {
      if (!a.on[std::size_t(r * a.width + c)]) continue;
      const int x = a.left + c, y = a.top - r;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = b.at(x + dx, y + dy);
      if (!near) return false;
    }
  return true;
}

// The glyph IDs whose drawings differ by more than a pixel, of a saved font of that format.
std::vector<unsigned> farglyphs(const std::string &path, const std::string &format) {
  Drawing original(source), saved(path);
  EXPECT_TRUE(original.ok() && saved.ok()) << path;
  EXPECT_EQ(saved.format(), format);
  EXPECT_EQ(saved.glyphs(), original.glyphs()) << path;
  std::vector<unsigned> far;
  int inked = 0;
  for (unsigned id = 0; id < unsigned(original.glyphs()); ++id) {
    const Drawn a = original.draw(id), b = saved.draw(id);
    if (!within(a, b) || !within(b, a)) far.push_back(id);
    for (bool on : b.on) inked += on ? 1 : 0;
  }
  EXPECT_GT(inked, 100000) << path;  // the glyphs were drawn, not just both empty
  return far;
}

class ConvertJudge : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    std::filesystem::create_directories(tree.file("tmp"));
  }
  // File > Save as to path with the dialog's filter (1 .ttf, 2 .otf).
  void saveas(const std::string &path, int filter) {
    ui::headless::queuefiledialog([path, filter](ui::FileDialog &d) {
      d.filename = path;
      d.filterindex = filter;
      return true;
    });
    EXPECT_TRUE(savecommand()) << path;
  }
};

}  // namespace

TEST_F(ConvertJudge, ConvertedFontsDrawAsTheOriginal) {
  ASSERT_TRUE(std::filesystem::exists(source)) << "tools/install-deps installs fonts-liberation";
  ui::headless::queuefiledialog([](ui::FileDialog &d) {
    d.filename = source;
    d.filterindex = 1;
    return true;
  });
  opencommand();
  ASSERT_EQ(fontopen, 1);

  ui::headless::queueanswer(idYes);
  convertcommand(false);
  const std::string otf = tree.file("converted.otf");
  ui::headless::queueanswer(idOK);  // the notice naming the hinting tables the conversion dropped
  saveas(otf, 2);
  EXPECT_TRUE(otsclean(otf));
  EXPECT_EQ(farglyphs(otf, "CFF"), std::vector<unsigned>{});

  ui::headless::queueanswer(idYes);
  convertcommand(true);
  const std::string ttf = tree.file("back.ttf");
  ui::headless::queueanswer(idOK);
  saveas(ttf, 1);  // refused with a message if a glyph had stayed cubic
  EXPECT_TRUE(otsclean(ttf));
  EXPECT_EQ(farglyphs(ttf, "TrueType"), std::vector<unsigned>{});
  // The two questions, and after each save the word that the source's hinting tables went with
  // the instructions the conversion dropped.
  const auto &shown = ui::headless::messages();
  ASSERT_EQ(shown.size(), 4u);
  for (std::size_t i : {1u, 3u})
    EXPECT_EQ(shown[i].text, "The tables cvt, fpgm and prep of the font opened serve TrueType "
                             "instructions, which the file saved does not have, and were left out.");
}
