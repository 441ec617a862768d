// The common file dialogs: the program fills in where to start, the title, the file name and
// the filter, runs the dialog modally and reads back the chosen file and filter.
#pragma once

#include <string>
#include <vector>

namespace ui {

class FileDialog {
 public:
  enum class Mode { open, save };
  explicit FileDialog(Mode m) : mode(m) {}

  Mode mode;
  std::string initialdir;
  // Empty: the dialog is captioned "Open" or "Save" by its mode.
  std::string title;
  // In: the name offered; out: the full path of the chosen file.
  std::string filename;
  // "Description|pattern;pattern|Description|pattern..." as pairs of description and patterns.
  std::string filter;
  // 1-based index of the filter shown first; afterwards the filter the user ended on.
  int filterindex = 1;
  // Options.
  bool filemustexist = false;
  bool pathmustexist = false;
  bool hidereadonly = false;
  bool overwriteprompt = false;
  // A picture-open dialog: beside the files it shows the picture under the cursor, scaled
  // down (open mode).
  bool picturepreview = false;

  // Runs the dialog modally; true when a file was chosen.
  bool execute();

  struct Filterentry {
    std::string description;
    std::vector<std::string> patterns;  // "*.ttf", ...
  };
  // The filter text split into its entries (an incomplete last pair has no patterns).
  std::vector<Filterentry> filterentries() const;
};

}  // namespace ui
