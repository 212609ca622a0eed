#pragma once

#include <string>

// The level-editor server, a development server that takes recorded solutions. Its address is
// deployment configuration: the environment variable KREL2_EDITOR_SERVER ("https://host:port"),
// or whatever setBaseUrl gave; without one nothing is sent.
namespace EditorServer {

std::string baseUrl();
void setBaseUrl(const std::string& url);
// The basic-authorisation account the server expects.
constexpr const char* kUser = "user";
constexpr const char* kPassword = "BlueStones";

}  // namespace EditorServer
