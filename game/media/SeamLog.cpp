#include "game/media/SeamLog.h"

#include "qvframework/core/RoadTrace.h"

namespace SeamLog {
namespace {

std::vector<std::string>& recorded() {
  static std::vector<std::string> all;
  return all;
}

}  // namespace

// Some seams take a call each frame (missions' events): only the latest calls are kept.
constexpr std::size_t kKeptCalls = 512;

void record(const std::string& name, const std::string& call) {
  std::vector<std::string>& all = recorded();
  if (all.size() >= kKeptCalls) all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() - kKeptCalls + 1));
  all.push_back(name + " " + call);
  RoadTrace::seam(name, call);
}

const std::vector<std::string>& calls() { return recorded(); }

void clear() { recorded().clear(); }

}  // namespace SeamLog
