#include "game/resources/ScreenResourceLists.h"

#include <initializer_list>

namespace {

struct Ids {
  int32_t first;
  int32_t last;  // inclusive
};

// Single ids are ranges of one; the list ends with -1.
std::vector<int32_t> listOf(std::initializer_list<Ids> ranges) {
  std::vector<int32_t> ids;
  for (const Ids& range : ranges) {
    for (int32_t id = range.first; id <= range.last; ++id) ids.push_back(id);
  }
  ids.push_back(-1);
  return ids;
}

Ids one(int32_t id) { return {id, id}; }

}  // namespace

namespace ScreenResourceLists {

const std::vector<int32_t>& commonStartup() {
  static const std::vector<int32_t> ids = [] {
    // The HUD's atlases (171, and 149 for the challenge counter) with its element files 40 and 41.
    std::vector<int32_t> list{171, 149, 40,  41,  215, 87,  176, 42,  193, 195, 72,  75,  192, 70,  194,
                              74,  191, 69,  241, 104, 212, 85,  131, 15,  211, 84,  185, 53,  213,
                              214, 217, 238, 89,  101, 141, 246, 105, 235, 236, 88,  98,  99,  366,
                              356, 357, 376, 216, 314, 315, 310, 311, 312, 313, 332, 218, 247, 219,
                              220, 147, 239, 240, 206, 207, 200, 362, 364, 367, 365, 36};
    list.push_back(-1);
    return list;
  }();
  return ids;
}

const std::vector<int32_t>& mainMenu() {
  static const std::vector<int32_t> ids =
      listOf({one(82), one(178), one(44), one(66), one(67), one(71), one(73), one(68), one(179), one(77), one(208),
              one(65), one(204), one(79), one(130), one(14), one(201), {333, 344}});
  return ids;
}

const std::vector<int32_t>& map() {
  static const std::vector<int32_t> ids =
      listOf({one(56), one(188), one(187), {57, 63}, one(180), one(54), one(45), {49, 52}, one(64), one(182), one(47),
              one(186), one(55), one(346), one(345), one(348), one(347)});
  return ids;
}

const std::vector<int32_t>& mapCommon() {
  // The Blitz tiles' image and element file too: the level leaderboard's connect button is drawn
  // from them under the hub, where the Blitz list is not loaded.
  static const std::vector<int32_t> ids = listOf({one(225), one(91), one(181), one(183), one(226), one(32), one(46),
                                                  one(48), one(92), one(209), one(184), one(128), one(8)});
  return ids;
}

const std::vector<int32_t>& level() {
  static const std::vector<int32_t> ids =
      listOf({one(36), one(35), one(30), one(16), one(93), one(7), one(83), one(100), one(12), one(26), one(18),
              one(95), {266, 284}, {294, 299}, {306, 309}, {316, 318}, {324, 329}, {349, 355}, {368, 370},
              {372, 375}});
  return ids;
}

const std::vector<int32_t>& levelObjects() {
  static const std::vector<int32_t> ids =
      listOf({one(27), one(25), one(94), one(17), one(39), one(102), one(103), one(90), one(43), one(13), one(28),
              one(29), one(38), {250, 265}, {285, 290}, {300, 305}, {319, 323}, one(330), one(331), one(5), one(2),
              one(3)});
  return ids;
}

const std::vector<int32_t>& intro() {
  static const std::vector<int32_t> ids = listOf({one(164), one(165), one(33), one(34)});
  return ids;
}

const std::vector<int32_t>& freeToPlayCommon() {
  // The images (leaderboard, chest and gate unlocks, map common, result screen, mission information)
  // before the element files that take their textures when they are read.
  // Last, the Blitz tiles' image and element file, for the leaderboard's connect button (as on the map).
  static const std::vector<int32_t> ids = listOf({one(225), one(181), one(184), one(183), one(226), one(209), one(91),
                                                  one(32), one(46), one(48), one(92), one(128), one(8)});
  return ids;
}

const std::vector<int32_t>& menuMusic() {
  static const std::vector<int32_t> ids = listOf({one(361)});
  return ids;
}

const std::vector<int32_t>& blitz() {
  static const std::vector<int32_t> ids = listOf({one(124), one(128), one(8), one(10), one(9), one(11), one(122),
                                                  one(123), one(125), one(126), one(127)});
  return ids;
}

const std::vector<int32_t>& blitzReward() {
  static const std::vector<int32_t> ids = listOf({one(166), one(35)});
  return ids;
}

const std::vector<int32_t>& cartoonsBackground() {
  static const std::vector<int32_t> ids = listOf({one(198)});
  return ids;
}

const std::vector<int32_t>& endgamePopup() {
  static const std::vector<int32_t> ids = listOf({one(196)});
  return ids;
}

const std::vector<int32_t>& packSelect() {
  // Atlases before the element files that draw from them; the more-games list's atlas for the
  // first page.
  static const std::vector<int32_t> ids = listOf({one(203), one(202), one(199), one(76), one(78), one(80), one(81)});
  return ids;
}

const std::vector<int32_t>& dailySpin() {
  static const std::vector<int32_t> ids =
      // The atlases before the element files whose pictures they hold.
      listOf({one(151), one(152), one(153), one(20), one(21), one(22), one(23), one(24), {291, 293}, one(154)});
  return ids;
}

const std::vector<int32_t>& paidDailySpin() {
  static const std::vector<int32_t> ids = listOf({one(150), one(19), one(233), {291, 293}});
  return ids;
}

const std::vector<int32_t>& paidLevel() {
  static const std::vector<int32_t> ids = listOf({one(371)});
  return ids;
}

const std::vector<int32_t>& gameMusic() {
  static const std::vector<int32_t> ids = listOf({{358, 360}});
  return ids;
}

}  // namespace ScreenResourceLists
