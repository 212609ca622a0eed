#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QvString;

// What a product of the paid edition grants, by its family: packs, bundles, unlimited packs,
// customisation items and item sets (none made active: the store dresses a bought item through
// its own model), the red bundle, and the level packs' unlock boxes, key and special levels. The
// catalogue calls it inside the one grant of a transaction.
namespace PaidGrants {

// What a pack's products open in the level progress; installed by the progress layer at
// start-up (none: nothing opens).
struct PackOpener {
  std::function<void(QvString* unlockBox)> openByBox;
  std::function<void()> openEveryPack;
  std::function<void(QvString* specialLevels)> openSpecialLevels;
};
void setPackOpener(PackOpener opener);

// Grants the product (short key) count units of a pack at a time; restored: a transaction of
// another device given back, whose one-off balloons were had there. False for a key of no family.
bool grant(const std::string& shortKey, int32_t count, bool restored);

}  // namespace PaidGrants
