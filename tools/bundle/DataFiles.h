#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bundle's data files: configuration XML (signed when its reader insists on a signature)
// and the videos, for now tiny placeholders.
namespace Bundle {

// "[" + the 32 hexadecimal digits of MD5(secret + body) + "]", a line feed, then the body.
std::string signDocument(const std::string& body, const std::string& secret);

// A minimal MP4 file: a file-type box and a free box naming the video it stands for.
std::vector<uint8_t> videoPlaceholder(const std::string& name);

}  // namespace Bundle
