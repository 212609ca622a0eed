#include "game/media/SeamLog.h"

#include "qvframework/core/RoadTrace.h"

namespace SeamLog {
namespace {

std::vector<std::string>& recorded() {
  static std::vector<std::string> all;
  return all;
}

}  // namespace

void record(const std::string& name, const std::string& call) {
  recorded().push_back(name + " " + call);
  RoadTrace::seam(name, call);
}

const std::vector<std::string>& calls() { return recorded(); }

void clear() { recorded().clear(); }

}  // namespace SeamLog
