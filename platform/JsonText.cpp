#include "platform/JsonText.h"

#include <exception>
#include <sstream>

namespace Platform {

bool parseJson(const std::string& text, Json::Value& root, std::string& error) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["allowSpecialFloats"] = true;
  std::istringstream stream(text);
  try {
    return Json::parseFromStream(builder, stream, &root, &error);
  } catch (const std::exception& thrown) {
    // The parser throws past its nesting limit.
    error = thrown.what();
    return false;
  }
}

}  // namespace Platform
