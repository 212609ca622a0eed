#pragma once

#include <cstdint>

class XMLNode;

// The conditions of one way of playing the current level (its stars, its fruit challenge, its
// level challenge) and what the attempt used. (A first cut: the used-element bits and the
// completion flag; the conditions come with the level controller.)
class Challenge {
 public:
  static Challenge starsChallenge;
  static Challenge fruitChallenge;
  static Challenge levelChallenge;

  // Ors the element's bit into the current challenge's used elements.
  static void markElementUsed(uint32_t elementBit);

  void reset();
  // Takes the level's conditions from its node. (A first cut: it notes that the level set
  // them; reading them comes with the level controller.)
  void initWithNode(XMLNode* node) { fromLevel = node != nullptr; }
  bool isFromLevel() const { return fromLevel; }
  void setAlreadyCompleted(bool flag) { alreadyCompleted = flag; }
  bool wasAlreadyCompleted() const { return alreadyCompleted; }
  uint32_t getUsedElements() const { return usedElements; }
  // Ropes (and balloons) the player's swipes cut in this attempt.
  void addRopesCut(int32_t count) { ropesCut += count; }
  int32_t getRopesCut() const { return ropesCut; }

 private:
  uint32_t usedElements = 0;
  int32_t ropesCut = 0;
  bool alreadyCompleted = false;
  bool fromLevel = false;
};
