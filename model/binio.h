// The one checked binary reader and writer every file format goes through.
// Every position and length is checked against the data before it is used; a read or write
// that fails raises IoError, which each file reader turns into its failure stage.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/bytes.h"

struct IoError : std::runtime_error {
  explicit IoError(const std::string &what) : std::runtime_error(what) {}
};

// Checked big-endian reader over bytes in memory (a whole file, a table, or a stored record).
class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

  std::size_t size() const { return size_; }
  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return size_ - pos_; }
  bool atend() const { return pos_ >= size_; }
  const std::uint8_t *data() const { return data_; }

  void seek(std::size_t p) {
    if (p > size_) throw IoError("seek past end");
    pos_ = p;
  }
  void skip(std::size_t n) {
    if (n > remaining()) throw IoError("skip past end");
    pos_ += n;
  }
  // Exactly n bytes or IoError.
  void read(void *dst, std::size_t n) {
    if (n > remaining()) throw IoError("read past end");
    copybytes(dst, data_ + pos_, n);
    pos_ += n;
  }
  // As many of n bytes as lie before `limit` (and the end); returns the count read. The bytes of
  // dst that are not reached stay as they were.
  std::size_t readclamped(void *dst, std::size_t n, std::size_t limit) {
    std::size_t end = limit < size_ ? limit : size_;
    std::size_t avail = pos_ < end ? end - pos_ : 0;
    std::size_t k = n < avail ? n : avail;
    copybytes(dst, data_ + pos_, k);
    pos_ += k;
    return k;
  }
  // A whole record of plain bytes.
  template <class T>
  void readrecord(T &rec) { read(&rec, sizeof(T)); }

  std::uint8_t u8() {
    if (remaining() < 1) throw IoError("read past end");
    return data_[pos_++];
  }
  std::uint16_t u16() {
    if (remaining() < 2) throw IoError("read past end");
    std::uint16_t v = std::uint16_t((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    if (remaining() < 4) throw IoError("read past end");
    std::uint32_t v = (std::uint32_t(data_[pos_]) << 24) | (std::uint32_t(data_[pos_ + 1]) << 16) |
                      (std::uint32_t(data_[pos_ + 2]) << 8) | std::uint32_t(data_[pos_ + 3]);
    pos_ += 4;
    return v;
  }
  std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
  // Little-endian forms, for the editor's own machine-order records.
  std::uint16_t le16() {
    if (remaining() < 2) throw IoError("read past end");
    std::uint16_t v = std::uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t le32() {
    if (remaining() < 4) throw IoError("read past end");
    std::uint32_t v = std::uint32_t(data_[pos_]) | (std::uint32_t(data_[pos_ + 1]) << 8) |
                      (std::uint32_t(data_[pos_ + 2]) << 16) | (std::uint32_t(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  // Checked reads at a position of their own, for data visited out of order; the reading
  // position stays where it is.
  std::uint8_t u8at(std::size_t at) const {
    if (at >= size_) throw IoError("read past end");
    return data_[at];
  }
  std::uint32_t le32at(std::size_t at) const {
    if (at > size_ || size_ - at < 4) throw IoError("read past end");
    const std::uint8_t *p = data_ + at;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
  }
  // count little-endian signed 32-bit values into dst (positions of the editor's records), checked
  // once for all of them.
  void le32s(std::int32_t *dst, std::size_t count) {
    if (count > remaining() / 4) throw IoError("read past end");
    copybytes(dst, data_ + pos_, 4 * count);
    if constexpr (std::endian::native == std::endian::big)
      for (std::size_t i = 0; i < count; ++i)
        dst[i] = static_cast<std::int32_t>(swaplong(static_cast<std::uint32_t>(dst[i])));
    pos_ += 4 * count;
  }
  // A view of the next n bytes, checked; the position moves past them.
  ByteReader sub(std::size_t n) {
    if (n > remaining()) throw IoError("read past end");
    ByteReader r(data_ + pos_, n);
    pos_ += n;
    return r;
  }

 private:
  const std::uint8_t *data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
};

// A whole file read into memory for checked reading. Font and data files are small enough
// (tens of megabytes at most) that one read is both simplest and fastest.
class InputFile : public ByteReader {
 public:
  // False when the file cannot be opened or read.
  bool open(const std::string &path);
  void close();
  bool isopen() const { return open_; }

 private:
  std::vector<std::uint8_t> bytes_;
  bool open_ = false;
};

// Checked writer to a file: buffered, with seek-back patching of placeholders. Every failure
// raises IoError, whose text names the file and the system's reason ("font.otf: No space left
// on device"); close() reports a failed flush the same way.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile &) = delete;
  OutputFile &operator=(const OutputFile &) = delete;

  void create(const std::string &path);  // created or emptied; IoError on failure
  // Writes through a descriptor already open for reading and writing (taken over, closed with
  // the file); name is the file's name in messages. IoError when fd cannot be used.
  void attach(int fd, const std::string &name);
  void close();                          // flushes; IoError on failure
  void sync();                           // flushes to the disk; IoError on failure
  bool isopen() const { return f_ != nullptr; }

  std::uint64_t pos() const { return pos_; }
  std::uint64_t size() const { return size_; }
  void seek(std::uint64_t p);  // within what was written so far
  void write(const void *src, std::size_t n);
  template <class T>
  void writerecord(const T &rec) { write(&rec, sizeof(T)); }
  void u8(std::uint8_t v) { write(&v, 1); }
  void u16(std::uint16_t v) {
    std::uint8_t b[2] = {std::uint8_t(v >> 8), std::uint8_t(v)};
    write(b, 2);
  }
  void s16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v) {
    std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    write(b, 4);
  }
  void le16(std::uint16_t v) {
    std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    write(b, 2);
  }
  void le32(std::uint32_t v) {
    std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    write(b, 4);
  }
  void zeros(std::size_t n);
  // Pads with zero bytes to the next multiple of 4 (tables start on 4-byte boundaries).
  void pad4();
  // Reads back bytes already written (checksums over the written file).
  void readback(std::uint64_t at, void *dst, std::size_t n);

 private:
  [[noreturn]] void fail(const char *what) const;
  std::FILE *f_ = nullptr;
  std::string name_;
  std::uint64_t pos_ = 0;
  std::uint64_t size_ = 0;
};
