/*
 * Chooses a screen's resolution class and its fallbacks from the pixel count alone, so orientation
 * does not matter.
 */
#include "game/resources/ResolutionClasses.h"

DeviceResolution deviceResolutionForScreen(float widthPixels, float heightPixels) {
  const float product = widthPixels * heightPixels;
  // Out-of-range sizes count as the largest screens rather than wrapping around.
  const int64_t pixels = product >= 2147483647.0f ? INT64_MAX : product > 0 ? static_cast<int64_t>(product) : 0;
  if (pixels <= 153600) return {RESOLUTION_320_480, {RESOLUTION_640_960, 0}};
  // The strict comparison puts exactly 1024 by 768 pixels in the next class; 1536 by 2048 likewise
  // passes the limit below.
  if (pixels < 786432) return {RESOLUTION_640_960, {RESOLUTION_320_480, 0}};
  if (pixels < 3145728) return {RESOLUTION_1024_768, {RESOLUTION_640_960, RESOLUTION_320_480, 0}};
  return {RESOLUTION_1536_2048, {RESOLUTION_1024_768, RESOLUTION_640_960, RESOLUTION_320_480}};
}
