#include "game/progress/Achievement.h"

#include <algorithm>

std::map<std::string, float>& Achievement::percents() {
  static std::map<std::string, float> table;
  return table;
}

void Achievement::addSteps(const std::string& achievement, int32_t steps, int32_t total) {
  if (total <= 0) return;
  float& percent = percents()[achievement];
  percent = std::min(100.0f, percent + static_cast<float>(steps) * 100.0f / static_cast<float>(total));
}

void Achievement::setSteps(const std::string& achievement, int32_t steps, int32_t total) {
  if (total <= 0) return;
  percents()[achievement] = std::clamp(static_cast<float>(steps) * 100.0f / static_cast<float>(total), 0.0f, 100.0f);
}

void Achievement::unlock(const std::string& achievement) { percents()[achievement] = 100.0f; }

bool Achievement::isCompleted(const std::string& achievement) {
  const auto found = percents().find(achievement);
  return found != percents().end() && found->second >= 100.0f;
}

float Achievement::getPercent(const std::string& achievement) {
  const auto found = percents().find(achievement);
  return found != percents().end() ? found->second : 0.0f;
}

void Achievement::resetAll() { percents().clear(); }
