#include "game/progress/ProgressMap.h"

namespace {

ProgressMap*& installed() {
  static ProgressMap* map = nullptr;
  return map;
}

std::string call(const char* name, int32_t pack, int32_t level) {
  return std::string(name) + " " + std::to_string(pack) + " " + std::to_string(level);
}

}  // namespace

ProgressMap& ProgressMap::current() {
  static RecordingProgressMap standIn;
  return installed() ? *installed() : standIn;
}

void ProgressMap::install(ProgressMap* map) { installed() = map; }

void RecordingProgressMap::unlockLevel(int32_t pack, int32_t level) { calls.push_back(call("unlockLevel", pack, level)); }

bool RecordingProgressMap::getNextLevel(int32_t pack, int32_t level, int32_t* outPack, int32_t* outLevel) {
  calls.push_back(call("getNextLevel", pack, level));
  *outPack = nextPack;
  *outLevel = nextLevel;
  // Either field at -1 means no next level, though both are still copied out.
  return nextPack != -1 && nextLevel != -1;
}

bool RecordingProgressMap::isLastLevel(int32_t pack, int32_t level) {
  calls.push_back(call("isLastLevel", pack, level));
  return lastLevel;
}

bool RecordingProgressMap::isNextNodeUnlocked(int32_t pack, int32_t level) {
  calls.push_back(call("isNextNodeUnlocked", pack, level));
  return nextNodeUnlocked;
}
