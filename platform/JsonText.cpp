/*
 * Wraps the JSON library's readers and writer, turning what the parser throws into a false result
 * with its message in error.
 */
#include "platform/JsonText.h"

#include <exception>
#include <memory>
#include <sstream>

namespace Platform {

bool parseJson(const std::string& text, Json::Value& root, std::string& error) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  // Must follow strictMode, which sets this flag to false.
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

bool parseJsonLenient(const std::string& text, Json::Value& root, std::string& error) {
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  // The default settings limit nesting too, so the throw has to be caught here as in parseJson.
  try {
    return reader->parse(text.data(), text.data() + text.size(), &root, &error);
  } catch (const std::exception& thrown) {
    error = thrown.what();
    return false;
  }
}

std::string compactJson(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

}  // namespace Platform
