/*
 * Carries the player's progress and bought amounts between the local preferences and the
 * dictionaries of the cloud store. Progress makes a round trip: it is collected into a dictionary,
 * merged with the shared copy under the names from the key sets, and written back level by level.
 * Bought amounts take a separate path and travel with their hashes. The conflict check runs the
 * same collect and merge, then either synchronizes quietly or opens a popup whose listener carries
 * out the answer. Collecting, merging and applying must agree on key names, because a name the
 * reader does not find is skipped without notice.
 */
#include "game/menus/Krel2CloudAccessor.h"

#include <sstream>
#include <string>

#include "game/ads/VideoPlayer.h"
#include "game/map/CartoonNode.h"
#include "game/map/ChestNode.h"
#include "game/map/GatesNode.h"
#include "game/map/LevelNode.h"
#include "game/map/MapStructure.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/RoyalBundle.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"

Krel2CloudAccessor::PopupListener Krel2CloudAccessor::popupListener_;

namespace {

constexpr int kPacks = 6;
constexpr int kLevels = 24;
constexpr int64_t kWonBit = 0x2;
const char* const kProducts[] = {"candyrain", "balloons", "hints", "teleports", "bombs", "coins"};
const char* const kRoyalBundleState = "PREFS_ROYALBUNDLE_STATE";

Preferences* prefs() { return Preferences::sharedInstance; }
QvString* key(const std::string& text) { return QvString::createWithStdString(text); }

QvString* notificationKey() { return key("PREFS_CLOUD_NOTIFICATION"); }

// Null stands for three cases alike: no dictionary, no such key, or a value that is not a number.
// Callers can therefore pass a null dictionary and test the result once.
QvNumber* numberIn(const QvDictionary* d, const std::string& name) {
  return d ? dynamic_cast<QvNumber*>(d->objectForKey(key(name))) : nullptr;
}

// A whole number of D in [0, 2^32), as the merge reads them; else nothing is written.
bool wordIn(const QvDictionary* d, const std::string& name, int64_t& out) {
  // The upper bound is 2^32 because level words are collected as unsigned. A status of -1 is
  // stored as 4294967295, passes this test, and turns back into -1 when the caller casts it to
  // int32_t.
  const QvNumber* number = numberIn(d, name);
  if (!number || !number->isInteger() || number->longLongValue() < 0 || number->longLongValue() >= (int64_t{1} << 32)) {
    return false;
  }
  out = number->longLongValue();
  return true;
}

void put(QvDictionary* d, const std::string& name, int64_t value) {
  d->setObjectForKey(QvNumber::numberWithLongLong(value), key(name));
}

// The gates and chest nodes with their state keys.
template <class Visit>
void forEachStateNode(const Visit& visit) {
  // The flag handed to the visitor is true for gates and false for chests; applyCloudData needs it
  // because a state of 1 is treated differently for the two.
  for (GraphNode* node : MapStructure::instance().getAllNodes()) {
    if (auto* gates = dynamic_cast<GatesNode*>(node)) visit(gates->stateKey()->toStdString(), true);
    if (auto* chest = dynamic_cast<ChestNode*>(node)) visit(chest->stateKey()->toStdString(), false);
  }
}

QvString* productKey(const char* name) { return makeProductId(key(name)); }

}  // namespace

Krel2CloudAccessor* Krel2CloudAccessor::create() { return qvAutorelease(static_cast<Krel2CloudAccessor*>((new Krel2CloudAccessor())->init())); }

CloudMerge::Keys Krel2CloudAccessor::keys() {
  CloudMerge::Keys keys;
  // An achievement goes under two names: collectCloudData writes it by platform id and
  // applyCloudData looks it up by short id. The pair built here gives the merge both.
  for (const Achievement* achievement : Achievement::registry()) {
    keys.achievements.emplace_back(achievement->platformId(), achievement->shortId());
  }
  forEachStateNode([&](const std::string& name, bool) { keys.mapNodes.push_back(name); });
  return keys;
}

QvDictionary* Krel2CloudAccessor::collectCloudData() {
  QvDictionary* d = QvDictionary::create();
  for (int pack = 0; pack < kPacks; ++pack) {
    for (int level = 0; level < kLevels; ++level) {
      // The cast to unsigned keeps a word with its top bit set from being stored as a negative
      // number, which wordIn would refuse on the way back.
      put(d, CloudMerge::levelKey(pack, level), static_cast<uint32_t>(ProgressPrefs::getLevelStatus(pack, level)));
      put(d, CloudMerge::levelExtKey(pack, level), static_cast<uint32_t>(ProgressPrefs::getLevelStatusExt(pack, level)));
    }
  }
  for (const Achievement* achievement : Achievement::registry()) {
    d->setObjectForKey(QvNumber::numberWithDouble(achievement->percent()), key(achievement->platformId()));
  }
  for (const std::string& flag : CloudMerge::tutorialFlags()) put(d, flag, prefs()->getBool(key(flag)) ? 1 : 0);
  forEachStateNode([&](const std::string& name, bool) {
    const int32_t state = prefs()->getInt(key(name));
    // State 0 is left out, so a device applying the data keeps its own state for that node. State
    // 1 is stored as 2 and higher states go in as they are: 1 becomes 2, 3 stays 3.
    if (state != 0) put(d, name, state == 1 ? 2 : state);
  });
  put(d, CloudMerge::kCurrentPack, ProgressPrefs::getCurrentPack());
  put(d, CloudMerge::kCurrentLevel, ProgressPrefs::getCurrentLevel());
  put(d, CloudMerge::kCustomization, ProgressPrefs::packCustomizationBits());
  if (QvString* identity = prefs()->getString(PREFS_BLITZ_AUTH_KEY)) d->setObjectForKey(identity, key(CloudMerge::kBlitzIdentity));
  QvString* watched = prefs()->getString(PREFS_PLAYER_WATCHED_CLOUD);
  d->setObjectForKey(watched ? watched : key(""), key(CloudMerge::kWatchedVideos));
  return d;
}

QvDictionary* Krel2CloudAccessor::mergeCloudData(QvDictionary* local, QvDictionary* cloud, bool localInCloudForm) {
  return CloudMerge::merge(local, cloud, keys(), localInCloudForm, false);
}

void Krel2CloudAccessor::applyCloudData(QvDictionary* data) {
  // Progress is written only while the hash over the local scores still holds; otherwise this
  // whole block is passed over. The red bundle flag and the save after it run in either case.
  if (data && ProgressPrefs::isScoresHashValid(kPacks)) {
    int furthestPack = -1, furthestLevel = -1;
    for (int pack = 0; pack < kPacks; ++pack) {
      for (int level = 0; level < kLevels; ++level) {
        int64_t word = 0;
        if (wordIn(data, CloudMerge::levelKey(pack, level), word)) {
          ProgressPrefs::setLevelStatus(pack, level, static_cast<int32_t>(word));
          if (word & kWonBit) {
            QvString* mapState = LevelNode::stateKey(pack, level);
            // The unlock the map has not shown: the other device showed it.
            if (prefs()->getInt(mapState) == 1) prefs()->setInt(2, mapState, false);
            // The loops climb through packs and levels, so the last won level seen is the
            // furthest. Wins at pack 0 level 5 and pack 2 level 3 leave 2 and 3 here.
            furthestPack = pack;
            furthestLevel = level;
          }
        }
        if (wordIn(data, CloudMerge::levelExtKey(pack, level), word)) {
          ProgressPrefs::setLevelStatusExt(pack, level, static_cast<int32_t>(word));
        }
      }
    }
    // An achievement the copy lacks keeps its progress: zeroing it would wipe what this device
    // earned whenever the copy came from somewhere that did not name it.
    for (const Achievement* achievement : Achievement::registry()) {
      if (const QvNumber* percent = numberIn(data, achievement->shortId())) {
        Achievement::savePercent(achievement->platformId(), percent->doubleValue());
      }
    }
    for (const std::string& flag : CloudMerge::tutorialFlags()) {
      int64_t value = 0;
      // Flags are joined with "or": a tutorial already seen on this device stays seen even when
      // the data says 0.
      if (wordIn(data, flag, value)) prefs()->setBool(prefs()->getBool(key(flag)) || value != 0, key(flag), false);
    }
    for (int pack = 0; pack < kPacks; ++pack) {
      int challengeMedals = 0;
      // Counted after the level words above are written, so freshly applied medals are included.
      // More than 19 means 20 of the pack's 24 levels, and either the clovers or the medals are
      // enough.
      for (int level = 0; level < kLevels; ++level) challengeMedals += ProgressPrefs::hasMedal(pack, level, 2) ? 1 : 0;
      if (ProgressPrefs::getCloverCount() >= ProgressPrefs::getCloversForSecretLevels(pack) || challengeMedals > 19) {
        ProgressPrefs::setSecretLevelsStatus(pack, 2);
      }
    }
    forEachStateNode([&](const std::string& name, bool gates) {
      int64_t state = 0;
      // Only gates have 1 raised to 2; a chest keeps 1 if the data holds it. A node missing from
      // the data keeps its local state.
      if (wordIn(data, name, state)) prefs()->setInt(static_cast<int32_t>(gates && state == 1 ? 2 : state), key(name), false);
    });
    MapStructure& map = MapStructure::instance();
    // Both values are still -1 when no level was won, and both are 0 when only the very first one
    // was. There is no path to walk in either case, and -1 never reaches getLevelNode.
    if (furthestPack > 0 || furthestLevel > 0) {
      bool backwards = false;
      for (GraphNode* node : map.getPathFromNodeToNode(map.getLevelNode(0, 0), map.getLevelNode(furthestPack, furthestLevel), &backwards)) {
        if (auto* cartoon = dynamic_cast<CartoonNode*>(node)) cartoon->setWatched(true);
      }
    }
    int64_t fifth = 0;
    // Packs and levels count from zero, so (0, 4) is the fifth level of the first pack.
    if (wordIn(data, CloudMerge::levelKey(0, 4), fifth) && (fifth & kWonBit)) {
      prefs()->setBool(true, PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED, false);
    }
    int64_t bits = 0;
    if (wordIn(data, CloudMerge::kCustomization, bits)) ProgressPrefs::applyCustomizationBits(static_cast<int32_t>(bits));
    if (auto* watched = dynamic_cast<QvString*>(data->objectForKey(key(CloudMerge::kWatchedVideos)))) {
      std::istringstream items(watched->toStdString());
      for (std::string item; std::getline(items, item, ',');) {
        std::size_t used = 0;
        try {
          const long long id = std::stoll(item, &used);
          // The id must use up the whole item: "12" is marked, while "12abc" stops after two of
          // its five characters and is ignored. An empty item or a number too large for long long
          // throws and is ignored as well.
          if (used == item.size()) VideoPlayer::instance()->markVideoWatched(id);
        } catch (const std::exception&) {
          // Not an id: passed over.
        }
      }
    }
    ProgressPrefs::unlockPacksByStars();
    map.updateGates(true);
    // The hash is renewed after the level writes above, because the next apply tests the stored
    // scores against it before it writes anything.
    ProgressPrefs::updateScoresHash(false);
    packsProgressApplied = true;
    levelsProgressApplied = true;
  }
  // Only a true value is taken over; a false or missing one never clears a purchase recorded on
  // this device.
  if (data && numberIn(data, "PREFS_RED_BUNDLE_WAS_BOUGHT") && numberIn(data, "PREFS_RED_BUNDLE_WAS_BOUGHT")->boolValue()) {
    prefs()->setBool(true, PREFS_RED_BUNDLE_WAS_BOUGHT, false);
  }
  // One save covers all the writes above, and it runs even when the data was null.
  prefs()->save();
}

void Krel2CloudAccessor::storeCloudPurchases() {
  if (!isCloudEnabled()) return;
  QvDictionary* entry = QvDictionary::create();
  for (const char* name : kProducts) {
    QvString* product = productKey(name);
    QvString* hashKey = PurchaseHelper::hashKeyFor(product);
    // A product without a stored hash is left out, and amount and hash go in as a pair, because
    // applyCloudPurchases passes over an amount that has no hash beside it.
    if (QvString* hash = prefs()->getString(hashKey)) {
      entry->setObjectForKey(QvNumber::numberWithInt(PurchaseHelper::storedValue(product)), product);
      entry->setObjectForKey(hash, hashKey);
    }
  }
  put(entry, kRoyalBundleState, RoyalBundleElement::isBought() ? 1 : 0);
  put(entry, CloudMerge::kCustomization, ProgressPrefs::packCustomizationBits());
  CloudStorage::setSuperpowers(entry);
}

void Krel2CloudAccessor::applyCloudPurchases() {
  QvDictionary* entry = CloudStorage::getSuperpowers();
  bool used = false;
  for (const char* name : kProducts) used = used || PurchaseHelper::getUsedCount(productKey(name)) > 0;
  if (!entry) return;
  // A device that used anything, or has as many coins, keeps its own amounts.
  const QvNumber* coins = numberIn(entry, productKey("coins")->toStdString());
  // The coins decide for all products. The entry must hold strictly more than this device: 100
  // against 100 restores nothing, and an entry without coins restores nothing either.
  if (!used && coins && coins->longLongValue() > QvCoinsHelper::getCoins()) {
    int restored = 0;
    for (const char* name : kProducts) {
      QvString* product = productKey(name);
      const QvNumber* amount = numberIn(entry, product->toStdString());
      auto* hash = dynamic_cast<QvString*>(entry->objectForKey(PurchaseHelper::hashKeyFor(product)));
      // The amount has to fit the int32_t it is cast to below. A product failing one of these
      // tests is skipped alone; the others are still restored.
      if (!amount || !hash || !amount->isInteger() || amount->longLongValue() < 0 || amount->longLongValue() > INT32_MAX) continue;
      const auto value = static_cast<int32_t>(amount->longLongValue());
      if (!PurchaseHelper::isHashValid(product, value, hash)) continue;
      PurchaseHelper::setAmount(product, value);
      ++restored;
    }
    const QvNumber* royal = numberIn(entry, kRoyalBundleState);
    // The bundle is only ever granted here. A state of 0 or a missing one leaves the local bundle
    // as it is.
    if (royal && royal->longLongValue() != 0) RoyalBundleElement::grant(true);
    RoadTrace::cloudRestored(restored);
  }
  int64_t bits = 0;
  // Customisations do not depend on the coin comparison; they are applied even when this device
  // keeps its own amounts.
  if (wordIn(entry, CloudMerge::kCustomization, bits)) ProgressPrefs::applyCustomizationBits(static_cast<int32_t>(bits));
}

void Krel2CloudAccessor::showCloudPopup(int kind) {
  Krel2Popup* popup = kind == 0 ? Krel2Popup::createCloudChoicePopup() : Krel2Popup::createCloudResultPopup(kind == 1);
  // Only the choice popup reports back. Its listener is a static member, so it outlives any popup
  // that points to it.
  if (kind == 0) popup->delegate = &popupListener_;
  popup->showInCurrentView();
}

bool Krel2CloudAccessor::checkCloudConflicts() {
  CloudAccessor* accessor = current();
  // The store first: without one the check reads no preference (a read would store the key).
  if (!accessor || !isCloudEnabled() || !prefs()->getBool(notificationKey())) return false;
  // Cleared before the comparison, so one cloud notification leads to one check; later calls
  // return early until the flag is set again.
  prefs()->setBool(false, notificationKey(), true);
  QvDictionary* local = accessor->collectCloudData();
  QvDictionary* merged = CloudMerge::merge(local, CloudStorage::getGameProgress(), keys(), false, true);
  const bool different = merged && !CloudMerge::sameProgress(merged, local);
  const bool showed = prefs()->getBool(PREFS_CLOUD_NOTIFICATION_SHOWED);
  if (!different) {
    // The flag reads as shown while the synchronize runs and then gets its old value back. If the
    // player has not been asked yet, a real difference found later can therefore still raise the
    // question.
    prefs()->setBool(true, PREFS_CLOUD_NOTIFICATION_SHOWED, false);
    synchronize(accessor, true);
    prefs()->setBool(showed, PREFS_CLOUD_NOTIFICATION_SHOWED, false);
    return false;
  }
  if (showed) return false;
  accessor->showCloudPopup(0);
  RoadTrace::cloudPopup();
  return true;
}

void Krel2CloudAccessor::PopupListener::popupCustomButtonPressed(Popup* popup, int32_t buttonId) {
  popup->hide();
  // Set for whichever button was pressed, so checkCloudConflicts does not ask again. Closing the
  // popup without an answer does not pass through here.
  prefs()->setBool(true, PREFS_CLOUD_NOTIFICATION_SHOWED, false);
  if (buttonId == 1) {
    prefs()->setBool(true, PREFS_CLOUD_STORAGE_ON, false);
    // With the cloud's progress taken, the next start must not land in the intro, which would set
    // the current pack and level back to 0.
    prefs()->setBool(false, PREFS_PLAY_INTRO, false);
    synchronize(true);
  } else {
    prefs()->setBool(false, PREFS_CLOUD_STORAGE_ON, false);
    prefs()->save();
  }
}
