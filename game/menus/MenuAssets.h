#pragma once

#include <cstdint>

#include "game/map/GraphElement.h"

// The main menu's atlases and element files; the layout is the quads' places in the atlas frame.
namespace MenuAssets {

constexpr int32_t kMainAssets = 178;
constexpr int32_t kChompelBackground = 201;
constexpr int32_t kHats = 213;
constexpr int32_t kHeroFile = 77;      // chompel_menu
constexpr int32_t kHintFile = 82;      // chompel_menu_tutor
constexpr int32_t kPlayFile = 71;      // main_button_play
constexpr int32_t kSettingsFile = 73;  // main_button_settings
constexpr int32_t kCartoonsFile = 66;  // main_button_cartoons
constexpr int32_t kShopFile = 67;      // main_button_customize
constexpr int32_t kRoundFile = 68;     // main_facebook

inline QuadPlace mainQuad(int32_t quad) { return quadPlace(kMainAssets, quad); }

}  // namespace MenuAssets

#include <functional>

class Timeline;

namespace MenuAssets {

// A timeline of the owner that calls `call` delay seconds after it is played.
Timeline* delayedCall(float delay, std::function<void()> call);

}  // namespace MenuAssets
