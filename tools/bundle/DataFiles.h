#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bundle's data files that are not plain copies: for now the videos' tiny placeholders.
// (Configuration XML is signed with the engine's signXmlBody.)
namespace Bundle {

// A minimal MP4 file: a file-type box and a free box naming the video it stands for.
std::vector<uint8_t> videoPlaceholder(const std::string& name);

}  // namespace Bundle
