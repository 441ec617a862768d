/*
 * Holds the shared folder texts and builds the fixed folder paths. Every path starts with
 * testroot, which is empty outside tests, so a test can move them all under a scratch folder. A
 * kind other than 1 gives the bare text "vorn3".
 */
#include "shell/folders.h"

#include <sys/stat.h>


std::string datafolder;
std::string workfolder;
std::string settingsfolder;

namespace {

const char *const editionfolder = "rudorodev";
std::string testroot;

}  // namespace

std::string installfolder(int kind) {
  return kind == 1 ? testroot + "/opt/" + editionfolder : std::string("vorn3");
}

std::string configfolder(int kind) {
  return kind == 1 ? testroot + "/etc/opt/" + editionfolder : std::string("vorn3");
}

std::string tempfolder() { return testroot + "/tmp"; }

std::string settingsfolderpath(int donotcreate) {
  std::string path = testroot + "/var/opt/Vorn32";
  struct stat st;
  if (donotcreate == 0 && ::stat(path.c_str(), &st) != 0) ::mkdir(path.c_str(), 0755);
  return path;
}

void setfolderrootfortests(const std::string &root) {
  // Trailing slashes are stripped so that "root/" joined with "/tmp" does not give "root//tmp". A
  // root of "/" becomes empty and brings back the real folders.
  testroot = root;
  while (!testroot.empty() && testroot.back() == '/') testroot.pop_back();
}

void resetfolderstate() {
  testroot.clear();
  datafolder.clear();
  workfolder.clear();
  settingsfolder.clear();
}
