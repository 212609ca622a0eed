#pragma once

#include <cstdint>
#include <string>

// How a finished run of mode 1 (fruit challenge) or 2 (challenge) stands against the mode's
// challenge, judged as the game judges it when the hero eats the candy.
struct LevelRunChallengeVerdict {
  bool conditions = false;  // the level's node for the mode sets any condition
  bool met = false;         // won, and every condition holds
  int32_t fruits = 0;
  int32_t ropesCut = 0;
  int32_t seconds = 0;  // play time from the first touch, rounded up

  // "challenge none" for a level without conditions in the mode, else
  // "challenge met|unmet fruits=F ropes=R seconds=S".
  std::string line() const;
};

// The verdict of the run that just ended, played for playTime seconds from the first touch until
// the hero ate the candy (or the run stopped), with the fruits picked by then; mode 0 has no
// challenge of its own here.
LevelRunChallengeVerdict judgeChallenge(int32_t mode, bool won, int32_t stars, float playTime, int32_t fruits);
