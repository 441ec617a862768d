/*
 * These are the storage and start-up values of the exchange records, plus the packing of two glyph
 * numbers into one 32-bit exchange value. Commands write these globals before a dialog runs and
 * read them afterwards. resetdialogstate puts every record back to the values given here.
 */
#include "shell/dialogs/exchange.h"

tgmetrics gmetricsorig, gmetricswork;
std::uint16_t dlggridsize = 0;
std::int32_t dlgmapcode = 0;
std::int32_t findkind = 1;
std::int32_t dlgvalue = 0;
std::string findname;
std::int32_t findnumber = 0;
std::int32_t rangefrom = 0, rangeto = 0;
std::uint8_t saveentire = 0, saveconfirmed = 0, savewholefont = 0;
std::string psname, psdefaultname;
std::uint8_t pseditable = 0;
std::uint16_t kernleft = 0, kernright = 0, kernaction = 0;
std::int32_t cgwset = 0;
std::string cgwtext;
tactiondata actiondata;
std::string infotext;
std::int32_t renamemode = 0;
std::u16string fontnamefamily, fontnamesubfamily, fontnamefull;
std::uint16_t namelanguage = 0;
std::string defaultfamily, defaultstyle, defaultfullname;
std::u16string fontnamecopyright;
std::uint8_t newfontchoice = newfontps;
std::uint8_t automaticmetrics[2];
std::string featureerrortext;
std::uint16_t featureerrorresult = 0;

std::int32_t packglyphrange(std::uint16_t first, std::uint16_t last) {
  // The shift is done on uint32 so no signed shift overflows. For example, first 5 and last 9 give
  // 0x00090005 = 589829. rangefirst and rangelast undo the packing on the unsigned bit pattern, so
  // any pair round-trips.
  return static_cast<std::int32_t>(std::uint32_t(first) | (std::uint32_t(last) << 16));
}

std::uint16_t rangefirst(std::int32_t packed) {
  return std::uint16_t(static_cast<std::uint32_t>(packed) & 0xFFFFu);
}

std::uint16_t rangelast(std::int32_t packed) {
  return std::uint16_t(static_cast<std::uint32_t>(packed) >> 16);
}

// Each value matches its definition above: findkind 1, newfontchoice newfontps, and the rest zero
// or empty. automaticmetrics has no initialiser, but as a namespace-scope array it starts at zero,
// the same as here. tactiondata{} restores decomp to 1.
void resetdialogstate() {
  gmetricsorig = tgmetrics{};
  gmetricswork = tgmetrics{};
  dlggridsize = 0;
  dlgmapcode = 0;
  findkind = 1;
  dlgvalue = 0;
  findname.clear();
  findnumber = 0;
  rangefrom = rangeto = 0;
  saveentire = saveconfirmed = savewholefont = 0;
  psname.clear();
  psdefaultname.clear();
  pseditable = 0;
  kernleft = kernright = kernaction = 0;
  cgwset = 0;
  cgwtext.clear();
  actiondata = tactiondata{};
  infotext.clear();
  renamemode = 0;
  fontnamefamily.clear();
  fontnamesubfamily.clear();
  fontnamefull.clear();
  namelanguage = 0;
  defaultfamily.clear();
  defaultstyle.clear();
  defaultfullname.clear();
  fontnamecopyright.clear();
  newfontchoice = newfontps;
  automaticmetrics[0] = automaticmetrics[1] = 0;
  featureerrortext.clear();
  featureerrorresult = 0;
}
