/*
 * Keeps the conditions of a challenge next to the results of an attempt and compares them.
 * initWithNode reads the conditions, markElementUsed and setResult record what happened, and
 * isCompleted judges it. For the numeric conditions and results, -1 means not set, so 0 is a real
 * value.
 */
#include "game/level/Challenge.h"

#include <algorithm>
#include <string>

#include "game/level/GameState.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

Challenge Challenge::starsChallenge;
Challenge Challenge::fruitChallenge;
Challenge Challenge::levelChallenge;

// The position in this list is the bit number in forbiddenElements, so "frog" at index 3 is bit 8.
// The bits passed to markElementUsed must follow the same order, and the spellings must match the
// level data.
const char* const Challenge::kElementNames[kElementCount] = {
    "baloon", "helicopter", "pump", "frog", "baloonGenerator", "gremlin", "magnet", "thrower", "trigger", "booka", "fireball"};

namespace {

// The attribute as a whole number when it is one inside 0 ... highest; else -1 (unset).
int32_t conditionOf(XMLNode* node, const char32_t* key, int32_t highest) {
  const QvString* text = node->getAttribute(QvString::createWithUtf32(key, -1));
  if (!text) return -1;
  // Compared unsigned, so a negative number is out of range as well.
  const int32_t value = text->intValue();
  return static_cast<uint32_t>(value) <= static_cast<uint32_t>(highest) ? value : -1;
}

}  // namespace

void Challenge::markElementUsed(uint32_t elementBit) { GameState::instance().getCurrentChallenge().usedElements |= elementBit; }

// Assigning a fresh object clears the conditions and the recorded results together.
void Challenge::reset() { *this = Challenge(); }

void Challenge::resetToThreeStars() {
  reset();
  desiredStars = 3;
}

void Challenge::initWithNode(XMLNode* node) {
  reset();
  if (!node) return;
  minScore = conditionOf(node, U"minScore", 6000);
  minFruits = conditionOf(node, U"minFruits", 125);
  desiredStars = conditionOf(node, U"desiredStars", 3);
  // A number out of range drops the condition instead of being clamped: 31 sets no rope limit,
  // while 0 allows no cut at all.
  maxRopes = conditionOf(node, U"maxRopes", 30);
  timer = conditionOf(node, U"timer", 120);
  if (const QvString* list = node->getAttribute(U"forbiddenElements"_qs)) {
    const std::string names = list->toStdString();
    std::size_t start = 0;
    while (start <= names.size()) {
      // When no comma is left, min turns npos into the list's length, and start then passes it and
      // ends the loop. Names are not trimmed, so " frog" matches nothing; unknown and empty names
      // are skipped.
      const std::size_t end = std::min(names.find(',', start), names.size());
      const std::string name = names.substr(start, end - start);
      for (int32_t i = 0; i < kElementCount; ++i) {
        if (name != kElementNames[i]) continue;
        forbiddenElements |= 1u << i;
        break;
      }
      start = end + 1;
    }
  }
  if (const QvString* present = node->getAttribute(U"gift"_qs)) {
    const std::string text = present->toStdString();
    gift = text == "balloon" ? kGiftBalloons : text == "teleport" ? kGiftTeleport : text == "bomb" ? kGiftBomb : kGiftNone;
  }
}

void Challenge::setResult(int32_t stars, int32_t score, bool clover, int32_t fruits) {
  resultStars = stars;
  resultScore = score;
  resultClover = clover;
  resultFruits = fruits;
}

bool Challenge::isCompleted() const {
  // Without a recorded result nothing counts as completed.
  if (resultStars == -1 || resultScore == -1) return false;
  if ((forbiddenElements & usedElements) != 0) return false;
  if (maxRopes != -1 && ropesCut > maxRopes) return false;
  if (minScore != -1 && resultScore < minScore) return false;
  if (minFruits != -1 && resultFruits < minFruits) return false;
  // The stars must match exactly, so three stars fail a challenge that wants two. The limits on
  // ropes and time still pass when just reached.
  if (desiredStars != -1 && resultStars != desiredStars) return false;
  if (cloverRequired && !resultClover) return false;
  return !(timer != -1 && elapsedTime > timer);
}

// The gift is left out, as it is not something to fulfil.
bool Challenge::hasConditions() const {
  return forbiddenElements != 0 || minScore != -1 || maxRopes != -1 || desiredStars != -1 || timer != -1 ||
         minFruits != -1 || cloverRequired;
}
