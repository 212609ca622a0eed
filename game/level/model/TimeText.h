#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

// Whole seconds as the level screens write a time: minutes, then two digits of seconds ("1:05").
inline std::string minutesAndSeconds(int32_t seconds) {
  const int32_t minutes = static_cast<int32_t>(std::floor(seconds / 60.0));
  char text[24];
  std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds - minutes * 60);
  return text;
}
