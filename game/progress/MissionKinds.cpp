// The mission types with a rule of their own, and the choice of kind by type.
#include <algorithm>
#include <map>
#include <vector>

#include <json/reader.h>

#include "game/progress/MissionInstance.h"
#include "platform/JsonText.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

namespace Missions {
namespace {

// Event ids, the same numbers as in the type table. StarMission compares against them directly and
// does not look at the definition's eventIds, which is how "collect_moving_star" works without a
// row there.
constexpr int32_t kStarTaken = 1, kMovingStarTaken = 2, kLevelWon = 3, kLevelStarted = 4;

// The pack is the upper half of the key: 0x0000000200000005 belongs to pack 2. The shift is done
// unsigned so that no sign bits come in, and a pack of -1 comes back as -1.
int32_t packOf(int64_t levelKey) { return static_cast<int32_t>(static_cast<uint64_t>(levelKey) >> 32); }

}  // namespace

// Counts only the events about one of its keys (a candy skin, a finger trace).
class SpecificIdsMission : public MissionInstance {
 public:
  SpecificIdsMission(const MissionDefinition& definition, const Json::Value& state, std::vector<int64_t> keys)
      : MissionInstance(definition, state), acceptedKeys_(std::move(keys)) {}
  void handleEvent(int32_t eventId, const EventArg& argument) override {
    if (completed) return;
    // The key is tested here and the event id in the base class, so an event counts only when both
    // fit. Rope cuts all send event 0, for example, and the key picks out the wanted trace.
    if (std::find(acceptedKeys_.begin(), acceptedKeys_.end(), argument.key) != acceptedKeys_.end()) {
      MissionInstance::handleEvent(eventId, argument);
    } else if (checkTimeLimit()) {
      // An event about another key can still be the one that finds the time limit over, and then
      // the cleared count is stored.
      save();
    }
  }

 private:
  std::vector<int64_t> acceptedKeys_;
};

// Counts a run: any of its reset events starts the count again, completed or not.
class InterruptableMission : public MissionInstance {
 public:
  InterruptableMission(const MissionDefinition& definition, const Json::Value& state, std::vector<int32_t> resets)
      : MissionInstance(definition, state), resetEventIds_(std::move(resets)) {}
  void handleEvent(int32_t eventId, const EventArg& argument) override {
    // The base runs first and the reset after it, so an event that was both counted and a reset
    // would leave the count empty.
    MissionInstance::handleEvent(eventId, argument);
    if (std::find(resetEventIds_.begin(), resetEventIds_.end(), eventId) == resetEventIds_.end()) return;
    // completed stays set, so a run that reached its target can still be collected after a later
    // reset.
    clearCount();
    save();
  }

 private:
  std::vector<int32_t> resetEventIds_;
};

// The progress is the number of no-star wins on the best pack.
class CompletePackNoStarMission : public MissionInstance {
 public:
  CompletePackNoStarMission(const MissionDefinition& definition, const Json::Value& state)
      : MissionInstance(definition, state), levels_(SavedField::keysOf(SavedField::textOf(state, "levels"))) {}
  // Replaces the base handler without calling it, since the count is not a sum: each win is added
  // to the list and the best pack is worked out again from the whole list.
  void handleEvent(int32_t eventId, const EventArg& argument) override {
    if (completed) return;
    const bool reset = checkTimeLimit();
    if (!definition_.eventIds.count(eventId) || !keyIsNew(argument.key)) {
      if (reset) save();
      return;
    }
    stampFirstAccept();
    // Without countKeysOnce the same level may be listed more than once, and each entry counts.
    levels_.push_back(argument.key);
    // Brings the wins of one pack next to each other, which the scan below relies on to measure a
    // pack as one stretch.
    std::stable_sort(levels_.begin(), levels_.end(), [](int64_t a, int64_t b) { return packOf(a) < packOf(b); });
    int32_t longest = 0;
    for (std::size_t i = 0; i < levels_.size();) {
      std::size_t j = i;
      while (j < levels_.size() && packOf(levels_[j]) == packOf(levels_[i])) ++j;
      // Here i is the first entry of a pack and j the one past its last, so j - i is its number of
      // wins. Wins in packs 0, 0, 3, 3, 3 give 3. Negative packs are passed over.
      if (packOf(levels_[i]) >= 0) longest = std::max(longest, static_cast<int32_t>(j - i));
      i = j;
    }
    setCount(longest, argument.key);
  }
  Json::Value toJson() const override {
    Json::Value state = MissionInstance::toJson();
    // The list is saved beside the base fields because the count alone does not tell which packs
    // the wins belong to.
    state["levels"] = SavedField::joinKeys(levels_);
    return state;
  }

 private:
  std::vector<int64_t> levels_;
};

// The progress is the most different hats one level was won in.
class CompleteLevelInHatsMission : public MissionInstance {
 public:
  CompleteLevelInHatsMission(const MissionDefinition& definition, const Json::Value& state)
      : MissionInstance(definition, state) {
    // One entry per level, holding its key and an array of hats, as toJson writes it. An entry or
    // hat of the wrong type is skipped and the others are kept.
    const Json::Value& saved = SavedField::member(state, "hatsAndLevels");
    if (saved.isArray()) {
      for (const Json::Value& entry : saved) {
        const Json::Value& level = SavedField::member(entry, "level");
        const Json::Value& hats = SavedField::member(entry, "hats");
        if (!level.isUInt64() || !hats.isArray()) continue;
        for (const Json::Value& hat : hats) {
          if (hat.isInt()) hatsByLevel_.emplace(static_cast<int64_t>(level.asUInt64()), hat.asInt());
        }
      }
    }
    // The best count is not saved on its own: it is the mission's value, so it comes back from
    // there.
    if (value.useInt) bestHatCount_ = value.asInt();
  }
  void handleEvent(int32_t eventId, const EventArg& argument) override {
    if (completed) return;
    const bool reset = checkTimeLimit();
    const auto hats = hatsByLevel_.equal_range(argument.key);
    const int32_t hat = static_cast<int32_t>(argument.getValue());
    // The event's key is the level and its value the hat. A hat already listed for this level adds
    // nothing; the same hat on another level does.
    const bool known = std::any_of(hats.first, hats.second, [hat](const auto& entry) { return entry.second == hat; });
    if (!definition_.eventIds.count(eventId) || !keyIsNew(argument.key) || known) {
      if (reset) save();
      return;
    }
    stampFirstAccept();
    // Must be worked out before the emplace below: a new hat goes to the end of this level's
    // range, so the distance would already include it and the 1 would count it twice.
    const auto count = 1 + static_cast<int32_t>(std::distance(hats.first, hats.second));
    // A level behind the best one does not lower the progress: with hats {1, 2} on one level, a
    // first hat on another keeps the count at 2.
    bestHatCount_ = std::max(bestHatCount_, count);
    hatsByLevel_.emplace(argument.key, hat);
    setCount(bestHatCount_, argument.key);
  }
  Json::Value toJson() const override {
    Json::Value state = MissionInstance::toJson();
    Json::Value levels(Json::arrayValue);
    // upper_bound jumps past all hats of the current level, so each level is written once.
    for (auto it = hatsByLevel_.begin(); it != hatsByLevel_.end(); it = hatsByLevel_.upper_bound(it->first)) {
      Json::Value entry(Json::objectValue);
      // Written as unsigned, matching the isUInt64 test and the cast back in the constructor; a
      // key with its top bit set survives the round trip.
      entry["level"] = static_cast<Json::UInt64>(it->first);
      Json::Value hats(Json::arrayValue);
      const auto range = hatsByLevel_.equal_range(it->first);
      for (auto hat = range.first; hat != range.second; ++hat) hats.append(hat->second);
      entry["hats"] = hats;
      levels.append(entry);
    }
    state["hatsAndLevels"] = levels;
    return state;
  }

 private:
  std::multimap<int64_t, int32_t> hatsByLevel_;
  int32_t bestHatCount_ = 0;
};

// Stars count only for a level that is won: those taken since the level (re)started are kept
// aside until the win.
template <int32_t kStarEvent>
class StarMission : public MissionInstance {
 public:
  using MissionInstance::MissionInstance;
  // Two stars, a restart, one star and a win add 1: the restart drops the first two and the win
  // moves the third into the count. The pending part is not in toJson, so stars of an unfinished
  // level are gone after a reload.
  void handleEvent(int32_t eventId, const EventArg& argument) override {
    if (completed) return;
    if (eventId == kLevelStarted) {
      pendingValue_ = MissionValue();
      pendingKeys_.clear();
      pendingStamp_ = 0;
    } else if (eventId == kLevelWon) {
      commitPending();
    } else if (eventId == kStarEvent) {
      const bool reset = checkTimeLimit();
      if (reset) pendingKeys_.clear();
      // With countKeysOnce a star must be new both to the saved keys and to this attempt. Its key
      // goes to seenKeys only with the win, so a star from a lost attempt can be taken again.
      if (!definition_.countKeysOnce || (!seenKeys.count(argument.key) && !pendingKeys_.count(argument.key))) {
        if (pendingStamp_ == 0) pendingStamp_ = nowSeconds();
        if (definition_.countKeysOnce) pendingKeys_.insert(argument.key);
        argument.addTo(pendingValue_);
      }
      if (reset) save();
    }
  }

 private:
  void commitPending() {
    // Both counts must be of the same kind, since int and float bits cannot be added to each
    // other. Otherwise the count stays as it is.
    if (value.useInt == pendingValue_.useInt) {
      if (value.useInt) {
        value.setInt(value.asInt() + pendingValue_.asInt());
      } else {
        value.setFloat(value.asFloat() + pendingValue_.asFloat());
      }
    }
    pendingValue_ = MissionValue();
    updateCompleted();
    if (definition_.countKeysOnce) {
      seenKeys.insert(pendingKeys_.begin(), pendingKeys_.end());
      pendingKeys_.clear();
    }
    // The time limit runs from the first star that led to this win, not from the win itself. A win
    // without stars leaves the stamp at 0.
    if (firstAcceptStamp == 0) {
      firstAcceptStamp = pendingStamp_;
      pendingStamp_ = 0;
    }
    save();
  }

  MissionValue pendingValue_;
  std::set<int64_t> pendingKeys_;
  int64_t pendingStamp_ = 0;
};

std::unique_ptr<MissionInstance> MissionInstance::create(const MissionDefinition& definition) {
  // Stays null without preferences or a saved text; every field then takes its default and the
  // mission starts new.
  Json::Value state;
  QvString* saved = Preferences::sharedInstance
                        ? Preferences::sharedInstance->getString(QvString::createWithStdString(stateKey(definition.id)))
                        : nullptr;
  const std::string text = saved ? saved->toStdString() : std::string();
  if (!text.empty()) {
    // A text that does not parse keeps what the reader made of it; the fields are read by type.
    std::string errors;
    Platform::parseJsonLenient(text, state, errors);
  }
  const std::string& type = definition.type;
  const auto specificIds = [&](std::vector<int64_t> keys) {
    return std::make_unique<SpecificIdsMission>(definition, state, std::move(keys));
  };
  if (type == "collect_star") return std::make_unique<StarMission<kStarTaken>>(definition, state);
  if (type == "collect_moving_star") return std::make_unique<StarMission<kMovingStarTaken>>(definition, state);
  if (type == "level_3_star_in_a_row") {
    return std::make_unique<InterruptableMission>(definition, state, std::vector<int32_t>{10, 11, 12});
  }
  if (type == "complete_pack_no_stars") return std::make_unique<CompletePackNoStarMission>(definition, state);
  if (type == "level_in_three_hats") return std::make_unique<CompleteLevelInHatsMission>(definition, state);
  // The candy types all count event 17 and differ only in the key accepted here. Plain "eat_candy"
  // falls through to the base class and counts every skin.
  if (type == "eat_marmelade_candy") return specificIds({1});
  if (type == "eat_christmas_candy") return specificIds({4});
  if (type == "eat_hypno_candy") return specificIds({2});
  if (type == "eat_chocolate_candy") return specificIds({3});
  if (type == "cut_with_trace") return specificIds({definition.parameter});
  if (type == "fruits_mission_in_a_row") {
    return std::make_unique<InterruptableMission>(definition, state, std::vector<int32_t>{27, 35, 37});
  }
  // Types not named above follow the shared rule; one without an event row simply never counts
  // anything.
  return std::make_unique<MissionInstance>(definition, state);
}

}  // namespace Missions
