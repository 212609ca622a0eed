#pragma once

#include <json/json.h>

#include <string>

namespace Platform {

// Parses one whole JSON document strictly: no comments, nothing after it, no repeated keys
// (NaN and the infinities are read as the stores write them). Never throws: a document nested
// deeper than the parser goes is an error like any other.
bool parseJson(const std::string& text, Json::Value& root, std::string& error);

}  // namespace Platform
