#pragma once

// The player's name in the Blitz mode, stored in "PREFS_BLITZ_AUTH_KEY" as the kind (a digit), a
// colon and the name.
class BlitzPlayerAuthenticator {
 public:
  enum Kind : int { kFacebook = 1, kGameCenter = 2, kNickname = 3 };

  // A nickname, or a network identity whose network is logged in. (This edition has no Game
  // Center, so such an identity is never valid here.)
  static bool hasValidIdentity();
};
