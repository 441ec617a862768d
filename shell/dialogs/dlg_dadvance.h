// Font description - advanced: PANOSE (with "Auto calculate", which sets the second
// automaticmetrics byte the moment it is changed), vendor, embedding rules, style bits and the
// IBM family class. OK reads the PANOSE digits into a copy of fontInfo (the unit's own record)
// and commits it only when all passed.
//
// The vendor is exactly four bytes. The edit shows the stored bytes up to the first zero (each
// byte as the character of that code); a text the user did not change keeps the stored bytes
// as they are, a changed one is cut to its first four printable ASCII characters and padded
// with blanks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tables.h"
#include "platform/ui/controls.h"

class Tform_dadvance : public ui::Form {
 public:
  Tform_dadvance();
  ui::Edit *D_pan[10];  // D_pan1..D_pan10
  ui::CheckBox *d_auto;
  ui::Edit *d_nvendor;
  ui::ComboBox *d_nembed;
  ui::CheckBox *d_nembedns, *d_nembedbo;
  ui::CheckBox *d_nunder, *d_nneg, *d_nout, *d_nstrike, *d_nshadow;
  ui::ComboBox *d_nibmclass, *d_nibmsub;
  ui::Button *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
  void d_autoClick(ui::Object &sender);
  void d_nibmclassChange(ui::Object &sender);

 private:
  void fillsubclasses(std::uint8_t classid, std::uint8_t subclassid);
  std::vector<std::uint8_t> classids_, subclassids_;  // the identifier of each list line
  std::string shownvendor_;
  bool filling_ = false;
};

extern Tform_dadvance *form_dadvance;
// The page's working copy of fontInfo.
extern Tmetrics dadvancework;

// The embedding list's line for fsType: 3 editable (bit 3), else 2 preview and print (bit 2),
// else 1 restricted (bit 1), else 0 installable.
int embeddingindex(std::uint16_t fstype);
