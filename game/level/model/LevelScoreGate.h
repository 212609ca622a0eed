#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QvMapLoader;

// Whether a level file is the one we shipped: the MD5 of the file the map lists name for a pack
// and level is compared with the digest the build took of it. A better score counts only from an
// unchanged level, so a level edited to be easier earns nothing; a score that counts takes the
// pack's new total to the pack's leaderboard.
class LevelScoreGate {
 public:
  struct Entry {
    int32_t pack;  // 0-based, as the progress counts packs
    int32_t level;
    std::string file;
    std::string digest;  // 32 lower-case hexadecimal digits
  };

  static LevelScoreGate* instance();
  // False for a level the build never saw, a missing or unreadable file and a changed one.
  bool isLevelGenuine(int32_t pack, int32_t level);
  // The pack's total to its leaderboard ("<prefix>.forest_lb" for pack 0); packs above the
  // world map's six report nothing, nor does a signed-out game service.
  static void reportPackScore(int32_t score, int32_t pack);
  // The leaderboard of a pack; empty for packs without one.
  static std::string packLeaderboard(int32_t pack);

  // The build's table of the shipped levels.
  static const std::vector<Entry>& shippedDigests();
  // Tests whose bundle holds levels of their own give their digests; an empty table goes back
  // to the shipped one.
  void useDigests(std::vector<Entry> digests) { overridden_ = std::move(digests); }

 private:
  const std::vector<Entry>& digests() const { return overridden_.empty() ? shippedDigests() : overridden_; }
  std::vector<Entry> overridden_;
};
