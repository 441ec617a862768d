/*
 * Converts between edit-control text and integers, tenths and 16.16 fixed values. It uses
 * std::from_chars and std::to_chars, which ignore the locale. Every get function routes a failure
 * through fieldfailed, which reports only while the shared ok flag is still true and then clears
 * it. A later failed field is therefore silent, and no failed field writes its output. It also
 * lists folder files and feature files, and turns memo text into a single line.
 */
#include "shell/dialogs/fields.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "fontfiles/featurecompiler.h"
#include "fontfiles/words.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "shell/folders.h"

namespace {

// Only blanks and tabs are trimmed, not other whitespace.
std::string trimmed(const std::string &s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// A decimal integer with an optional sign, the whole text; nothing for anything else (or a
// number beyond 64 bits).
std::optional<std::int64_t> integerof(const std::string &text) {
  std::string t = trimmed(text);
  // from_chars rejects a leading '+', so it is stripped here. A lone "+" becomes empty and fails.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return std::nullopt;
  std::int64_t v = 0;
  // An out-of-range number sets ec, and trailing characters leave end short. Both fail.
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

// A decimal number with "." as separator, the whole text, finite.
std::optional<double> realof(const std::string &text) {
  std::string t = trimmed(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return std::nullopt;
  double v = 0;
  // The general format accepts exponents such as "1e2". "inf" and "nan" parse, but the isfinite
  // test rejects them.
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Nearest integer, halves to even (the process keeps the default rounding mode).
double nearesteven(double v) { return std::nearbyint(v); }

// The names of the files in folder that end in extension, in the folder's order (none when it
// cannot be read).
std::vector<std::string> namesendingin(const std::string &folder, const std::string &extension) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  // increment(ec) stops the loop on an error instead of throwing. A folder that cannot be opened
  // gives an empty list.
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() >= extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
      names.push_back(name);
  }
  return names;
}

// Reports a failed field: the first one of a read focuses the control and is shown.
void fieldfailed(ui::Control &c, bool &ok) {
  if (!ok) return;
  // The focus goes only to a control that can take it, but the message is shown either way.
  if (c.enabled() && c.showing()) c.setfocus();
  showmessagebox("Number out of range", "Error", mbOK | mbIconWarning);
  ok = false;
}

// The common read: an integer within [min, max] is written to value; anything else fails.
template <class T>
void readinteger(ui::Control &c, std::int64_t min, std::int64_t max, bool &ok, T &value) {
  std::optional<std::int64_t> v = integerof(c.text());
  if (!v || *v < min || *v > max) {
    fieldfailed(c, ok);
    return;
  }
  // The range check above keeps the value within T, so the cast cannot wrap.
  value = static_cast<T>(*v);
}

std::string textof(std::int64_t v) {
  // 24 bytes cover the longest int64 text: 20 characters with its sign.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::optional<std::int32_t> decimaltext(const std::string &text) {
  std::optional<std::int64_t> v = integerof(text);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return std::int32_t(*v);
}

std::optional<std::uint32_t> hextext(const std::string &text) {
  std::string t = trimmed(text);
  // Checking the length first keeps 9 or more digits out. from_chars reads no "0x" prefix and no
  // sign, so "0x1F" stops at 'x' and fails.
  if (t.empty() || t.size() > 8) return std::nullopt;
  std::uint32_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

void setwordfield(ui::Control &c, std::uint16_t value) { c.settext(textof(value)); }
void setintfield(ui::Control &c, std::int16_t value) { c.settext(textof(value)); }
void setlongfield(ui::Control &c, std::int32_t value) { c.settext(textof(value)); }

void setrealfield(ui::Control &c, std::int16_t tenths) {
  // Zero needs its own case because the digit split below would leave an empty text.
  if (tenths == 0) {
    c.settext("0");
    return;
  }
  std::int32_t v = tenths;
  // The last digit is the tenths. For example, -125 gives digits "125", whole "12" and last '5',
  // so the text is "-12.5". A value of 5 leaves whole empty, which gives ".5".
  std::string digits = textof(v < 0 ? -v : v);
  std::string whole = digits.substr(0, digits.size() - 1);
  char last = digits.back();
  std::string s = v < 0 ? "-" : "";
  s += whole;
  if (last != '0') {
    s += '.';
    s += last;
  }
  c.settext(s);
}

void setfixedfield(ui::Control &c, std::int32_t fixed) {
  // The high half is the signed whole part and the low half is the fraction. For 0xFFFF8000, whole
  // is -1 and 32768 / 6.5536 = 5000 ten-thousandths, so the field shows -1 + 0.5 = "-0.500".
  // Dividing by 6.5536 turns sixty-five-thousandths into ten-thousandths, rounded before the
  // three-decimal text.
  std::uint32_t u = static_cast<std::uint32_t>(fixed);
  auto whole = static_cast<std::int16_t>(u >> 16);
  double fraction = nearesteven(double(u & 0xFFFFu) / 6.5536) / 10000.0;
  double v = whole + fraction;
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  c.settext(std::string(buf, r.ptr));
}

void getintfield(ui::Control &c, std::int16_t min, std::int16_t max, bool &ok,
                 std::int16_t &value) {
  readinteger(c, min, max, ok, value);
}

void getwordfield(ui::Control &c, std::uint16_t min, std::uint16_t max, bool &ok,
                  std::uint16_t &value) {
  readinteger(c, min, max, ok, value);
}

void getlongfield(ui::Control &c, std::int32_t min, std::int32_t max, bool &ok,
                  std::int32_t &value) {
  readinteger(c, min, max, ok, value);
}

void getlongwordfield(ui::Control &c, std::uint32_t min, std::uint32_t max, bool &ok,
                      std::uint32_t &value) {
  // Both bounds widen to int64, so a negative text is below any unsigned minimum and fails.
  readinteger(c, min, max, ok, value);
}

void getrealfield(ui::Control &c, std::int16_t min, std::int16_t max, bool &ok,
                  std::int16_t &value) {
  std::optional<double> v = realof(c.text());
  if (v) {
    // Halves round to even: "12.25" becomes 122.5 tenths, which rounds to 122. The range test
    // works on the rounded tenths.
    double tenths = nearesteven(*v * 10.0);
    if (tenths >= min && tenths <= max) {
      value = static_cast<std::int16_t>(tenths);
      return;
    }
  }
  fieldfailed(c, ok);
}

void getfixedfield(ui::Control &c, std::int16_t min, std::int16_t max, bool &ok,
                   std::int32_t &value) {
  // The point is searched in the trimmed text so it matches what realof parsed.
  std::string t = trimmed(c.text());
  std::optional<double> v = realof(t);
  if (v) {
    double whole;
    std::size_t dot = t.find('.');
    if (dot == std::string::npos) {
      // With no point, for example "3e2", the whole part is the rounded number itself and the
      // fraction is left over from that rounding.
      whole = nearesteven(*v);
    } else {
      // The digits before the point; none (".5", "-.5") is a whole part of 0.
      std::string before = t.substr(0, dot);
      bool nodigits = before.empty() || before == "-" || before == "+";
      // The whole part is read only from the digits before the point, so "-1.5" gives -1. A
      // non-integer prefix such as "1e1" yields NaN and fails.
      std::optional<std::int64_t> w = nodigits ? std::optional<std::int64_t>(0) : integerof(before);
      whole = w ? double(*w) : std::numeric_limits<double>::quiet_NaN();
    }
    if (!std::isnan(whole) && whole >= min && whole <= max) {
      // For a negative number the fraction is negative. For example, "-1.5" gives -1 * 65536 -
      // 32768 = -98304, which is 0xFFFE8000. "1.5" gives 0x00018000.
      double fraction = nearesteven((*v - whole) * 65536.0);
      auto packed = static_cast<std::int64_t>(whole) * 65536 + static_cast<std::int64_t>(fraction);
      // The conversion goes through uint32, so the low 32 bits are kept as the 16.16 pattern.
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed));
      return;
    }
  }
  fieldfailed(c, ok);
}

void getppemfield(ui::Control &c, std::uint16_t &value, bool &ok) {
  readinteger(c, 1, 65535, ok, value);
}

std::u16string normalizelinebreaks(const std::u16string &text) {
  std::u16string r;
  r.reserve(text.size());
  for (char16_t ch : text) {
    // Carriage returns become blanks and line feeds are dropped, so a CR LF pair yields exactly
    // one blank.
    if (ch == u'\r')
      r += u' ';
    else if (ch != u'\n')
      r += ch;
  }
  return r;
}

std::u16string memoline(const std::string &text) {
  std::u16string t = utf16fromutf8(text), crlf;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // A CR is inserted before each lone LF so that every break is CR LF. For example, "a\nb"
    // becomes "a\r\nb" and then "a b".
    if (t[i] == u'\n' && (i == 0 || t[i - 1] != u'\r')) crlf += u'\r';
    crlf += t[i];
  }
  return normalizelinebreaks(crlf);
}

std::vector<std::string> folderfilenames(const std::string &folder, const std::string &extension) {
  std::vector<std::string> names;
  for (std::string name : namesendingin(folder, extension)) {
    // Four characters are always cut, whatever the length of extension.
    if (name.size() > 4) name.erase(name.size() - 4);
    // A name that is empty after the cut, or that begins with ".", is skipped.
    if (name.empty() || name[0] == '.') continue;
    names.push_back(name);
  }
  return names;
}

int listfiles(ui::ItemsControl &list, const std::string &folder, const std::string &extension) {
  std::vector<std::string> names = folderfilenames(folder, extension);
  for (const std::string &n : names) list.additem(n);
  return int(names.size());
}

void addfeatureitem(ui::ListView &list, const std::string &name) {
  Ttag tag{};
  std::string description;
  featuredescription(settingsfolder, name, tag, description);
  // The tag need not be NUL-terminated, so strnlen stops at its size.
  std::string tagtext(tag.data(), strnlen(tag.data(), tag.size()));
  list.additem(name, {tagtext, description});
}

int findlistitem(const ui::ListView &list, const std::string &name) {
  std::string_view wanted = trimmedtext(name);
  for (int i = 0; i < list.count(); ++i)
    if (trimmedtext(list.item(i).caption) == wanted) return i;
  return -1;
}

int listfeaturefiles(ui::ListView &list, int count) {
  const std::string ext = ".feax";
  // The ".feax" extension has five characters, so the cut here uses ext.size() rather than the
  // four characters that folderfilenames cuts.
  for (std::string name : namesendingin(settingsfolder + "/opentype", ext)) {
    if (name.size() > ext.size()) name.erase(name.size() - ext.size());
    // A file already shown as a row is not added again and does not raise the count.
    if (findlistitem(list, name) >= 0) continue;
    addfeatureitem(list, name);
    ++count;
  }
  return count;
}

bool loadfeaturetext(const std::string &name, std::string &text) {
  return featurefiletext(settingsfolder, name, text);
}
