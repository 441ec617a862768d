// The four folders the program works with. They are fixed at start-up and never change; no
// path ends with a separator, and callers join names with "/".
#pragma once

#include <string>

// "/opt/rudorodev" for kind 1 (the program always passes 1), else "vorn3".
std::string installfolder(int kind);
// "/etc/opt/rudorodev" for kind 1, else "vorn3": where the settings file lives.
std::string configfolder(int kind);
// "/tmp".
std::string tempfolder();
// "/var/opt/Vorn32"; when it does not exist and donotcreate is 0 it is created (one level,
// failure ignored).
std::string settingsfolderpath(int donotcreate);

extern std::string datafolder;      // the install folder: "enc", "kerning", the user manual
extern std::string workfolder;      // the temporary folder
extern std::string settingsfolder;  // the shared data folder: "actions", "composites", "opentype"

// Tests only: every folder above (and the functions' results) lies under root from now on,
// so no test reads or writes the real folders. An empty root restores the real ones.
void setfolderrootfortests(const std::string &root);

// Start-up state: folder texts empty, no test root.
void resetfolderstate();
