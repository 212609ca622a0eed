// crawler --krel2 BIN --states DIR --catalogue DIR --out DIR [--known FILE] [--contact-sheet BIN]
//       [--state NAME]... [--jobs N] [--frame-bound-ms MS] [--long]
// Presses every control of every screen and popup the game shows from the start states of
// DIR (every NAME.state, or the ones named) and reports what answers wrongly. It writes the
// map of the game (map.txt), the findings (findings.txt), a screenshot of each place (shots/)
// and a contact sheet of them all (contact-sheet.png) into the out folder. --long goes as deep
// as each state's long depth (the nightly crawl) instead of its depth. With --known, the
// exit code is 0 only when every finding is listed (1 otherwise, 2 for bad usage); listed
// findings not seen are named, to be taken off the list.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tools/bundle/art/Painter.h"
#include "tools/catalogue/CatalogueData.h"
#include "tools/crawl/Crawler.h"

namespace {

namespace fs = std::filesystem;

const char* kUsage =
    "usage: crawler --krel2 BIN --states DIR --catalogue DIR --out DIR [--known FILE] [--contact-sheet BIN]\n"
    "               [--state NAME]... [--jobs N] [--frame-bound-ms MS] [--long]\n";

struct Options {
  std::string krel2, states, catalogue, out, known, contactSheet;
  std::vector<std::string> only;
  int jobs = 2;
  double frameBoundMs = 3000;
  bool longCrawl = false;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--long") {
      options.longCrawl = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (word == "--krel2") options.krel2 = value;
    else if (word == "--states") options.states = value;
    else if (word == "--catalogue") options.catalogue = value;
    else if (word == "--out") options.out = value;
    else if (word == "--known") options.known = value;
    else if (word == "--contact-sheet") options.contactSheet = value;
    else if (word == "--state") options.only.push_back(value);
    else if (word == "--jobs") options.jobs = std::atoi(value.c_str());
    else if (word == "--frame-bound-ms") options.frameBoundMs = std::atof(value.c_str());
    else return false;
  }
  return !options.krel2.empty() && !options.states.empty() && !options.catalogue.empty() && !options.out.empty() &&
         options.jobs > 0 && options.frameBoundMs > 0;
}

// The images the bundle tool draws as labelled panels: those it has no painter for.
bool placeholderImages(const std::string& catalogue, std::map<int32_t, std::string>& placeholders, std::string& error) {
  Catalogue::CatalogueData data;
  if (!Catalogue::loadCatalogueData(catalogue, &data, &error)) return false;
  for (const Catalogue::Resource& resource : data.resources) {
    if (resource.kindWord == "image" && !resource.absent && !Bundle::Art::painterFor(resource.baseName)) {
      placeholders[resource.id] = resource.baseName;
    }
  }
  return true;
}

std::vector<std::string> statePaths(const Options& options, std::string& error) {
  std::vector<std::string> paths;
  if (options.only.empty()) {
    for (const auto& entry : fs::directory_iterator(options.states)) {
      if (entry.path().extension() == ".state") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
  }
  for (const std::string& name : options.only) {
    const fs::path path = fs::path(options.states) / (name + ".state");
    if (!fs::exists(path)) error = "no start state " + path.string();
    paths.push_back(path.string());
  }
  if (paths.empty() && error.empty()) error = "no start state in " + options.states;
  return paths;
}

void writeText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// The shots side by side, each labelled with where it was taken.
void contactSheet(const Options& options, const std::vector<Crawl::Crawler::Shot>& shots) {
  if (options.contactSheet.empty() || shots.empty()) return;
  const fs::path folder = fs::path(options.out) / "shots";
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::vector<std::string> arguments = {options.contactSheet, "--out", (fs::path(options.out) / "contact-sheet.png").string(),
                                        "--columns", "8", "--width", "240"};
  for (const Crawl::Crawler::Shot& shot : shots) {
    const fs::path copy = folder / (shot.label + ".png");
    std::error_code failed;
    fs::copy_file(shot.path, copy, fs::copy_options::overwrite_existing, failed);
    if (!failed) arguments.push_back(copy.string());
  }
  Crawl::runProgram(arguments, "", "");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string error;
  Crawl::Crawler::Settings settings;
  settings.jobs = options.jobs;
  settings.frameBoundMs = options.frameBoundMs;
  settings.longCrawl = options.longCrawl;
  Crawl::KnownFindings known;
  const std::vector<std::string> paths = statePaths(options, error);
  if (!error.empty() || !placeholderImages(options.catalogue, settings.placeholders, error) ||
      (!options.known.empty() && !known.load(options.known, error))) {
    std::fprintf(stderr, "crawler: %s\n", error.c_str());
    return 2;
  }
  std::vector<Crawl::StartState> states(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!Crawl::loadStartState(paths[i], states[i], error)) {
      std::fprintf(stderr, "crawler: %s\n", error.c_str());
      return 2;
    }
  }

  fs::create_directories(options.out);
  const Crawl::Runner runner({fs::absolute(options.krel2).string(), fs::absolute(fs::path(options.out) / "runs").string()});
  Crawl::Crawler crawler(runner, settings);
  std::set<std::string> crawled;
  if (options.only.empty()) crawled.insert("*");
  for (const Crawl::StartState& state : states) {
    if (state.nightlyOnly && !options.longCrawl) continue;
    const auto start = std::chrono::steady_clock::now();
    const int runsBefore = crawler.runs();
    crawler.crawl(state);
    crawled.insert(state.name);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("crawl: state %s: %d runs in %.0f s\n", state.name.c_str(), crawler.runs() - runsBefore, seconds);
    std::fflush(stdout);
  }

  std::string findingsText;
  for (const Crawl::Finding& finding : crawler.findings()) findingsText += finding.key() + "\n    " + finding.detail + "\n";
  writeText(fs::path(options.out) / "map.txt", crawler.mapText());
  writeText(fs::path(options.out) / "findings.txt", findingsText);
  contactSheet(options, crawler.shots());
  std::printf("crawl: %zu findings, map in %s/map.txt, contact sheet %s/contact-sheet.png\n", crawler.findings().size(),
              options.out.c_str(), options.out.c_str());
  for (const Crawl::Finding& finding : crawler.findings()) {
    const bool listed = known.reasons.count(finding.key()) != 0;
    std::printf("%s %s\n    %s\n", listed ? "known:" : "FINDING:", finding.key().c_str(), finding.detail.c_str());
  }
  if (options.known.empty()) return 0;
  const Crawl::Comparison comparison = Crawl::compare(crawler.findings(), known, crawled);
  for (const std::string& key : comparison.notSeen) {
    std::printf("not seen (fixed? take it off the list unless only the nightly crawl goes there): %s\n", key.c_str());
  }
  return comparison.clean() ? 0 : 1;
}
