/*
 * Shared test helpers: temporary folders, shell commands, a decimal-comma locale, fuzz-corpus seed
 * checks, ttx name-record lookup and a full state reset. TempTree owns a folder made by mkdtemp
 * and removes it in its destructor; DecimalCommaLocale builds its locale into such a folder and
 * switches to it only if localedef succeeds. StoreTest resets all state, then opens a glyph store
 * in its own TempTree, and resets again on teardown.
 */
#include "testsupport.h"

#include "model/glyphstore.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "model/bytes.h"
#include "sfntbuild.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/kerning.h"
#include "model/names.h"
#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/nodekinds.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/transforms.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "editor/viewcommands.h"
#include "editor/viewsettings.h"
#include "fontfiles/featurestore.h"
#include "fontfiles/fontio.h"
#include "fontfiles/gfsglyphs.h"
#include "fontfiles/sfntreader.h"
#include "model/tables.h"
#include "scripts/actions.h"
#include "scripts/composites_build.h"
#include "scripts/composites_wizard.h"
#include "shell/dialogs/exchange.h"
#include "shell/filecommands.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "scripts/tracer.h"

TempTree::TempTree() {
  // mkdtemp replaces the trailing XXXXXX in place, so the path must end with exactly those six
  // characters and the buffer must be writable.
  std::string tmpl = (std::filesystem::temp_directory_path() / "vorntest.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
}

TempTree::~TempTree() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(root_, ec);
}

void TempTree::write(const std::string &name, const std::string &bytes) const {
  // Names may contain subfolders, such as "fonts/a.ttf", so the parent folders are created first.
  std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
  std::ofstream f(file(name), std::ios::binary);
  f << bytes;
}

std::string TempTree::read(const std::string &name) const {
  std::ifstream f(file(name), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string runcommand(const std::string &command, int &status) {
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // The status is the raw wait status from pclose, not the plain exit code.
  status = pclose(pipe);
  return out;
}

::testing::AssertionResult otsclean(const std::string &path) {
  int status = 0;
  // stderr is merged into the captured text, so a warning printed there also fails the check.
  std::string out = runcommand("ots-sanitize '" + path + "' /dev/null 2>&1", status);
  if (status != 0 || out.find("WARNING") != std::string::npos)
    return ::testing::AssertionFailure() << "ots-sanitize: " << out;
  return ::testing::AssertionSuccess();
}

void usesourceencodingdata() {
  // The data folder is set before the tables are built, because the init calls read from it.
  setencodingdatafolder(sourcedir() + "/data");
  initencodingtables();
  initlanguages();
}

DecimalCommaLocale::DecimalCommaLocale() {
  std::string cmd = "localedef -i de_DE -f UTF-8 '" + tree_.file("de_DE.UTF-8") + "' >/dev/null 2>&1";
  // If localedef fails, active_ stays false and no environment or locale is changed here.
  if (std::system(cmd.c_str()) != 0) return;
  if (const char *old = std::getenv("LOCPATH")) {
    hadlocpath_ = true;
    locpath_ = old;
  }
  setenv("LOCPATH", tree_.path().c_str(), 1);
  // setlocale returns static storage that the next call may overwrite, so the name is copied into
  // a string first.
  before_ = std::setlocale(LC_ALL, nullptr);
  active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

DecimalCommaLocale::~DecimalCommaLocale() {
  if (!before_.empty()) std::setlocale(LC_ALL, before_.c_str());
  if (hadlocpath_)
    setenv("LOCPATH", locpath_.c_str(), 1);
  else
    unsetenv("LOCPATH");
}

std::vector<std::string> corpusseeds(const std::string &name) {
  std::vector<std::string> seeds;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(sourcedir()) / "fuzz" / "corpus" / name;
  // With the error_code form, a missing corpus folder gives no seeds instead of an exception.
  for (const auto &f : std::filesystem::directory_iterator(dir, ec))
    if (f.is_regular_file()) seeds.push_back(f.path().string());
  // Sorting gives a stable order regardless of the directory listing.
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

void expectseedskeeppromises(const std::vector<std::string> &seeds,
                             const std::function<const char *(const std::uint8_t *, std::size_t)> &run) {
  for (const std::string &p : seeds) {
    // The trace adds the seed's path to every failure inside the loop.
    SCOPED_TRACE(p);
    const std::string bytes = readbytes(p);
    const char *broken = run(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
}

std::string testdatadir() {
  // The environment variable overrides the path compiled in.
  if (const char *e = std::getenv("VORN_TEST_DATA")) return e;
  return VORN_TEST_DATA_DIR;
}

std::string sourcedir() {
  if (const char *e = std::getenv("VORN_SOURCE_DIR")) return e;
  return VORN_SOURCE_DIR_PATH;
}

std::string ttxnamerecord(const std::string &ttx, int id, const std::string &lang) {
  // For id 1 and lang "0x409" the key is <namerecord nameID="1" platformID="3" platEncID="1"
  // langID="0x409">, and the match must be exact.
  std::string key = "<namerecord nameID=\"" + std::to_string(id) +
                    "\" platformID=\"3\" platEncID=\"1\" langID=\"" + lang + "\">";
  std::size_t at = ttx.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  std::size_t end = ttx.find("</namerecord>", at);
  std::string text = ttx.substr(at, end - at);
  // Only spaces and newlines are trimmed, so text "\n  Regular\n" gives "Regular", and all-blank
  // text gives "".
  std::size_t b = text.find_first_not_of(" \n"), e = text.find_last_not_of(" \n");
  return b == std::string::npos ? "" : text.substr(b, e - b + 1);
}

void resetallstate() {
  setclockfortests(nullptr);
  // Each subsystem adds its own reset call here as it grows state.
  // Shell and window layer first: the windows go before the state they show.
  resetshellstate();
  resetprogressstate();
  resetdialogstate();
  resetfilecommandstate();
  resetmodelstate();
  resetcodemapstate();
  resetkerningstate();
  resetglyphnamesstate();
  resetnamesstate();
  resetencodingstate();
  resetcurrentglyphstate();
  resetundostate();
  resettoolstate();
  resettransformstate();
  resetviewcommandstate();
  resetviewstate();
  resetviewsettings();
  resethitteststate();
  resetnodekindsstate();
  resetpaintstate();
  resetbackgroundstate();
  resetfontreaderstate();
  resetfontiostate();
  resetfeaturestate();
  resettracerstate();
  resetgfsglyphstate();
  resetactionstate();
  resetcompositebuildstate();
  resetcompositewizardstate();
  // Shell and window layer last: it deletes the windows before the state they show goes.
  resetshellstate();
}

void StoreTest::SetUp() {
  resetallstate();
  // ASSERT_TRUE in SetUp stops the test before its body if the store cannot start.
  ASSERT_TRUE(initglyphstore(tree.path()));
}

void StoreTest::TearDown() { resetallstate(); }
