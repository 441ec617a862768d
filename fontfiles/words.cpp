/*
 * Breaks text into lines, each line into at most 255 words copied into 32-byte slots, and compares
 * and parses those words. splitline takes one word at a time from the trimmed rest of the line,
 * picks the word's end character from its first character, and resumes where the word stopped.
 * Because every word starts from a trimmed rest, a run of blanks never makes an empty word.
 */
#include "fontfiles/words.h"

#include <cstring>

namespace {

// Compared unsigned, so every control character and the space are blanks but bytes above 0x7F are
// not.
bool blankish(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Characters are kept only at positions 1..30 of the scanned text.
constexpr std::size_t lastkept = 30;

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string_view trimmedtext(std::string_view text) {
  while (!text.empty() && blankish(text.front())) text.remove_prefix(1);
  while (!text.empty() && blankish(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Ttokens::word(std::size_t i) const {
  if (i < 1 || i > count) return {};
  const char *s = slot[i];
  // strnlen stops after 31 bytes even if a slot has no terminator.
  return std::string_view(s, strnlen(s, tokenslot - 1));
}

std::uint16_t splitline(std::string_view line, Ttokens &tokens) {
  tokens.count = 0;
  std::string_view rest = trimmedtext(line);
  while (!rest.empty() && tokens.count < maxtokens) {
    std::string_view s = trimmedtext(rest);
    const std::size_t n = s.size();
    const bool bracket = n > 1 && s[0] == '[';
    const bool quoted = n > 1 && s[0] == '"';
    const char endchar = bracket ? ']' : quoted ? '"' : ' ';

    char word[tokenslot];
    std::size_t length = 0;
    // i keeps counting from the opening quote, so a quoted word keeps one character fewer.
    std::size_t i = quoted ? 1 : 0;  // 0-based: position i + 1
    for (; i < n && s[i] != endchar; ++i)
      if (i < lastkept && s[i] != ';') word[length++] = s[i];

    std::size_t stop = i;  // where the remaining text starts
    // "[a b]" finds "]" at i = 4, keeps it and resumes after it; a "]" at i = 35 is not kept, and
    // stop stays on it so the next word starts with "]".
    if (bracket) {
      if (i < n) {
        if (i < lastkept) {
          word[length++] = ']';
          stop = i + 1;
        }
      } else if (n <= lastkept) {
        word[length++] = ']';
      }
    } else if (quoted && i < n) {
      stop = i + 1;
    }
    word[length] = 0;

    ++tokens.count;
    std::memcpy(tokens.slot[tokens.count], word, length + 1);
    rest = s.substr(stop);
    // After a plain word the rest begins with its blank, so this "#" test only matches after a
    // closing "]" or quote.
    if (!rest.empty() && rest.front() == '#') rest = {};
  }
  return tokens.count;
}

bool sameword(std::string_view token, std::string_view keyword) {
  token = trimmedtext(token);
  keyword = trimmedtext(keyword);
  if (token.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i)
    if (upper(token[i]) != upper(keyword[i])) return false;
  return true;
}

std::uint16_t hexword(std::string_view text) {
  text = trimmedtext(text);
  if (text.size() != 4) return 0;
  std::uint32_t v = 0;
  for (char c : text) {
    int d = hexdigit(c);
    if (d < 0) return 0;
    // "1F40" gives 1*4096 + 15*256 + 4*16 = 8000; bad text returns 0, the same as "0000".
    v = v * 16 + std::uint32_t(d);
  }
  return static_cast<std::uint16_t>(v);
}

std::vector<std::string_view> textlines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF is one line end, so "a\r\n\r\nb" gives "a", "" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}
