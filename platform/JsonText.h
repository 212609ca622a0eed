#pragma once

#include <json/json.h>

#include <string>

namespace Platform {

// Parses one whole JSON document strictly: no comments, nothing after it, no repeated keys
// (NaN and the infinities are read as the stores write them). Never throws: a document nested
// deeper than the parser goes is an error like any other.
bool parseJson(const std::string& text, Json::Value& root, std::string& error);
// As the reader reads by default (comments allowed, text after the document ignored), for what
// servers answer and the game's own records; never throws either. On failure root keeps what was
// read before the fault.
bool parseJsonLenient(const std::string& text, Json::Value& root, std::string& error);
// The value on one line, as the stores and request bodies keep it.
std::string compactJson(const Json::Value& value);

}  // namespace Platform
