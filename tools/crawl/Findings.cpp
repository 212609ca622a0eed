/*
 * Compares a crawl's findings with a list of known ones in both directions: findings not listed,
 * and listed ones that did not turn up. load fills the reasons by key and compare looks them up,
 * so a listed key must match Finding::key() exactly.
 */
#include "tools/crawl/Findings.h"

#include <fstream>

namespace Crawl {
namespace {

constexpr const char* kReasonMark = " ;; ";

// The state of a key: its second field.
std::string stateOfKey(const std::string& key) {
  // "a | menu | b" gives "menu"; 3 is the separator's length.
  const std::size_t first = key.find(" | ");
  if (first == std::string::npos) return "";
  const std::size_t second = key.find(" | ", first + 3);
  return key.substr(first + 3, second == std::string::npos ? std::string::npos : second - first - 3);
}

}  // namespace

bool KnownFindings::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the list of known findings " + path;
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t mark = line.find(kReasonMark);
    // 4 is the length of kReasonMark; change them together.
    const std::string reason = mark == std::string::npos ? "" : line.substr(mark + 4);
    if (reason.find_first_not_of(' ') == std::string::npos) {
      error = path + ":" + std::to_string(number) + ": a known finding needs its reason after \";;\"";
      return false;
    }
    // A key listed twice keeps its last reason.
    reasons[line.substr(0, mark)] = reason;
  }
  return true;
}

Comparison compare(const std::vector<Finding>& findings, const KnownFindings& known, const std::set<std::string>& states) {
  Comparison result;
  std::set<std::string> seen;
  for (const Finding& finding : findings) {
    seen.insert(finding.key());
    // Points into the caller's vector, which must outlive the result unchanged.
    if (!known.reasons.count(finding.key())) result.unlisted.push_back(&finding);
  }
  for (const auto& [key, reason] : known.reasons) {
    const std::string state = stateOfKey(key);
    // A state outside the given set is passed over, since its absence proves nothing.
    if (states.count(state) && !seen.count(key)) result.notSeen.push_back(key);
  }
  return result;
}

}  // namespace Crawl
