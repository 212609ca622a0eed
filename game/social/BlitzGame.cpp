#include "game/social/BlitzGame.h"

namespace Blitz {

std::string Game::getCurrentLevelName() const {
  return currentLevel >= 0 && currentLevel < static_cast<int32_t>(levels.size()) ? levels[currentLevel].name
                                                                                  : std::string();
}

std::string Game::getCurrentLevelChallenge() const {
  return currentLevel >= 0 && currentLevel < static_cast<int32_t>(levels.size()) ? levels[currentLevel].challenge
                                                                                  : std::string();
}

}  // namespace Blitz
