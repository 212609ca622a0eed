#pragma once

#include <cstdint>
#include <vector>

// The -1-terminated resource lists through which the screens queue what they show.
namespace ScreenResourceLists {

// Loaded by the start-up screen after the fonts: what almost every screen needs.
const std::vector<int32_t>& commonStartup();
const std::vector<int32_t>& mainMenu();
// The map's pictures, animations and sounds.
const std::vector<int32_t>& map();
// What the map shares with the result screen and the start hub: leaderboard, chests, gates,
// missions.
const std::vector<int32_t>& mapCommon();
// The level screen's own pieces, effects and sounds.
const std::vector<int32_t>& level();
// The level objects; queued only where the current level needs them.
const std::vector<int32_t>& levelObjects();
// The intro: its scene images first (its animations take their images as they load), then the
// hero and the spider.
const std::vector<int32_t>& intro();
// The leaderboard, result and start hub shared by the menu, the map and the level screen.
const std::vector<int32_t>& freeToPlayCommon();
// The menus' music.
const std::vector<int32_t>& menuMusic();
// The cartoons screen's background, queued by the menu and kept for the cartoons.
const std::vector<int32_t>& cartoonsBackground();
// The Blitz screens' art and element files.
const std::vector<int32_t>& blitz();
// The Blitz reward popup's confetti.
const std::vector<int32_t>& blitzReward();
// The end-of-game popup's art.
const std::vector<int32_t>& endgamePopup();
// The paid edition's pack pages and level grid.
const std::vector<int32_t>& packSelect();
// The daily spin screen, queued only while a spin is pending.
const std::vector<int32_t>& dailySpin();
// The paid edition's daily spin: its atlas first (the sign that the list is loaded), its element
// file, the prizes' icons and its sounds.
const std::vector<int32_t>& paidDailySpin();
// What only the paid edition's levels play: the candy rain's sound.
const std::vector<int32_t>& paidLevel();
// The game-music tracks, one of which a level queues.
const std::vector<int32_t>& gameMusic();

}  // namespace ScreenResourceLists
