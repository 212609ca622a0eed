#pragma once

#include <cstdint>
#include <set>
#include <string>

class GameScene;

// The plays a careless player makes, generated from the level as it stands at each moment
// (the gate of `ctest -L levels`: none of them may earn more than one star):
//   none         no touch at all
//   cut-all      at half a second, a swipe across the middle link of every rope, one after the
//                other in the same frame
//   cut-nearest  from half a second on, every second a swipe across the middle link of the uncut
//                rope whose middle is nearest the candy, until none is left
//   tap-each     from half a second on, every second a tap on the centre of the next object a
//                tap works (helicopter, pump, balloon, frog, snail, booka, magnet, thrower) that
//                was not tapped yet
class LevelRunCareless {
 public:
  enum class Play { kNone, kCutAll, kCutNearest, kTapEach };

  // False for a name that is no play.
  static bool playOf(const std::string& name, Play& play);

  explicit LevelRunCareless(Play play) : play_(play) {}
  // The touches of this frame, before the scene steps.
  void act(GameScene& scene, int32_t frame);

 private:
  static constexpr int32_t kFirstFrame = 30;
  static constexpr int32_t kInterval = 60;

  Play play_;
  std::set<const void*> tapped_;
};
