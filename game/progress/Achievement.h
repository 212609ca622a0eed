#pragma once

#include <cstdint>
#include <map>
#include <string>

// The player's achievements by name, each a percentage of its steps. (A first cut: progress is
// kept for the run; reporting to the game service comes with the social services.)
class Achievement {
 public:
  // Adds steps x 100 / total percent, at most up to 100.
  static void addSteps(const std::string& achievement, int32_t steps, int32_t total);
  static void setSteps(const std::string& achievement, int32_t steps, int32_t total);
  static void unlock(const std::string& achievement);
  static bool isCompleted(const std::string& achievement);
  static float getPercent(const std::string& achievement);
  static void resetAll();

 private:
  static std::map<std::string, float>& percents();
};
