#pragma once

#include <cstdint>
#include <functional>

class QvString;

// The player's items: each one's amount or state under its full product identifier in the
// preferences, guarded by an integrity companion "<key>_HASH" (an MD5 digest of the value, the
// key, a salt and the device secret kept in the keychain), with the plain counters "<key>_BOUGHT"
// and "<key>_USED" beside it. A value whose companion does not match reads 0, except while the
// secret is new or cannot be read, when it is kept: re-signed with a new secret, left as it is
// while nothing can be checked.
class PurchaseHelper {
 public:
  // The state of an ownable item.
  enum NonConsumableState : int32_t { kNotOwned = 0, kOwned = 1, kActive = 2 };

  // Told of every amount written or repaired, with the full product identifier.
  class PurchaseAmountChangedDelegate {
   public:
    virtual void purchaseAmountChanged(const QvString* product, int32_t amount) = 0;
    virtual ~PurchaseAmountChangedDelegate() = default;
  };
  // Told of every state written, with the full product identifier.
  class PurchaseStateChangedDelegate {
   public:
    virtual void purchaseStateChanged(const QvString* product, int32_t state) = 0;
    virtual ~PurchaseStateChangedDelegate() = default;
  };
  // Listeners are told in the order they were added (a second add changes nothing), so seeded
  // runs repeat.
  static void addAmountChangedDelegate(PurchaseAmountChangedDelegate* delegate);
  static void removeAmountChangedDelegate(PurchaseAmountChangedDelegate* delegate);
  static void addStateChangedDelegate(PurchaseStateChangedDelegate* delegate);
  static void removeStateChangedDelegate(PurchaseStateChangedDelegate* delegate);

  // --- The device secret and the companions (PurchaseSignatures.cpp) ---
  static void init();
  // Looks the secret up in the keychain once per run; makes one when there is none (a keychain
  // that cannot be read is set aside first), signs every protected value again with it and
  // stores it. A secret the keychain cannot store serves this run. A keychain that can be
  // neither read nor set aside leaves the run without a secret.
  static void loadDeviceSecret();
  // Whether this run has a secret to check and sign with.
  static bool canCheck();
  // The companion of a value; null while there is no secret (nothing is ever signed with a
  // stand-in secret).
  static QvString* computeHash(QvString* key, int32_t value);
  static QvString* hashKeyFor(QvString* key);
  static bool isHashValid(QvString* key, int32_t value, QvString* hash);
  // Whether the stored companion of key is the one of value.
  static bool companionMatches(QvString* key, int32_t value);
  // Whether a mismatching value is kept in this run: the secret was made in it or cannot be read.
  static bool keepsMismatches();
  // Writes value and its companion (no commit); without a secret the value alone.
  static void writeSigned(QvString* key, int32_t value);
  // The stored int, 0 when absent; reading an absent key leaves it absent.
  static int32_t storedValue(QvString* key);
  // Said once per key and run: a non-zero value failed its check and now reads 0.
  static void reportWiped(QvString* key, int32_t value);
  // Re-signs the level progress words after a new secret; installed by the progress layer.
  static void setProgressRehasher(std::function<void()> rehash);
  // Tests: as at the start of a new run (the secret is looked up again).
  static void forgetDeviceSecret();

  // --- The counters (PurchaseHelper.cpp) ---
  // The checked read: a mismatch is repaired (the value kept or 0, signed anew) and told to the
  // amount listeners; a listener that reads the value while it is told gets the told value.
  // Without a secret the stored value, unchecked and untold.
  static int32_t readProtected(QvString* key);
  static int32_t getAmount(QvString* key) { return readProtected(key); }
  static int32_t getCount(QvString* key) { return readProtected(key); }
  // A signed write; no listener is told.
  static void writeProtected(QvString* key, int32_t value);
  // A signed write told to the amount listeners.
  static void setAmount(QvString* key, int32_t value);
  // Adds n (saturating); with countAsBought n is added to the bought counter too.
  static void increment(QvString* key, int32_t n, bool countAsBought);
  // Takes n (saturating, not held at 0) and counts it used; nothing while the item's unlimited
  // pack is owned or active.
  static void consume(QvString* key, int32_t n);
  static bool hasAny(QvString* key);
  static bool isUnlimited(QvString* key);
  // The full key of the item's unlimited pack; null for items without one.
  static QvString* getUnlimitedProduct(QvString* key);
  // "∞" while the unlimited pack is active, else the amount.
  static QvString* getAmountText(QvString* key);
  // Writes the item's state, tells the state listeners, applies a hat's energy pool and, with
  // countAsBought, marks it bought.
  static void setState(QvString* key, int32_t state, bool countAsBought);
  static void markBought(QvString* key);
  static bool isBought(QvString* key);
  static void addBought(QvString* key, int32_t n);
  static int32_t getBoughtCount(QvString* key);
  static void addUsed(QvString* key, int32_t n);
  static int32_t getUsedCount(QvString* key);
  // Worn hat: its energy pool ("hat4": unlimited, topping the energy up to 30); the energy
  // listeners are told in every case.
  static void applyHatEffects(QvString* key, int32_t state);
  // The first of "hat2" .. "hat7" that is worn, else "hat1", applied again.
  static void applyActiveHatOnLaunch();
  // The power-up gift of level play by power-up kind: balloons 10, teleports 5, bombs 5.
  static int32_t getPowerupGiftAmount(int32_t kind);
};
