/*
 * Adds up advances and kerning, then takes off the last kerning so that no gap trails the string.
 */
#include "qvframework/text/FontGeneric.h"

#include "qvframework/core/QvString.h"

float FontGeneric::stringWidth(const QvString* text) {
  if (!text || text->length() == 0) return 0;
  const char32_t* codes = text->units();
  const int32_t n = text->length();
  float sum = 0;
  float k = 0;
  for (int32_t i = 0; i < n; ++i) {
    k = kerning(codes, i, n);
    sum += charWidth(codes[i]) + k;
  }
  return sum - k;
}
