#include "model/runfolder.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

std::string runtag;

namespace {

std::string folder;
// The same path for the signal handler, which may not touch std::string.
char folderpath[4096];
pid_t ownerpid = 0;
bool handlersinstalled = false;

// Removes every entry of the folder and the folder itself, with async-signal-safe calls only
// (the folder holds plain files, never sub-folders).
void removefolderraw(const char *path) {
  if (!path[0]) return;
  int dfd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd >= 0) {
    alignas(8) char buf[4096];
    for (;;) {
      long n = syscall(SYS_getdents64, dfd, buf, sizeof buf);
      if (n <= 0) break;
      for (long off = 0; off < n;) {
        // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
        unsigned short reclen;
        std::memcpy(&reclen, buf + off + 16, sizeof reclen);
        const char *name = buf + off + 19;
        if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
          unlinkat(dfd, name, 0);
        if (reclen == 0) break;
        off += reclen;
      }
    }
    close(dfd);
  }
  rmdir(path);
}

void onsignal(int sig) {
  if (getpid() == ownerpid) removefolderraw(folderpath);
  signal(sig, SIG_DFL);
  raise(sig);
}

void atexitcleanup() {
  if (getpid() == ownerpid) removefolderraw(folderpath);
}

void installhandlers() {
  if (handlersinstalled) return;
  handlersinstalled = true;
  std::atexit(atexitcleanup);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0) continue;
    // A signal the caller chose to ignore (nohup) or handles itself stays as it is.
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sa.sa_handler = onsignal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace

std::string tidypath(const std::string &path) {
  std::size_t b = path.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  std::size_t e = path.find_last_not_of(' ');
  std::string s = path.substr(b, e - b + 1);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '/' && !out.empty() && out.back() == '/') { ++i; continue; }
    // a "./" step: at the start or after a separator
    if (s[i] == '.' && i + 1 < s.size() && s[i + 1] == '/' && (out.empty() || out.back() == '/')) {
      i += 2;
      continue;
    }
    out += s[i++];
  }
  return out;
}

bool openrunfolder(const std::string &tempfolder) {
  if (!folder.empty()) return true;
  std::string base = tidypath(tempfolder.empty() ? std::string("/tmp") : tempfolder);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string tmpl = base + "/vorn-XXXXXX";
  if (tmpl.size() + 64 >= sizeof folderpath) return false;
  std::string buf = tmpl;
  if (!mkdtemp(buf.data())) return false;  // mkdtemp makes it with mode 0700
  folder = buf;
  runtag = folder.substr(folder.size() - 6);
  std::memcpy(folderpath, folder.c_str(), folder.size() + 1);
  ownerpid = getpid();
  installhandlers();
  return true;
}

const std::string &runfolder() { return folder; }

void closerunfolder() {
  if (folder.empty()) return;
  removefolderraw(folderpath);
  folderpath[0] = 0;
  folder.clear();
}

int createrunfile(const std::string &path) {
  return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}
