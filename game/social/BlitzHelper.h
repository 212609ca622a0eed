#pragma once

// What the rest of the game asks about the Blitz mode. (A first cut: whether it can be played,
// which the server configuration and the social login decide once they exist; until then it
// cannot.)
class BlitzHelper {
 public:
  static bool isBlitzAvailable();
  static void setBlitzAvailable(bool available);
  // "PREFS_BLITZ_TUTORIAL_SHOWN".
  static bool isTutorialShown();
};
