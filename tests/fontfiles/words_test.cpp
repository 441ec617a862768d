// The word splitter and keyword compare shared by the line-oriented languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontfiles/words.h"

namespace {

std::vector<std::string> split(const std::string &line) {
  Ttokens t;
  std::uint16_t n = splitline(line, t);
  EXPECT_EQ(n, t.count);
  std::vector<std::string> words;
  for (std::size_t i = 1; i <= n; ++i) words.emplace_back(t.word(i));
  EXPECT_EQ(t.word(n + 1), "") << "no word past the count";
  return words;
}

std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += char('a' + i % 26);
  return s;
}

TEST(Words, SplitLine) {
  using W = std::vector<std::string>;
  const std::string l28 = letters(28), l29 = letters(29), l30 = letters(30), l38 = letters(38);
  struct Case {
    std::string line;
    W words;
  } cases[] = {
      {"  sub a by b;  ", {"sub", "a", "by", "b"}},
      {"pos [A-Z] <0 0 -20 0>", {"pos", "[A-Z]", "<0", "0", "-20", "0>"}},
      {"", {}},
      {" \t\r ", {}},
      {"\x01sub\x02", {"sub"}},
      // Semicolons are dropped wherever they stand; a lone one is an empty word.
      {"sub a by b ;", {"sub", "a", "by", "b", ""}},
      {"a;b ;; c", {"ab", "", "c"}},
      // Only blanks separate words.
      {"a\tb c", {"a\tb", "c"}},
      // Plain words keep 30 characters.
      {letters(40) + " x", {l30, "x"}},
      // Bracket groups run to their "]", blanks included, and are closed when short enough.
      {"sub [a b] by c", {"sub", "[a b]", "by", "c"}},
      {"sub [a b", {"sub", "[a b]"}},
      {"x [", {"x", "["}},
      {"[" + l28 + "] y", {"[" + l28 + "]", "y"}},
      {"[" + l29 + "] y", {"[" + l29, "]", "y"}},
      {"[" + l38 + "]", {"[" + l29, "]"}},
      {"[" + l29, {"[" + l29 + "]"}},
      {"[" + l30, {"[" + l29}},
      {"[a;b]", {"[ab]"}},
      {"by [a-z];", {"by", "[a-z]", ""}},
      // Quoted groups lose their quotes and keep 29 characters.
      {"\"hello world\" x", {"hello world", "x"}},
      {"\"abc def", {"abc def"}},
      {"\"" + letters(40) + "\"", {letters(29)}},
      {"\"a;b\"c", {"ab", "c"}},
      {"x \"", {"x", "\""}},
      {"\" x", {" x"}},
      // "#" ends the line only right after a closing "]" or quote.
      {"[a]#comment x", {"[a]"}},
      {"\"q\"#c d", {"q"}},
      {"[a] #b c", {"[a]", "#b", "c"}},
      {"a #b c", {"a", "#b", "c"}},
      {"# whole line", {"#", "whole", "line"}},
      {"a#b", {"a#b"}},
  };
  for (const Case &c : cases) EXPECT_EQ(split(c.line), c.words) << "line: " << c.line;

  std::string many;
  for (int i = 1; i <= 300; ++i) many += "w" + std::to_string(i) + " ";
  W words = split(many);
  ASSERT_EQ(words.size(), 255u);
  EXPECT_EQ(words.back(), "w255");
}

TEST(Words, SameWordAndHexWord) {
  struct Same {
    const char *token, *keyword;
    bool same;
  } same[] = {
      {" Feature", "feature", true}, {"FEATURE\t", "feature", true}, {"feat", "feature", false},
      {"features", "feature", false}, {"", "", true}, {"\xe4", "\xc4", false}, {"sub", " SUB ", true},
  };
  for (const Same &c : same) EXPECT_EQ(sameword(c.token, c.keyword), c.same) << c.token << " / " << c.keyword;

  struct Hex {
    const char *text;
    std::uint16_t value;
  } hex[] = {
      {"00e9", 233}, {" 00E9 ", 233}, {"FFFF", 0xFFFF}, {"e9", 0}, {"00e9x", 0},
      {"0x12", 0},   {"12 3", 0},     {"-001", 0},      {"", 0},
  };
  for (const Hex &c : hex) EXPECT_EQ(hexword(c.text), c.value) << c.text;
}

}  // namespace
