#pragma once

#include "platform/Keychain.h"

class QvString;

// The device's persistent identifier: a UUID made once and kept in the keychain, in the maker's
// shared group, so that it outlives the game's data and a reinstall.
class DeviceUUID {
 public:
  // The kept UUID, read once per run; made and stored when the keychain has none. When the
  // keychain cannot store it, it lasts for this run only. Not autoreleased: the cache owns it.
  static QvString* getUUID();
  // The keychain item's attributes (without its data).
  static Platform::KeychainAttributes keyChainSearchDict();
  // 36 characters: upper-case hexadecimal digits in groups of 8-4-4-4-12, version 4.
  static QvString* createNewUUID();
  // The application's identifier prefix, learnt from the access group the keychain gives a
  // probe item; null when the keychain cannot be used.
  static QvString* bundleSeedID();
  // Forgets the cached UUID (tests that switch keychains).
  static void forgetCachedUUID();
};
