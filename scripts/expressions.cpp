/*
 * Evaluates script expressions by splitting text at three levels. evalexpr hands the text to
 * evalsum, which splits it at "+" and "-". Each term goes to evalproduct, which splits it at "*"
 * and "/". Each factor goes to evalfactor, which reads a decimal or looks the name up in the
 * shared actionvars record through getvarvalue. One global generator serves every "rand" draw;
 * resetexpressionstate zeroes the variables and reseeds it.
 */
#include "scripts/expressions.h"

#include <charconv>
#include <cmath>
#include <random>

#include "fontfiles/words.h"
#include "model/numbers.h"

Tactionvars actionvars{};

namespace {

// Shared by all getvarvalue calls, so successive rand draws continue one sequence until it is
// reseeded.
std::mt19937_64 randomsource{std::random_device{}()};

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Digits with at most one ".", at least one digit: a decimal number of a factor.
bool decimaltext(std::string_view t, double &value) {
  bool digit = false, point = false;
  for (char c : t) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::fixed);
  // Counted as success; a resulting infinite sum then fails the roundable check in evalexpr.
  if (r.ec == std::errc::result_out_of_range) value = HUGE_VAL;  // a failed division later
  return r.ec == std::errc() || r.ec == std::errc::result_out_of_range;
}

// "RAND" and a whole number 0..65535 after optional blanks.
bool randomname(std::string_view name, std::uint32_t &n) {
  // The length test rejects a bare "RAND", which has no number after it.
  if (name.size() <= 4 || !samevarname(name.substr(0, 4), "RAND")) return false;
  std::string_view rest = name.substr(4);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  n = 0;
  if (rest.empty()) return false;
  for (char c : rest) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + std::uint32_t(c - '0');
    // Checked after every digit, so n stays far below the uint32 limit however long the digit run
    // is.
    if (n > 65535) return false;
  }
  return true;
}

}  // namespace

bool samevarname(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::int16_t getvarvalue(std::string_view name, std::uint8_t &error) {
  const Tactionvars &v = actionvars;
  error = exprok;
  struct Named {
    const char *name;
    std::int32_t value;
  };
  const Named table[] = {
      {"GAP", v.gap},         {"XMIN", v.xmin},       {"XMAX", v.xmax},    {"YMIN", v.ymin},
      {"YMAX", v.ymax},       {"P1", v.p1},           {"P2", v.p2},        {"EM", v.em},
      {"XHEIGHT", v.xheight}, {"CAPS", v.caps},       {"F0", v.f[0]},      {"F1", v.f[1]},
      {"F2", v.f[2]},         {"F3", v.f[3]},         {"F4", v.f[4]},      {"F5", v.f[5]},
      {"F6", v.f[6]},         {"F7", v.f[7]},         {"F8", v.f[8]},      {"F9", v.f[9]},
      {"RSB", v.p2 - v.xmax}, {"LSB", v.xmin - v.p1}, {"AW", v.p2 - v.p1},
  };
  for (const Named &n : table)
    if (samevarname(name, n.name)) return cut16(n.value);
  std::uint32_t n = 0;
  if (randomname(name, n)) {
    if (n == 0) return 0;
    // The distribution's bounds are inclusive, hence n - 1: "rand6" yields 0..5.
    return std::int16_t(std::uniform_int_distribution<std::uint32_t>(0, n - 1)(randomsource));
  }
  error = exprunknown;
  return 0;
}

double evalfactor(std::string_view text, std::uint8_t &error) {
  double value = 0;
  if (decimaltext(trimmedtext(text), value)) {
    error = exprok;
    return value;
  }
  // The untrimmed text is passed on, so a name with blanks around it matches nothing. An empty
  // factor, as between "**", also reports exprunknown here.
  return getvarvalue(text, error);
}

double evalproduct(std::string_view text, std::uint8_t &error) {
  const std::string_view t = trimmedtext(text);
  if (t.empty()) {
    error = exprempty;
    return 0;
  }
  double product = 1.0;
  bool divide = false;
  std::size_t pos = 0;
  while (pos < t.size()) {
    std::size_t end = t.find_first_of("*/", pos);
    if (end == std::string_view::npos) end = t.size();
    std::uint8_t ferror = exprok;
    const double value = evalfactor(t.substr(pos, end - pos), ferror);
    if (divide) {
      if (value == 0) {
        error = exprdivision;
        return 0;
      }
      product /= value;
    } else {
      product *= value;
    }
    pos = end;
    // An operator that is the last character sets nothing, so "7*" ends with product 7.
    divide = pos + 1 < t.size() && t[pos] == '/';
    ++pos;
    // The factor's value is applied first, but on an error 0 is returned and that value is
    // discarded.
    if (ferror != exprok) {
      error = ferror;
      return 0;
    }
  }
  error = exprok;
  return product;
}

double evalsum(std::string_view text, std::uint8_t &error) {
  const std::string_view t = trimmedtext(text);
  if (t.empty()) {
    error = exprempty;
    return 0;
  }
  double sign = 1, sum = 0;
  std::size_t pos = 0;
  // A leading minus negates the first term: "-3-2" gives -3 and then -5.
  if (t.front() == '-') {
    sign = -1;
    pos = 1;
  }
  while (pos < t.size()) {
    std::size_t end = t.find_first_of("+-", pos);
    if (end == std::string_view::npos) end = t.size();
    std::uint8_t terror = exprok;
    const double value = evalproduct(t.substr(pos, end - pos), terror);
    sum += sign * value;
    pos = end;
    // In [2*-3] the term "2*" reads as 2, then 3 is subtracted, giving -1.
    sign = pos + 1 < t.size() && t[pos] == '-' ? -1 : 1;
    ++pos;
    if (terror != exprok) {
      error = terror;
      return 0;
    }
  }
  error = exprok;
  return sum;
}

std::int16_t evalexpr(std::string_view text, std::uint8_t &error) {
  const double sum = evalsum(text, error);
  // error was already set by evalsum.
  if (error != exprok) return 0;
  // Infinities (a product of huge numbers) and values past the 64-bit rounding have no integer.
  if (!roundable(sum)) {
    error = exprdivision;
    return 0;
  }
  // Halves round to even before the cut: 2.5 gives 2 and 3.5 gives 4.
  return cut16(roundhalfeven(sum));
}

void seedactionrandom(std::uint64_t seed) { randomsource.seed(seed); }

void resetexpressionstate() {
  actionvars = Tactionvars{};
  randomsource.seed(std::random_device{}());
}
