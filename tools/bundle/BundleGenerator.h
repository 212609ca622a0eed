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
  // An edition's overlay (assets/paid), or empty: each entry of its strings/strings.txt takes
  // the place of the whole entry of the assets' table.
  std::string overlayDirectory;
  // With an overlay: a bundle made from the same catalogue and assets without it. Every file the
  // overlay leaves alone is linked from there instead of made again.
  std::string baseDirectory;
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
