#pragma once

#include <cstdint>
#include <vector>

class BaseElement;
class QvString;
class XMLNode;

// One line of a challenge's description: what to show (an icon, perhaps with its value on it)
// and the caption beside it. Both are autoreleased: add them to a tree before the pool drains.
struct ChallengeDescriptionItem {
  BaseElement* icon = nullptr;
  QvString* caption = nullptr;
};
using ChallengeDescription = std::vector<ChallengeDescriptionItem>;

// The conditions one way of playing the current level must meet for its medal (the stars
// challenge: three stars; the level's "challenge" and "fruit_challenge" nodes), what the attempt
// used and its result, tested against them. -1 is "no condition" and "no result".
class Challenge {
 public:
  static Challenge starsChallenge;
  static Challenge fruitChallenge;
  static Challenge levelChallenge;

  // The level objects a challenge may forbid, by their bit (1 << index): the names the
  // "forbiddenElements" attribute lists, spelt as the levels spell them.
  static constexpr int32_t kElementCount = 11;
  static const char* const kElementNames[kElementCount];
  // The power-up a challenge gives ("gift"), by the number of its power mode.
  static constexpr int8_t kGiftNone = 0, kGiftBalloons = 2, kGiftTeleport = 4, kGiftBomb = 5;

  // Ors the element's bit into the current challenge's used elements.
  static void markElementUsed(uint32_t elementBit);

  // No condition, no result, nothing used.
  void reset();
  void resetToThreeStars();
  // reset, then the conditions of a "challenge" or "fruit_challenge" node: each number is taken
  // only when it is a whole number inside its range ("minScore" 0-6000, "minFruits" 0-125, "desiredStars" 0-3, "maxRopes"
  // 0-30, "timer" 0-120 s), "forbiddenElements" names separated by ",", "gift" "balloon",
  // "teleport" or "bomb". Names that are no element are ignored.
  void initWithNode(XMLNode* node);
  void requireClover() { cloverRequired = true; }
  void setAlreadyCompleted(bool flag) { alreadyCompleted = flag; }
  bool wasAlreadyCompleted() const { return alreadyCompleted; }
  uint32_t getUsedElements() const { return usedElements; }
  // Ropes (and balloons) the player's swipes cut in this attempt.
  void addRopesCut(int32_t count) { ropesCut += count; }
  int32_t getRopesCut() const { return ropesCut; }
  void setResult(int32_t stars, int32_t score, bool clover, int32_t fruits);
  void setElapsedTime(int32_t seconds) { elapsedTime = seconds; }
  int32_t getTimer() const { return timer; }

  // There is a result and it meets every condition set.
  bool isCompleted() const;
  // Any condition is set (a gift alone is none).
  bool hasConditions() const;

  // The set conditions as icon-and-caption lines, in the order the screens list them: stars,
  // clover, score, fruits, ropes, timer, then each forbidden element. The free-to-play screens
  // draw from the "mission_info" atlas, the paid edition's from "result_screen" (without a
  // fruits line; only its bundle holds that atlas).
  static ChallengeDescription createDescriptionFtp(const Challenge* challenge);
  static ChallengeDescription createDescription(const Challenge* challenge);

  uint32_t forbiddenElements = 0;
  int32_t maxRopes = -1;
  int32_t minScore = -1;
  int32_t minFruits = -1;
  int32_t desiredStars = -1;
  bool cloverRequired = false;
  int32_t timer = -1;
  int8_t gift = kGiftNone;

 private:
  bool alreadyCompleted = false;
  uint32_t usedElements = 0;
  int32_t ropesCut = 0;
  int32_t resultScore = -1;
  int32_t resultFruits = -1;
  int32_t resultStars = -1;
  bool resultClover = false;
  int32_t elapsedTime = -1;
};
