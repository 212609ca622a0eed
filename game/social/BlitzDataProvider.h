#pragma once

// The store of the player's Blitz matches. (A first cut: the cache file the application writes
// when it ends; the matches themselves come with the Blitz mode.)
class BlitzDataProvider {
 public:
  static BlitzDataProvider* instance();

  // Writes "blitz_cache" in the caches directory: the turns still to send and the invitations
  // still to reject, with its digest in the preferences.
  void saveCache();
};
