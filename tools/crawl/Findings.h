#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Crawl {

// A fault the crawl saw. Its key (kind, start state, place, control) stays the same from run
// to run and is what the list of known findings holds; the detail says how it was reached.
struct Finding {
  std::string kind;   // crash, silent, invisible, blank, no-way-out, placeholder, overflow, overlap, slow
  std::string state;  // the start state, "*" for what is judged over the whole crawl
  std::string where;  // the place (screen, views, popups)
  std::string what;   // the control pressed, the popup or the resource
  std::string detail;

  std::string key() const { return kind + " | " + state + " | " + where + " | " + what; }
};

// The findings a checked-in list expects: one a line, the key, then " ;; " and a one-line
// reason; '#' begins a comment line.
struct KnownFindings {
  std::map<std::string, std::string> reasons;  // key to reason

  bool load(const std::string& path, std::string& error);
};

// What a crawl's findings are against the list: those it does not hold (the crawl fails), and
// those listed but not seen (fixed since, or deeper than this crawl went: said, to prune).
struct Comparison {
  std::vector<const Finding*> unlisted;
  std::vector<std::string> notSeen;
  bool clean() const { return unlisted.empty(); }
};

// Only the listed keys of the states crawled count as expected (a run of some states says
// nothing of the others); those of state "*" only when states holds "*" (every state crawled).
Comparison compare(const std::vector<Finding>& findings, const KnownFindings& known, const std::set<std::string>& states);

}  // namespace Crawl
