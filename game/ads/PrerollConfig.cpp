/*
 * Reads the pre-roll settings from a JSON object into a plain record. Numbers pass through text on
 * the way, so 3 and "3" give the same value, and a missing member gives 0 or false.
 */
#include "game/ads/PrerollConfig.h"

#include <json/json.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

std::string textOf(const Json::Value& object, const char* key) {
  const Json::Value& member = object[key];
  // A missing key, an array or an object gives an empty text, which leadingInt turns into 0.
  return member.isString() || member.isNumeric() || member.isBool() ? member.asString() : std::string();
}

// The leading digits of the text (an optional sign first); 0 for none, clamped when too long.
int32_t leadingInt(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

PrerollConfig PrerollConfig::parse(const Json::Value& value) {
  PrerollConfig config;
  if (!value.isObject()) return config;
  config.show = textOf(value, "ads_show") == "Preroll";
  config.servingLimit = leadingInt(textOf(value, "ads_serving_limit"));
  config.firstVideo = leadingInt(textOf(value, "ads_first_video"));
  config.frequency = leadingInt(textOf(value, "ads_frequency"));
  return config;
}
