/*
 * Turns a reward table into one granted reward in separate steps. readTable makes Items from XML,
 * pickRandom draws one by weight, and resolveItem fixes its amount, giving a Result that has
 * changed nothing yet. That Result can be kept as text with savePending and loadPending before
 * apply credits it. The kind numbers tie the steps together, because they index the key arrays
 * used for reading, saving and granting.
 */
#include "game/progress/Rewards.h"

#include <algorithm>
#include <cstdint>

#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/InAppHelper.h"
#include "game/store/ServiceStandIns.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace Rewards {
namespace {

// Indexed by Type, as is kItemKeys below, so the order of both arrays must follow the enum's
// values.
constexpr const char* kTypeKeys[] = {"noproduct", "gold", "balloons", "teleport", "bomb", "hint", "inapp"};
// The consumable item each kind adds to.
constexpr const char* kItemKeys[] = {nullptr, nullptr, "balloons", "teleports", "bombs", "hints", nullptr};
constexpr int kTries = 10;
constexpr int32_t kFallbackBalloons = 10;

bool isKnown(int32_t type) { return type >= kGold && type <= kInApp; }

// An in-app reward only for a cosmetic item the player does not own yet.
bool isGrantableInApp(const std::string& key) {
  QvString* product = makeProductId(QvString::createWithStdString(key));
  return InAppHelper::instance()->isCustomizationProduct(product) &&
         PurchaseHelper::getAmount(product) == PurchaseHelper::kNotOwned;
}

}  // namespace

Item::Item(XMLNode* node, int32_t itemType) : type(itemType) {
  probab = node->intAttribute(U"probab"_qs);
  // An in-app entry returns before the range is read; resolveItem gives it an amount of 1 and does
  // not look at min or max.
  if (type == kInApp) {
    if (QvString* product = node->getAttribute(U"name"_qs)) name = product->toStdString();
    return;
  }
  min = node->intAttribute(U"min"_qs);
  max = node->intAttribute(U"max"_qs);
  if (type == kGold) multiplicity = node->intAttribute(U"multiplicity"_qs);
}

int32_t typeFromName(const std::string& name) {
  // The search starts at kGold, so "noproduct" falls through to kNone, which is what a saved empty
  // reward should read back as.
  for (int32_t type = kGold; type <= kInApp; ++type) {
    if (name == kTypeKeys[type]) return type;
  }
  return kNone;
}

const char* typeKey(int32_t type) { return isKnown(type) ? kTypeKeys[type] : kTypeKeys[kNone]; }

std::string typeName(const Result& result) {
  if (result.type == kInApp) return result.product;
  return isKnown(result.type) ? kTypeKeys[result.type] : "";
}

std::vector<Item> readTable(XMLNode* tableElement) {
  std::vector<Item> table;
  if (!tableElement) return table;
  for (XMLNode* child : *tableElement->getChildren()) {
    const int32_t type = typeFromName(child->name ? child->name->toStdString() : std::string());
    if (type != kNone) table.emplace_back(child, type);
  }
  return table;
}

// For in-app items kNone means "draw again" to pickRandom. The other kinds resolve to their own
// type, even when the amount is 0.
Result resolveItem(const Item& item) {
  if (item.type == kInApp) {
    return isGrantableInApp(item.name) ? Result{kInApp, 1, item.name} : Result{kNone, 0, item.name};
  }
  // Tables come from the server: a range upside down is its lower end, and a gold item without a
  // multiplicity counts single coins (instead of wrapping the range or dividing by zero).
  const int64_t span = item.max > item.min ? static_cast<int64_t>(item.max) - item.min : 0;
  // The 1 added to the span makes max itself reachable: min 5 and max 8 give a span of 3 and one
  // of four values, 5 to 8.
  const auto value = static_cast<int32_t>(item.min + QvF::Random::uniform(static_cast<uint32_t>(span + 1)));
  int32_t amount = value;
  if (item.type == kGold) {
    const int32_t multiplicity = item.multiplicity != 0 ? item.multiplicity : 1;
    // Integer division rounds down to a whole multiple: a value of 57 with multiplicity 25 gives
    // 50, and a value of 20 gives 0.
    amount = multiplicity * (value / multiplicity);
  }
  return Result{item.type, amount, item.name};
}

Result pickRandom(const std::vector<Item>& table) {
  int64_t sum = 0;
  for (const Item& item : table) sum += item.probab;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // Weights 1 and 3 give a sum of 4 and draws from 0 to 4: the first entry takes 0 and 1, the
    // second takes 2, 3 and 4. The extra value 0 goes to the first entry.
    const int64_t draw = sum > 0 ? QvF::Random::uniform(static_cast<uint32_t>(std::min<int64_t>(sum + 1, UINT32_MAX))) : 0;
    int64_t running = 0;
    for (const Item& item : table) {
      running += item.probab;
      if (running >= draw) {
        const Result result = resolveItem(item);
        if (result.type != kNone) return result;
        // Leaves only the walk over the table, so an item that cannot be granted costs one attempt
        // and the next one draws afresh.
        break;
      }
    }
  }
  // An empty table ends here too, since no attempt finds an entry.
  return Result{kBalloons, kFallbackBalloons, ""};
}

bool apply(const Result& result, const char* coinSource) {
  if (result.type == kGold) {
    // coinSource matters for gold alone; the other branches ignore it.
    ServiceStandIns::addCoins(result.amount, coinSource);
  } else if (result.type >= kBalloons && result.type <= kHint) {
    ServiceStandIns::addItems(kItemKeys[result.type], result.amount);
  } else if (result.type == kInApp && isGrantableInApp(result.product)) {
    // Ownership is tested again in this branch because a saved reward may be applied after the
    // player has come to own the item.
    PurchaseHelper::setState(makeProductId(QvString::createWithStdString(result.product)), PurchaseHelper::kOwned,
                             false);
  } else {
    return false;
  }
  return true;
}

void savePending(const Result& result, QvString* key) {
  if (!Preferences::sharedInstance) return;
  Preferences::sharedInstance->setString(
      QvString::format("%1_%2_%3", typeKey(result.type), result.amount, result.product), key, true);
}

// Reads back what savePending wrote, for example "balloons_10_" as kind 2 and amount 10. A missing
// preference or fewer than two pieces gives the empty Result, which apply refuses; the product
// piece is optional.
Result loadPending(QvString* key) {
  QvString* text = Preferences::sharedInstance ? Preferences::sharedInstance->getString(key) : nullptr;
  if (!text) return Result{};
  QvArray<QvString>* pieces = text->componentsSeparatedByString(U"_"_qs);
  if (pieces->count() < 2) return Result{};
  Result result;
  result.type = typeFromName(pieces->objectAtIndex(0)->toStdString());
  result.amount = pieces->objectAtIndex(1)->intValue();
  if (pieces->count() >= 3) result.product = pieces->objectAtIndex(2)->toStdString();
  return result;
}

}  // namespace Rewards
