#include "tools/levelrun/LevelRunOptions.h"

#include <cstdlib>

bool readCount(const char* text, int32_t low, int32_t high, int32_t& value) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end || n < low || n > high) return false;
  value = static_cast<int32_t>(n);
  return true;
}
