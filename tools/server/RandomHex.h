#pragma once

#include <random>
#include <string>

// Lower-case hexadecimal digits from the machine's entropy: secure ids and access tokens no
// client can guess.
inline std::string randomHex(int digits) {
  static std::random_device device;
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < digits; ++i) text += kHex[device() % 16];
  return text;
}
