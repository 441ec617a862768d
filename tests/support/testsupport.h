// Shared helpers for the test programs.
#pragma once

#include <string>

// A fresh temporary folder, removed when the object goes.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree &) = delete;
  TempTree &operator=(const TempTree &) = delete;
  const std::string &path() const { return root_; }
  std::string file(const std::string &name) const { return root_ + "/" + name; }
  void write(const std::string &name, const std::string &bytes) const;
  std::string read(const std::string &name) const;

 private:
  std::string root_;
};

// Puts every piece of model, editor and shell state back as at start-up.
void resetallstate();
