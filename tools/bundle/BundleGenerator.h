#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the whole bundle: one file for every file the resource catalogue names, made from the
// catalogue's data files and what we author under assets/.
namespace Bundle {

struct BundleInputs {
  std::string catalogueDirectory;  // game/resources
  std::string assetsDirectory;     // assets
  std::string fontPath;            // a TrueType font for labels and glyph sheets
  std::string outputDirectory;
  int threads = 0;  // 0: one per processor
};

struct BundleReport {
  int files = 0;
  uint64_t bytes = 0;
  double seconds = 0;
  // The images still drawn as labelled panels (no painter draws them yet), "ID NAME" each.
  std::vector<std::string> labelledPanels;
};

// False with a message when an input is missing or invalid or a file cannot be written; the
// files written so far stay.
bool generateBundle(const BundleInputs& inputs, BundleReport* report, std::string* error);

}  // namespace Bundle
