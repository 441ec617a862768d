#include "model/glyphnames.h"

#include <cstring>

#include "model/bytes.h"

tOTps psnames;
std::int32_t namesource = namefromblock;
std::uint16_t lastblock = 0;

void clearpsnames() { zerobytes(psnames); }

void clearglyphname(std::uint16_t glyphid) {
  if (glyphid < 65535) psnames.glyphNames[glyphid + 1].length = 0;
}

std::string glyphusername(std::uint16_t glyphid) {
  if (glyphid >= 65535) return {};
  const pstring &p = psnames.glyphNames[glyphid + 1];
  std::size_t n = p.length > maxglyphnamelength ? maxglyphnamelength : p.length;
  return std::string(p.chars, n);
}

void setglyphusername(std::uint16_t glyphid, std::string_view name) {
  if (glyphid >= 65535) return;
  pstring &p = psnames.glyphNames[glyphid + 1];
  std::size_t n = name.size() > std::size_t(maxglyphnamelength) ? maxglyphnamelength : name.size();
  zerobytes(p);
  p.length = static_cast<std::uint8_t>(n);
  if (n) std::memcpy(p.chars, name.data(), n);
}

std::string codehex(std::uint32_t code) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (int shift = 28; shift >= 0; shift -= 4) s += digits[(code >> shift) & 0xF];
  if (code <= 0xFFFF) return s.substr(4);
  return s.substr(s.find_first_not_of('0'));
}

std::uint32_t unicodefromname(std::string_view name) {
  if ((name.size() != 7 && name.size() != 8) || name.substr(0, 3) != "uni") return 0;
  std::uint32_t v = 0;
  for (char c : name.substr(3)) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return 0;
    v = v * 16 + std::uint32_t(d);
  }
  return v;
}

void resetglyphnamesstate() {
  clearpsnames();
  namesource = namefromblock;
  lastblock = 0;
}
