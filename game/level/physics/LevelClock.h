#pragma once

// The level's own time: seconds since the level started (the scene keeps it; it stands still
// while the level is paused).
class LevelClock {
 public:
  virtual ~LevelClock() = default;
  virtual double levelTime() const = 0;
};
