/*
 * Implements the raw byte helpers, number text, file copying and the clock. getdatetime checks the
 * moment set by setclockfortests before it reads the system clock.
 */
#include "model/bytes.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

void copybytes(void *dst, const void *src, std::size_t count) {
  // A zero count skips the call, so an empty range with null pointers never reaches memmove.
  if (count) std::memmove(dst, src, count);
}
void fillbytes(void *dst, std::size_t count, std::uint8_t value) {
  if (count) std::memset(dst, value, count);
}
void zerobytes(void *dst, std::size_t count) {
  if (count) std::memset(dst, 0, count);
}

std::string inttext(std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string codehextext(std::uint32_t code) {
  char buf[12];
  auto r = std::to_chars(buf, buf + sizeof buf, code, 16);
  std::string t(buf, r.ptr);
  // For example, 0x1f600 gives "1f600", then "1F600", and 0x4f gives "4f", then "004F".
  for (char &c : t) c = char(c >= 'a' && c <= 'f' ? c - 32 : c);
  return t.size() < 4 ? std::string(4 - t.size(), '0') + t : t;
}

bool copyfile(const std::string &source, const std::string &destination) {
  std::FILE *in = std::fopen(source.c_str(), "rb");
  if (!in) return false;
  std::FILE *out = std::fopen(destination.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  bool ok = true;
  char buf[1024];
  for (;;) {
    std::size_t n = std::fread(buf, 1, sizeof buf, in);
    // A short read fails only when the stream reports an error. Otherwise its bytes are written
    // and the loop ends at end of file.
    if (n < sizeof buf && std::ferror(in)) { ok = false; break; }
    if (n && std::fwrite(buf, 1, n, out) != n) { ok = false; break; }
    if (n < sizeof buf) break;
  }
  if (std::fclose(in) != 0) ok = false;
  // Both streams are closed even after a failure. A failed close of the output, its last flush,
  // also fails the copy.
  if (std::fclose(out) != 0) ok = false;
  return ok;
}

namespace {
std::optional<Tdatetime> testclock;
}

void setclockfortests(const Tdatetime *fixed) {
  if (fixed) testclock = *fixed; else testclock.reset();
}

void getdatetime(Tdatetime &dt) {
  if (testclock) { dt = *testclock; return; }
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  dt.year = std::uint16_t(tm.tm_year + 1900);
  dt.month = std::uint16_t(tm.tm_mon + 1);
  dt.dayofweek = 0;
  dt.day = std::uint16_t(tm.tm_mday);
  dt.hour = std::uint16_t(tm.tm_hour);
  dt.minute = std::uint16_t(tm.tm_min);
  dt.second = std::uint16_t(tm.tm_sec);
  // Milliseconds come from the same instant that gave the seconds.
  dt.milliseconds = std::uint16_t(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
}
