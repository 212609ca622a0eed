#pragma once

#include <cstdint>

namespace Json {
class Value;
}

// The cartoon player's pre-roll ads, as the video platform's playlist reply sets them.
struct PrerollConfig {
  int32_t firstVideo = 0;
  int32_t servingLimit = 0;
  int32_t frequency = 0;
  bool show = false;

  // From the reply's values ("ads_show", "ads_serving_limit", "ads_first_video",
  // "ads_frequency", all texts); anything that is not an object gives the zero record.
  static PrerollConfig parse(const Json::Value& value);
};
