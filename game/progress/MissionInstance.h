#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <json/value.h>

#include "game/progress/MissionDefinition.h"

namespace Missions {

// A mission's count: 32 bits read as an int or as a float.
class MissionValue {
 public:
  int32_t asInt() const;
  float asFloat() const;
  void setInt(int32_t value);
  void setFloat(float value);
  bool useInt = true;

 private:
  uint32_t bits_ = 0;
};

// The argument of a game event: what it is about (a level key, a position key, a skin, 0) and
// the value it adds.
class EventArg {
 public:
  virtual ~EventArg() = default;
  virtual void addTo(MissionValue& value) const = 0;
  virtual double getValue() const = 0;
  virtual bool isFloat() const = 0;
  int64_t key = 0;
};

class EventArgInt : public EventArg {
 public:
  void addTo(MissionValue& target) const override;
  double getValue() const override { return value; }
  bool isFloat() const override { return false; }
  int32_t value = 0;
};

class EventArgFloat : public EventArg {
 public:
  void addTo(MissionValue& target) const override;
  double getValue() const override { return value; }
  bool isFloat() const override { return true; }
  float value = 0.0f;
};

// What the manager and the missions list see of an active mission.
class MissionInterface {
 public:
  virtual ~MissionInterface() = default;
  // 0..1.
  virtual float getProgress() = 0;
  virtual bool isCompleted() const = 0;
  virtual const MissionDefinition& getDefinition() const = 0;
  virtual Json::Value toJson() const = 0;
  virtual void handleEvent(int32_t eventId, const EventArg& argument) = 0;
};

// The shared rule: counts the definition's events (each key once when asked), within the time
// limit, and saves itself after every change under "MISSION_<id>".
class MissionInstance : public MissionInterface {
 public:
  // The kind the type names, with the state saved for the definition.
  static std::unique_ptr<MissionInstance> create(const MissionDefinition& definition);
  MissionInstance(const MissionDefinition& definition, const Json::Value& state);

  float getProgress() override;
  bool isCompleted() const override { return completed; }
  const MissionDefinition& getDefinition() const override { return definition_; }
  Json::Value toJson() const override;
  void handleEvent(int32_t eventId, const EventArg& argument) override;
  void save() const;

  // The definition's window: start <= now < end, on the engine clock.
  static bool isInTimeWindow(const MissionDefinition& definition);
  // Seconds to the end; -1 once it is past.
  static int64_t getSecondsLeft(const MissionDefinition& definition);
  // The configured text in the player's language, else the type's own, else the type's name;
  // "%1" the target, "%2" the time limit in minutes, "%3" in hours.
  static std::string getDescription(const MissionDefinition& definition);
  // The type's own text; empty for a type without one.
  static std::string getDefaultDescription(const std::string& type);
  static std::string stateKey(int32_t id) { return "MISSION_" + std::to_string(id); }

  const MissionValue& getValue() const { return value; }
  const std::set<int64_t>& getSeenKeys() const { return seenKeys; }
  int64_t getFirstAcceptStamp() const { return firstAcceptStamp; }

  // Closed (its reward collected, or trimmed away); the player has seen it closed.
  bool cancelled = false;
  bool reviewed = false;

 protected:
  // Resets the count once the time limit ran out; true when it did.
  bool checkTimeLimit();
  // Whether the key may still count.
  bool keyIsNew(int64_t key) const { return !definition_.countKeysOnce || seenKeys.count(key) == 0; }
  void stampFirstAccept();
  void updateCompleted();
  // The count becomes the number (of the key's event), then it is saved.
  void setCount(int32_t number, int64_t key);
  void clearCount();

  MissionDefinition definition_;
  MissionValue value;
  std::set<int64_t> seenKeys;
  int64_t firstAcceptStamp = 0;
  bool completed = false;
};

int64_t nowSeconds();

// The saved state's fields, each read only when its JSON type fits (a damaged file keeps the
// others): the fallback otherwise.
namespace SavedField {
const Json::Value& member(const Json::Value& state, const char* name);
int64_t int64Of(const Json::Value& state, const char* name, int64_t fallback);
bool flagOf(const Json::Value& state, const char* name);
std::string textOf(const Json::Value& state, const char* name);
// "1,2,3": the pieces that read as decimal int64 numbers, in order.
std::vector<int64_t> keysOf(const std::string& text);
std::string joinKeys(const std::vector<int64_t>& keys);
}  // namespace SavedField

}  // namespace Missions
