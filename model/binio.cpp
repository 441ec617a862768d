/*
 * Implements the file side of the checked reader and writer. InputFile reads a whole plain file
 * into its own buffer and points its ByteReader base at it. OutputFile wraps a stdio stream and
 * keeps its own position and size counters. Every OutputFile failure goes through fail, which
 * raises IoError with the file's name.
 */
#include "model/binio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool InputFile::open(const std::string &path) {
  close();
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // Only a plain file has a size to read: a folder opens too, and its end lies at the largest
  // offset there is.
  struct stat st {};
  bool ok = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
  ok = ok && std::fseek(f, 0, SEEK_END) == 0;
  long n = ok ? std::ftell(f) : -1;
  ok = ok && n >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes_.resize(static_cast<std::size_t>(n));
    // An empty file skips fread, since an empty vector's data pointer may be null.
    ok = n == 0 || std::fread(bytes_.data(), 1, bytes_.size(), f) == bytes_.size();
  }
  std::fclose(f);
  if (!ok) {
    bytes_.clear();
    return false;
  }
  // The base view is rebuilt only once bytes_ has its final size, because it points into that
  // buffer.
  static_cast<ByteReader &>(*this) = ByteReader(bytes_.data(), bytes_.size());
  open_ = true;
  return true;
}

void InputFile::close() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  static_cast<ByteReader &>(*this) = ByteReader();
  open_ = false;
}

OutputFile::~OutputFile() {
  if (f_) std::fclose(f_);
}

// The file's name and the system's reason for the failure just seen (errno), or what failed
// when the system gave none.
void OutputFile::fail(const char *what) const {
  // errno is saved first, since building the message may change it.
  const int e = errno;
  throw IoError(name_ + ": " + (e != 0 ? std::strerror(e) : what));
}

void OutputFile::create(const std::string &path) {
  if (f_) {
    std::fclose(f_);
    f_ = nullptr;
  }
  name_ = path;
  // Cleared so that fail can tell a system reason from none.
  errno = 0;
  f_ = std::fopen(path.c_str(), "w+b");
  if (!f_) fail("cannot be created");
  pos_ = size_ = 0;
}

void OutputFile::attach(int fd, const std::string &name) {
  if (f_) {
    std::fclose(f_);
    f_ = nullptr;
  }
  name_ = name;
  errno = 0;
  f_ = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
  if (!f_) {
    // The descriptor was taken over, so it is closed here when fdopen refuses it.
    if (fd >= 0) ::close(fd);
    fail("cannot be written");
  }
  pos_ = size_ = 0;
}

void OutputFile::close() {
  if (!f_) return;
  errno = 0;
  int rc = std::fclose(f_);
  // f_ is cleared before fail throws, so the destructor does not close the stream twice.
  f_ = nullptr;
  if (rc != 0) fail("could not be closed");
}

void OutputFile::sync() {
  if (!f_) fail("is not open");
  errno = 0;
  if (std::fflush(f_) != 0 || ::fsync(fileno(f_)) != 0) fail("could not be written to the disk");
}

void OutputFile::seek(std::uint64_t p) {
  if (!f_ || p > size_) throw IoError("seek past end");
  errno = 0;
  if (std::fseek(f_, static_cast<long>(p), SEEK_SET) != 0) fail("seek failed");
  pos_ = p;
}

void OutputFile::write(const void *src, std::size_t n) {
  if (!f_) throw IoError("file not open");
  errno = 0;
  if (n && std::fwrite(src, 1, n, f_) != n) fail("write failed");
  pos_ += n;
  // Writing after a seek back only grows size_ when it runs past the old end.
  if (pos_ > size_) size_ = pos_;
}

void OutputFile::zeros(std::size_t n) {
  static const std::uint8_t z[256] = {};
  while (n) {
    // For example, n = 600 writes 256, then 256, then 88 bytes.
    std::size_t k = n < sizeof z ? n : sizeof z;
    write(z, k);
    n -= k;
  }
}

// For example, pos_ 10 gives (4 - 2) % 4 = 2 zeros, and pos_ 12 gives none.
void OutputFile::pad4() { zeros(static_cast<std::size_t>((4 - pos_ % 4) % 4)); }

void OutputFile::readback(std::uint64_t at, void *dst, std::size_t n) {
  // Comparing n with size_ - at cannot overflow the way at + n could.
  if (!f_ || at > size_ || n > size_ - at) throw IoError("read past end");
  std::uint64_t back = pos_;
  errno = 0;
  // The flush puts buffered bytes in the file before they are read. The seek back to pos_ lets
  // later writes continue where they were.
  if (std::fflush(f_) != 0 || std::fseek(f_, static_cast<long>(at), SEEK_SET) != 0 ||
      std::fread(dst, 1, n, f_) != n || std::fseek(f_, static_cast<long>(back), SEEK_SET) != 0)
    fail("read back failed");
}
