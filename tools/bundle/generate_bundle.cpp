// Writes the game's bundle into a folder: generate_bundle --catalogue DIR --assets DIR
// --font FILE --out DIR [--overlay DIR [--base DIR]] [--threads N] [--stamp FILE]. The stamp
// file is written last, only when every file was made.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "tools/bundle/BundleGenerator.h"

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  Bundle::BundleInputs inputs;
  inputs.catalogueDirectory = options["--catalogue"];
  inputs.assetsDirectory = options["--assets"];
  inputs.fontPath = options["--font"];
  inputs.outputDirectory = options["--out"];
  inputs.overlayDirectory = options["--overlay"];
  inputs.baseDirectory = options["--base"];
  if (options.count("--threads")) inputs.threads = std::atoi(options["--threads"].c_str());
  if (argc % 2 == 0 || inputs.catalogueDirectory.empty() || inputs.assetsDirectory.empty() ||
      inputs.fontPath.empty() || inputs.outputDirectory.empty() ||
      (!inputs.baseDirectory.empty() && inputs.overlayDirectory.empty())) {
    std::fprintf(stderr,
                 "usage: generate_bundle --catalogue DIR --assets DIR --font FILE --out DIR "
                 "[--overlay DIR [--base DIR]] [--threads N] [--stamp FILE]\n");
    return 2;
  }
  Bundle::BundleReport report;
  std::string error;
  if (!Bundle::generateBundle(inputs, &report, &error)) {
    std::fprintf(stderr, "generate_bundle: %s\n", error.c_str());
    return 1;
  }
  std::printf("bundle: %d files, %.1f MB in %.1f s\n", report.files, static_cast<double>(report.bytes) / 1e6,
              report.seconds);
  // What is still a labelled panel, so that none goes unnoticed.
  std::printf("bundle: %zu images still labelled panels:", report.labelledPanels.size());
  for (const std::string& panel : report.labelledPanels) std::printf(" %s,", panel.c_str());
  std::printf("\n");
  if (options.count("--stamp")) {
    std::ofstream stamp(options["--stamp"], std::ios::trunc);
    stamp << report.files << " files, " << report.bytes << " bytes\n";
    if (!stamp) {
      std::fprintf(stderr, "generate_bundle: cannot write %s\n", options["--stamp"].c_str());
      return 1;
    }
  }
  return 0;
}
