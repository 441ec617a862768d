// The word splitter and keyword compare of the system's line-oriented languages: the feature
// files, the action scripts and later the composite wizard scripts take their lines with
// `textlines`, split every line with `splitline`, recognise keywords with `sameword` and read
// 4-digit character codes with `hexword`.
//
// Splitting rules (positions count from 1 in the text being scanned, after trimming):
// - words are separated by blanks; a word that starts with "[" runs to the next "]" (blanks
//   included), one that starts with a double quote to the next double quote (the quotes are
//   dropped); a lone "[" or double quote is a plain word;
// - a character is kept only while its position is below 31, and ";" is never kept (it neither
//   ends nor separates words, so "b ;" gives the words "b" and an empty one);
// - a bracket group keeps its "]" when that stands below position 31 (then the next word starts
//   after it); a "]" at 31 or later is not kept and becomes the start of the next word; a group
//   of at most 30 characters without its "]" is closed with one;
// - a "#" right after a closing "]" or closing quote ends the line; after a blank it is an
//   ordinary character (so a whole-line comment is a line whose first word starts with "#");
// - at most 255 words; the rest of the line is ignored.
// So a plain word keeps at most 30 characters, a quoted group 29 and a bracket group 31.
// "Trimming" removes every character up to the blank (control characters too) at both ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/array1.h"

constexpr std::size_t maxtokens = 255;
// A slot holds a word zero-terminated: at most 31 characters.
constexpr std::size_t tokenslot = 32;

// The words of one line: slots 1..count.
struct Ttokens {
  std::uint16_t count;
  Arr1<char[tokenslot], maxtokens> slot;

  // Word i (1-based); empty for 0 and past the count, so callers may look ahead freely.
  std::string_view word(std::size_t i) const;
};

// Splits the line into tokens and returns the word count (0 for a blank line).
std::uint16_t splitline(std::string_view line, Ttokens &tokens);

// The token and the keyword are equal once both are trimmed and a..z upper-cased.
bool sameword(std::string_view token, std::string_view keyword);

// The trimmed text as exactly 4 hexadecimal digits (either case); 0 for any other text.
std::uint16_t hexword(std::string_view text);

// The text without the characters up to the blank at both ends.
std::string_view trimmedtext(std::string_view text);

// The lines of a text file's contents, each without its line end: lines end at LF, CR LF or
// CR; a last line without an end counts, an empty text has no lines.
std::vector<std::string_view> textlines(std::string_view text);
