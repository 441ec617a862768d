// roundtrip IN [OUT] [--font N] [--view] [--edit] [--gfs] [--features FILE.feax]... [--opentype]
//           [--action FILE.atn] [--composites FILE.cwz|latin|ansi] [--import FILE.svg GLYPHID]...
//           [--addglyph]
//
// Opens IN as the Open command does; with --view selects every glyph in turn as paging through
// the font does (each loaded and committed as it stands); with --edit loads every glyph into
// the edit buffer, marks it modified and commits it as an edit would; with --gfs saves the font
// as a complete glyph data file in a temporary folder (printing its notice, as for OUT below)
// and opens that file as Open (.gfs) data does, so OUT is saved from it; then saves OUT as the
// Save as command does (.otf by its extension or with --opentype, else .ttf); without OUT it
// only opens. Prints the time of each phase, and with the open how many glyphs it turned into
// contours or left empty and what it did not keep of the character map (the Open command's
// messages). Exit 0 on success; otherwise non-zero with the stage where the work stopped and
// the words the Open or Save as command would show. A .ttf is refused, as Save as refuses it,
// while a glyph holds cubic curves.
//
// N is the 0-based face index of a collection (as other font tools count); it is ignored for a
// single-font file.
//
// --features assigns feature files to the font in the order given, as the OpenType features
// dialog does with "Insert selected features": the save compiles them into GDEF, GSUB and GPOS.
// They are compiled from copies in a folder of the driver's own, never the shared data folder.
// Compile errors end the run non-zero with their text, nothing saved.
//
// --action runs the action script on every glyph before saving, as Global > Run Action over all
// glyphs does (each glyph loaded, run and stored; the first failure stops the run and puts the
// font back as it was). The script runs from a copy in a folder of the driver's own. A
// failing glyph ends the run non-zero with the action's message, nothing saved.
//
// --composites runs the composite wizard before saving, as Font > Composite wizard does: on a
// composite script (from a copy in a folder of the driver's own), or on the built-in set "latin"
// ("All Latin glyphs") or "ansi" ("ANSI glyphs"). Prints the wizard's report; a script that
// cannot be read or stops at a line ends the run non-zero with its message, nothing saved.
//
// --import runs Glyph > Import vectors on the glyph GLYPHID (0-based) with the drawing
// FILE.svg chosen in its dialog, after the action and the composite wizard; several are run in
// the order given. A drawing the command refuses ends the run non-zero with its message,
// nothing saved; what it says of a drawing it imports (masks and clip paths not applied) is
// printed after "notice: ".
//
// --addglyph appends an empty glyph, as Glyph > New glyph does, last before the save. The save
// prints what it left out of the font opened after "notice: " (the Save as command's message).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

#include "editor/currentglyph.h"
#include "editor/undo.h"
#include "fontfiles/cffwriter.h"
#include "fontfiles/cmap.h"
#include "fontfiles/featurecompiler.h"
#include "fontfiles/featurestore.h"
#include "fontfiles/fontio.h"
#include "fontfiles/gfsfile.h"
#include "fontfiles/glyfreader.h"
#include "fontfiles/layoutwriter.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/codec.h"
#include "model/encoding.h"
#include "model/glyphstore.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "scripts/actions.h"
#include "scripts/composites_wizard.h"
#include "shell/actioncommands.h"
#include "shell/dialogs/exchange.h"
#include "shell/filecommands.h"
#include "shell/folders.h"
#include "shell/importcommand.h"
#include "shell/utilities.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

bool iscollection(const std::string &path) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char tag[4] = {};
  bool ttc = std::fread(tag, 1, 4, f) == 4 && std::memcmp(tag, "ttcf", 4) == 0;
  std::fclose(f);
  return ttc;
}

bool endswithotf(const std::string &path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot + 1 >= path.size()) return false;
  char c = path[dot + 1];
  return c == 'o' || c == 'O';
}

// What the last save left out of the font opened, as the save commands show it.
void printnotice() {
  std::string notice = savenoticetext();
  for (std::size_t at; (at = notice.find("\r\n")) != std::string::npos;)
    notice.replace(at, 2, "\n");
  if (!notice.empty()) std::printf("notice: %s\n", notice.c_str());
}

// The open font saved as a complete glyph data file (its notice printed) and opened again from
// it.
bool throughgfs() {
  char folder[] = "/tmp/roundtrip-gfs.XXXXXX";
  if (!mkdtemp(folder)) {
    std::fprintf(stderr, "roundtrip: no temporary folder for the glyph data file\n");
    return false;
  }
  const std::string path = std::string(folder) + "/font.gfs";
  bool ok = false;
  try {
    auto t = Clock::now();
    if (!writegfsfile(path, 0, numglyphs > 0 ? numglyphs - 1u : 0u, true)) {
      std::fprintf(stderr, "roundtrip: the glyph data file could not be created\n");
    } else {
      std::printf("gfs    %9.1f ms  saved\n", since(t));
      printnotice();
      t = Clock::now();
      Tgfsread r = readgfsfile(false, path);
      if (r != Tgfsread::done) {
        std::fprintf(stderr, "roundtrip: the glyph data file could not be opened (%d)\n", int(r));
      } else {
        std::printf("gfs    %9.1f ms  opened, %u glyphs\n", since(t), unsigned(numglyphs));
        ok = true;
      }
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "roundtrip: glyph data file: %s\n", e.what());
  }
  std::remove(path.c_str());
  rmdir(folder);
  return ok;
}

int usage() {
  std::fprintf(stderr,
               "usage: roundtrip IN [OUT] [--font N] [--view] [--edit] [--gfs] "
               "[--features FILE.feax]... [--opentype] [--action FILE.atn] "
               "[--composites FILE.cwz|latin|ansi] [--import FILE.svg GLYPHID]... [--addglyph]\n");
  return 2;
}

namespace fs = std::filesystem;

// A data folder of the driver's own, removed at exit: the feature files, the action script and
// the composite script are copied into its sub-folder.
struct Tdriverfolder {
  std::string path;
  ~Tdriverfolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  // Makes the folder (named from pattern, "XXXXXX" at its end) and its sub-folder sub.
  bool make(const char *pattern, const char *sub) {
    std::string name = pattern;
    if (!mkdtemp(name.data())) {
      std::fprintf(stderr, "roundtrip: no temporary folder %s\n", pattern);
      return false;
    }
    path = name;
    std::error_code ec;
    fs::create_directory(path + "/" + sub, ec);
    return true;
  }
};
Tdriverfolder featurefolder;  // "opentype"

std::int32_t compilefromcopies(std::uint16_t glyphcount) {
  return compilefeatures(glyphcount, featurefolder.path);
}

bool reporterrors() {
  std::fprintf(stderr, "%s", featureerrors.c_str());
  return false;
}

// Copies the files and assigns them to the open font; false (with a message) when one cannot be.
bool assignfeatures(const std::vector<std::string> &files) {
  if (!featurefolder.make("/tmp/roundtrip-features.XXXXXX", "opentype")) return false;
  std::error_code ec;
  clearfeaturefiles();
  for (const std::string &file : files) {
    std::string name = fs::path(file).filename().string();
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".feax") == 0)
      name.resize(name.size() - 5);
    const std::string copy = featurefilepath(featurefolder.path, name);
    if (copy.empty() || otsettings.count >= std::int32_t(maxfeaturefiles) || fs::exists(copy)) {
      std::fprintf(stderr,
                   "roundtrip: %s cannot be assigned (a plain name of at most 63 characters, "
                   "each name once, at most 100 files)\n",
                   file.c_str());
      return false;
    }
    if (!fs::copy_file(file, copy, ec)) {
      std::fprintf(stderr, "roundtrip: %s cannot be copied\n", file.c_str());
      return false;
    }
    ++otsettings.count;
    std::memcpy(otsettings.otname[std::size_t(otsettings.count)], name.data(), name.size());
  }
  fontInfo.featureoption = 1;
  fontInfo.layoutkeep = static_cast<std::uint8_t>(fontInfo.layoutkeep | keepwrite);
  installfeaturecompiler(compilefromcopies);
  installlayoutwriters();
  layoutcompiler.continueaftererrors = reporterrors;
  return true;
}

Tdriverfolder actionfolder;     // "actions"
Tdriverfolder compositefolder;  // "composites"

// Copies file into folder's sub-folder as name + extension (name: file's own name less
// extension); false, with a message, when it cannot be.
bool copyscript(const std::string &file, const Tdriverfolder &folder, const char *sub,
                const std::string &extension, std::string &name) {
  name = fs::path(file).filename().string();
  const std::size_t n = extension.size();
  if (name.size() > n && name.compare(name.size() - n, n, extension) == 0)
    name.resize(name.size() - n);
  std::error_code ec;
  const std::string copy = folder.path + "/" + sub + "/" + name + extension;
  if (name.empty() || name.front() == '.' || !fs::copy_file(file, copy, ec)) {
    std::fprintf(stderr, "roundtrip: %s cannot be copied\n", file.c_str());
    return false;
  }
  return true;
}

// Answers the message boxes of a headless run; failure receives the text of one titled "Error".
void answermessages(std::string &failure) {
  ui::headless::setmessagehandler([&failure](const ui::headless::Shownmessage &m) {
    if (m.caption == "Error") failure = m.text;
    return idOK;
  });
}

// Runs the script on every glyph; false (with the action's message) when a glyph failed.
bool runactiononall(const std::string &file) {
  std::string name;
  if (!actionfolder.make("/tmp/roundtrip-action.XXXXXX", "actions") ||
      !copyscript(file, actionfolder, "actions", ".atn", name))
    return false;
  settingsfolder = actionfolder.path;
  actiondata.lastaction = name;
  // SHOW lines and the failure's message box are answered here.
  std::string failure;
  answermessages(failure);
  const auto t = Clock::now();
  curglyph = 1;
  selectglyph(1);
  const std::int32_t result =
      runactionrange(1, static_cast<std::uint16_t>(numglyphs), "Running " + name + "....");
  if (result != actiondone) {
    std::fprintf(stderr, "roundtrip: the action stopped at glyph ID %d: %s\n", int(curglyph - 1),
                 failure.c_str());
    return false;
  }
  commitglyph(curglyph);
  std::printf("action %9.1f ms\n", since(t));
  return true;
}

// Runs the composite wizard on a script or a built-in set; false (with the message) when a
// script cannot be read or stops at a line.
bool runcompositewizard(const std::string &what) {
  std::int32_t set = firstscriptset;
  std::string name;
  if (what == "latin") {
    set = setalllatin;
  } else if (what == "ansi") {
    set = setansi;
  } else if (!compositefolder.make("/tmp/roundtrip-composites.XXXXXX", "composites") ||
             !copyscript(what, compositefolder, "composites", ".cwz", name)) {
    return false;
  }
  std::string failure;
  answermessages(failure);
  const auto t = Clock::now();
  commitglyph(curglyph);
  createcomposites(set, name, compositefolder.path);
  commitglyph(curglyph);
  if (!failure.empty()) {
    std::fprintf(stderr, "roundtrip: the composite wizard stopped: %s\n", failure.c_str());
    return false;
  }
  std::printf("composites %5.1f ms  %s %s %s\n", since(t), compositereport[0].c_str(),
              compositereport[1].c_str(), compositereport[2].c_str());
  return true;
}

struct Timport {
  std::string file;
  long glyph = 0;
};

// Imports the drawing into the glyph as the command does, its file chosen in the dialog; false
// (with the command's message) when the command refused it.
bool importinto(const Timport &job) {
  if (job.glyph >= long(numglyphs)) {
    std::fprintf(stderr, "roundtrip: the font has no glyph ID %ld\n", job.glyph);
    return false;
  }
  std::string failure, notice;
  ui::headless::setmessagehandler([&](const ui::headless::Shownmessage &m) {
    if (m.caption == "Error") failure = m.text;
    if (m.caption == "Attention") notice = m.text;
    return idOK;
  });
  const auto t = Clock::now();
  commitglyph(curglyph);
  curglyph = std::int32_t(job.glyph + 1);
  selectglyph(curglyph);
  const std::string file = job.file;
  ui::headless::queuefiledialog([file](ui::FileDialog &d) {
    d.filename = file;
    return true;
  });
  const bool changed = importvectors();
  commitglyph(curglyph);
  if (!failure.empty() || !changed) {
    std::fprintf(stderr, "roundtrip: nothing imported from %s: %s\n", file.c_str(),
                 failure.c_str());
    return false;
  }
  std::printf("import %9.1f ms  glyph %ld\n", since(t), job.glyph);
  if (!notice.empty()) std::printf("notice: %s\n", notice.c_str());
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  std::string in, out;
  long face = 0;
  bool edit = false, view = false, opentype = false, gfs = false, add = false;
  std::vector<std::string> features;
  std::string action, composites;
  std::vector<Timport> imports;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--edit") {
      edit = true;
    } else if (a == "--gfs") {
      gfs = true;
    } else if (a == "--addglyph") {
      add = true;
    } else if (a == "--view") {
      view = true;
    } else if (a == "--opentype") {
      opentype = true;
    } else if (a == "--action" && i + 1 < argc) {
      action = argv[++i];
    } else if (a == "--composites" && i + 1 < argc) {
      composites = argv[++i];
    } else if (a == "--import" && i + 2 < argc) {
      Timport job;
      job.file = argv[++i];
      char *end = nullptr;
      job.glyph = std::strtol(argv[++i], &end, 10);
      if (!end || *end || job.glyph < 0 || job.glyph > 65534) return usage();
      imports.push_back(job);
    } else if (a == "--features" && i + 1 < argc) {
      features.push_back(argv[++i]);
    } else if (a == "--font" && i + 1 < argc) {
      char *end = nullptr;
      face = std::strtol(argv[++i], &end, 10);
      if (!end || *end || face < 0 || face > 65534) return usage();
    } else if (in.empty()) {
      in = a;
    } else if (out.empty()) {
      out = a;
    } else {
      return usage();
    }
  }
  if (in.empty()) return usage();

  // The start-up steps the font commands rely on.
  setencodingdatafolder(VORN_DATA_FOLDER);
  initencodingtables();
  initlanguages();
  installcffwriter();
  if (!initglyphstore("/tmp")) {
    std::fprintf(stderr, "roundtrip: the glyph store could not be created\n");
    return 1;
  }

  auto t = Clock::now();
  std::uint16_t number = iscollection(in) ? static_cast<std::uint16_t>(face + 1) : 0;
  if (!openfont(in, number)) {
    std::fprintf(stderr, "roundtrip: open failed, stage %d: %s\n", int(stage),
                 openfailuretext().c_str());
    return 1;
  }
  setfontopen(true);
  std::printf("open   %9.1f ms  %u glyphs, %zu turned into contours, %zu left empty\n", since(t),
              unsigned(numglyphs), flattenedglyphs.size(), droppedglyphs.size());
  // What the open's message says of the character map, one line each.
  if (const std::string notes = cmapnotkepttext(); !notes.empty()) {
    std::string lines = notes;
    for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;)
      lines.replace(at, 2, "\ncmap   ");
    std::printf("cmap   %s\n", lines.c_str());
  }
  if (!features.empty() && !assignfeatures(features)) return 1;

  if (view) {
    t = Clock::now();
    for (std::int32_t n = 1; n <= numglyphs; ++n) {
      commitglyph(curglyph);
      curglyph = n;
      selectglyph(n);
      clearundo();
    }
    commitglyph(curglyph);
    curglyph = 0;
    std::printf("view   %9.1f ms\n", since(t));
  }

  if (edit) {
    t = Clock::now();
    for (std::int32_t n = 1; n <= numglyphs; ++n) {
      curglyph = n;
      selectglyph(n);
      outline.modified = true;
      commitglyph(n);
    }
    std::printf("edit   %9.1f ms\n", since(t));
  }

  if (gfs && !throughgfs()) return 1;
  if (!action.empty() && !runactiononall(action)) return 1;
  if (!composites.empty() && !runcompositewizard(composites)) return 1;
  for (const Timport &job : imports)
    if (!importinto(job)) return 1;
  if (add) {
    commitglyph(curglyph);
    if (!addglyph()) {
      std::fprintf(stderr, "roundtrip: the font holds no more glyphs\n");
      return 1;
    }
    std::printf("added  glyph %u\n", unsigned(numglyphs - 1));
  }

  if (out.empty()) return 0;
  t = Clock::now();
  saveascff = opentype || endswithotf(out) ? 1 : 0;
  if (const std::int32_t cubic = saveascff ? -1 : firstcubicglyph(); cubic >= 0) {
    std::fprintf(stderr, "roundtrip: nothing saved: %s\n", cubicrefusaltext(cubic).c_str());
    return 1;
  }
  fontInfo.modified = secondssince1904();
  Tsaveresult r = savefont(out, false, false);
  if (r == Tsaveresult::declined) {
    std::fprintf(stderr, "roundtrip: the feature files have errors; nothing saved\n");
    return 1;
  }
  if (r != Tsaveresult::written) {
    std::fprintf(stderr, "roundtrip: save failed, stage %d: %s\n", int(stage),
                 savefailuretext().c_str());
    return 1;
  }
  std::printf("save   %9.1f ms\n", since(t));
  printnotice();
  return 0;
}
