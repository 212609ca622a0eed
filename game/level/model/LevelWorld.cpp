/*
 * Keeps one process-wide sink for trace lines behind static functions, so level code can report
 * without holding a world; while no sink is set, a line is simply dropped.
 */
#include "game/level/model/LevelWorld.h"

#include <cstdio>
#include <utility>

namespace {

std::function<void(const std::string&)>& traceSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

}  // namespace

void LevelWorld::setTraceSink(std::function<void(const std::string&)> sink) { traceSink() = std::move(sink); }

void LevelWorld::trace(const std::string& line) {
  if (traceSink()) traceSink()(line);
}

std::string LevelWorld::tracePoint(float x, float y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", x, y);
  return text;
}
