/*
 * Defines the three shared challenges and ORs used-element bits into whichever challenge the game
 * state holds as the current one.
 */
#include "game/play/Challenge.h"

#include "game/level/GameState.h"

Challenge Challenge::starsChallenge;
Challenge Challenge::fruitChallenge;
Challenge Challenge::levelChallenge;

void Challenge::markElementUsed(uint32_t elementBit) { GameState::instance().getCurrentChallenge().usedElements |= elementBit; }

void Challenge::reset() {
  usedElements = 0;
  alreadyCompleted = false;
  fromLevel = false;
  ropesCut = 0;
}
