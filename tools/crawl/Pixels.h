#pragma once

#include <optional>
#include <string>

namespace Crawl {

// Two screenshots show the same pixels; nothing when either cannot be read.
std::optional<bool> samePixels(const std::string& a, const std::string& b);
// Every pixel of the screenshot has one colour (a black or empty screen); nothing when it
// cannot be read.
std::optional<bool> singleColour(const std::string& path);

}  // namespace Crawl
