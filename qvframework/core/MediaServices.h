#pragma once

#include <cstdint>

#include "qvframework/core/QvObject.h"

namespace QvF {

// What the engine asks of the game's sound manager (SoundMgr, the game's media code): the
// application suspends and resumes it with its activity, and widgets play their click sounds
// through it. The game's application makes it.
class SoundService : public QvObject {
 public:
  // Plays a sound or music resource; loops > 0 or -1 repeat an effect endlessly.
  virtual void playSound(int32_t resourceId, int32_t loops, float volume) = 0;
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

// The sound manager that widgets play their sounds through: the application installs the one it
// makes and removes it before releasing it. Main thread only; null when none is installed.
void installSoundService(SoundService* service);
SoundService* installedSoundService();

// The game's movie manager (MovieMgr), which the engine keeps for the game. The sound manager
// reaches it through this alone, so a program that plays no movie links no movie decoder.
class MovieService : public QvObject {
 public:
  // While the game's sound effects are off, a movie plays without its sound.
  virtual void setSoundsMuted(bool muted) = 0;
};

}  // namespace QvF
