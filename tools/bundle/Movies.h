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

// The reference server's video clips by file name: the cartoon episodes ("episode_1.mp4" to
// "episode_4.mp4", "extra_1.mp4", 5 to 7 s), the sponsor's clip ("sponsor.mp4") and the pre-roll
// ad ("preroll.mp4"), 480 × 320 at 12 pictures a second. Empty with the reason as above.
std::vector<uint8_t> makeServerClip(const std::string& fileName, std::string* error);

}  // namespace Bundle
