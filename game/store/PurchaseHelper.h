#pragma once

#include <cstdint>
#include <vector>

class QvString;

// The player's items: each one's amount or state under its full product identifier in the
// preferences. (A first cut: what the launch, the preference migration and the looks in play
// use; the integrity companions and the amount listeners come with the store.)
class PurchaseHelper {
 public:
  // The state of an ownable item.
  enum NonConsumableState : int32_t { kNotOwned = 0, kOwned = 1, kActive = 2 };

  // Told of every state written, with the full product identifier.
  class PurchaseStateChangedDelegate {
   public:
    virtual void purchaseStateChanged(const QvString* product, int32_t state) = 0;
    virtual ~PurchaseStateChangedDelegate() = default;
  };
  static void addStateChangedDelegate(PurchaseStateChangedDelegate* delegate);
  static void removeStateChangedDelegate(PurchaseStateChangedDelegate* delegate);

  static int32_t getAmount(QvString* key);
  // Writes the item's state, applies a hat's energy pool and, with countAsBought, marks it
  // bought.
  static void setState(QvString* key, int32_t state, bool countAsBought);
  // Worn hat: its energy pool ("hat4": unlimited, topping the energy up to 30).
  static void applyHatEffects(QvString* key, int32_t state);
  // The first of "hat2" .. "hat7" that is worn, else "hat1", applied again.
  static void applyActiveHatOnLaunch();
};
