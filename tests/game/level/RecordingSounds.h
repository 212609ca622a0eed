#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/media/SoundMgr.h"
#include "qvframework/core/MediaServices.h"

// A sound manager that only writes down what the level asks of it, one line per request:
// "ID" for a one-shot effect, "ID looped" for an endless one, "stop ID" and "stop all".
class RecordingSounds : public SoundMgr {
 public:
  void playSound(int32_t id, int32_t loops, float volume) override {
    log.push_back(std::to_string(id) + (loops == 0 ? "" : " looped"));
    volumes.push_back(volume);
  }
  void stopSound(int32_t id, int32_t) override {
    log.push_back("stop " + std::to_string(id));
    volumes.push_back(0);
  }
  void stopAllSounds() override {
    log.push_back("stop all");
    volumes.push_back(0);
  }
  void suspend() override {}
  void resume() override {}

  // The wanted lines appear in this order (others may come between); each is one line or
  // alternatives separated by "|" ("263|264").
  bool heardInOrder(const std::vector<std::string>& wanted) const {
    std::size_t next = 0;
    for (const std::string& line : log) {
      if (next < wanted.size() && matches(line, wanted[next])) ++next;
    }
    return next == wanted.size();
  }
  std::string all() const {
    std::string text;
    for (const std::string& line : log) text += "[" + line + "] ";
    return text;
  }

  std::vector<std::string> log;
  std::vector<float> volumes;  // of each line (0 for stops)

 private:
  static bool matches(const std::string& line, const std::string& alternatives) {
    std::size_t from = 0;
    while (from <= alternatives.size()) {
      const std::size_t bar = std::min(alternatives.find('|', from), alternatives.size());
      if (line == alternatives.substr(from, bar - from)) return true;
      from = bar + 1;
    }
    return false;
  }
};

// A recording sound manager installed as the game's for the life of the object.
class InstalledRecordingSounds {
 public:
  InstalledRecordingSounds() : sounds(new RecordingSounds()) { QvF::installSoundService(sounds); }
  ~InstalledRecordingSounds() {
    QvF::installSoundService(nullptr);
    sounds->release();
  }
  InstalledRecordingSounds(const InstalledRecordingSounds&) = delete;
  InstalledRecordingSounds& operator=(const InstalledRecordingSounds&) = delete;
  RecordingSounds* operator->() const { return sounds; }

  RecordingSounds* sounds;
};
