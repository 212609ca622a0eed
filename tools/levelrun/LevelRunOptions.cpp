#include "tools/levelrun/LevelRunOptions.h"

#include <cerrno>
#include <cstdlib>

bool readCount(const char* text, int32_t low, int32_t high, int32_t& value) {
  // Digits only (a minus where low allows it): strtol would also take leading blanks and a plus.
  const bool digitFirst = (text[0] >= '0' && text[0] <= '9') || (low < 0 && text[0] == '-');
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  if (!digitFirst || end == text || *end || errno == ERANGE || n < low || n > high) return false;
  value = static_cast<int32_t>(n);
  return true;
}
