// The run's private folder for temporary files: the glyph store's overflow and scratch files
// and the temporary copies of opened files. It is made under the temporary folder with a
// unique name and mode 0700, and removed with everything in it when the program ends, also on
// SIGTERM, SIGINT and SIGHUP.
#pragma once

#include <string>

// The text that makes this run's temporary names unique (part of the run folder's name).
extern std::string runtag;

// Makes the run folder under tempfolder unless one is open already; true when one is open.
bool openrunfolder(const std::string &tempfolder);

// The open run folder, empty while none is open.
const std::string &runfolder();

// Removes the run folder and the files in it; the next openrunfolder makes a new one.
void closerunfolder();

// Creates a new file for reading and writing with mode 0600; refuses a name that exists
// (a planted file or link is never followed or reused). Returns the descriptor or -1.
int createrunfile(const std::string &path);

// A path with blanks at both ends, doubled "/" and "./" steps removed.
std::string tidypath(const std::string &path);
