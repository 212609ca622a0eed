#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Bundle {

// The bundle's movies by file name ("intro_640_960.mp4", "outro_320_480.mp4"): the intro's
// balloon meadow with the hero bouncing in under the game's name, the outro's happy hero under
// falling stars, each to the game's music. Landscape pictures (the player turns them on the
// portrait screen). Empty with the reason when the name is not a movie of ours or encoding fails.
std::vector<uint8_t> makeBundleMovie(const std::string& fileName, std::string* error);

}  // namespace Bundle
