// Test helpers for font files: reading fixtures, taking an sfnt apart into its tables and
// putting it together again (so a test can damage one table of a real font), and big-endian
// byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A fixture of tests/data/fonts.
std::string fixturepath(const std::string &name);
std::string readbytes(const std::string &path);
void writebytes(const std::string &path, const std::string &bytes);

struct Sfnttables {
  std::uint32_t version = 0x00010000;
  std::vector<std::pair<std::string, std::string>> tables;  // tag, bytes; in directory order

  // The table's bytes, or "" when absent.
  std::string get(const std::string &tag) const;
  // Replaces the table or adds it (the directory stays sorted by tag).
  void set(const std::string &tag, const std::string &bytes);
  void remove(const std::string &tag);
};

// The font whose offset table stands at `at` (a single font: 0).
Sfnttables parsesfnt(const std::string &file, std::size_t at = 0);
// An sfnt file of the tables, in the given order, each padded to 4 bytes.
std::string buildsfnt(const Sfnttables &font);

// Bytes as upper-case hexadecimal pairs separated by blanks ("1E A5 FF").
std::string hexbytes(const std::string &bytes);

// Big-endian pieces.
std::string be16s(std::uint32_t v);
std::string be32s(std::uint32_t v);
std::uint16_t getbe16(const std::string &s, std::size_t at);
std::uint32_t getbe32(const std::string &s, std::size_t at);
void putbe16(std::string &s, std::size_t at, std::uint32_t v);
void putbe32(std::string &s, std::size_t at, std::uint32_t v);
