/*
 * Keeps the count of one mission: events add to it, reaching the target completes it, and a time
 * limit that runs out empties it. The state is read from JSON in the constructor and written back
 * by save() after each counted event, so progress outlives the process. Derived kinds reuse the
 * protected steps (checkTimeLimit, stampFirstAccept, updateCompleted, setCount) and must keep
 * their order: limit first, then stamp, then count. The static functions at the end answer
 * questions about a definition alone, without any saved state.
 */
#include "game/progress/MissionInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <json/writer.h>

#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/progress/MissionsConfig.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"

namespace Missions {

int64_t nowSeconds() { return static_cast<int64_t>(currentTimeSeconds()); }

int32_t MissionValue::asInt() const {
  int32_t out;
  std::memcpy(&out, &bits_, sizeof out);
  return out;
}

// Copying the bytes reads the bits as a float without the aliasing violation of a pointer cast.
// Ask only for the type that useInt names: the bits of 1.0f read as an int give 1065353216.
float MissionValue::asFloat() const {
  float out;
  std::memcpy(&out, &bits_, sizeof out);
  return out;
}

void MissionValue::setInt(int32_t value) { std::memcpy(&bits_, &value, sizeof bits_); }

void MissionValue::setFloat(float value) { std::memcpy(&bits_, &value, sizeof bits_); }

void EventArgInt::addTo(MissionValue& target) const {
  // Wraps like the 32-bit count it is instead of overflowing.
  target.setInt(static_cast<int32_t>(static_cast<uint32_t>(target.asInt()) + static_cast<uint32_t>(value)));
  target.useInt = true;
}

// Works on a fresh value too: all bits zero read as 0 and as 0.0f, so the first float event starts
// from nothing and only has to switch useInt.
void EventArgFloat::addTo(MissionValue& target) const {
  target.setFloat(target.asFloat() + value);
  target.useInt = false;
}

namespace SavedField {

// Returns a reference, so the null value for a missing field is a static that outlives the call.
// Testing for an object first lets callers pass any JSON, even null, and get the null value back.
const Json::Value& member(const Json::Value& state, const char* name) {
  static const Json::Value none;
  if (!state.isObject()) return none;
  const Json::Value* found = state.find(name, name + std::strlen(name));
  return found ? *found : none;
}

int64_t int64Of(const Json::Value& state, const char* name, int64_t fallback) {
  const Json::Value& field = member(state, name);
  return field.isInt64() ? field.asInt64() : fallback;
}

// toJson writes flags as 1 or 0; a JSON true or false is accepted as well.
bool flagOf(const Json::Value& state, const char* name) {
  const Json::Value& field = member(state, name);
  if (field.isInt64()) return field.asInt64() != 0;
  return field.isBool() && field.asBool();
}

std::string textOf(const Json::Value& state, const char* name) {
  const Json::Value& field = member(state, name);
  return field.isString() ? field.asString() : std::string();
}

std::vector<int64_t> keysOf(const std::string& text) {
  std::vector<int64_t> keys;
  std::stringstream pieces(text);
  std::string piece;
  while (std::getline(pieces, piece, ',')) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // reject a good number.
    errno = 0;
    const long long key = std::strtoll(piece.c_str(), &end, 10);
    // The empty test is needed because strtoll stops at the terminator of an empty piece, which
    // looks like a full parse. "4,,x7,9" gives 4 and 9.
    if (!piece.empty() && *end == '\0' && errno == 0) keys.push_back(key);
  }
  return keys;
}

std::string joinKeys(const std::vector<int64_t>& keys) {
  std::string text;
  for (int64_t key : keys) text += (text.empty() ? "" : ",") + std::to_string(key);
  return text;
}

}  // namespace SavedField

// The definition is copied, so the mission does not depend on the caller's object. The completed
// flag is taken as saved, not worked out again from the count, so a changed target does not reopen
// a finished mission.
MissionInstance::MissionInstance(const MissionDefinition& definition, const Json::Value& state)
    : definition_(definition) {
  for (int64_t key : SavedField::keysOf(SavedField::textOf(state, "ids"))) seenKeys.insert(key);
  firstAcceptStamp = SavedField::int64Of(state, "firstAcceptStamp", 0);
  completed = SavedField::flagOf(state, "completed");
  cancelled = SavedField::flagOf(state, "cancelled");
  reviewed = SavedField::flagOf(state, "reviewed");
  const Json::Value& saved = SavedField::member(state, "value");
  if (!saved.isObject()) return;
  // Read before the number, since it decides how the number is stored. A number of the wrong type
  // leaves the count at zero.
  value.useInt = SavedField::flagOf(saved, "useInt");
  const Json::Value& number = SavedField::member(saved, "value");
  if (value.useInt && number.isInt()) value.setInt(number.asInt());
  if (!value.useInt && number.isNumeric()) value.setFloat(static_cast<float>(number.asDouble()));
}

Json::Value MissionInstance::toJson() const {
  Json::Value state(Json::objectValue);
  state["ids"] = SavedField::joinKeys(std::vector<int64_t>(seenKeys.begin(), seenKeys.end()));
  state["firstAcceptStamp"] = static_cast<Json::Int64>(firstAcceptStamp);
  state["completed"] = completed ? 1 : 0;
  Json::Value number(Json::objectValue);
  number["useInt"] = value.useInt ? 1 : 0;
  number["value"] = value.useInt ? Json::Value(value.asInt()) : Json::Value(static_cast<double>(value.asFloat()));
  state["value"] = number;
  state["cancelled"] = cancelled ? 1 : 0;
  state["reviewed"] = reviewed ? 1 : 0;
  return state;
}

void MissionInstance::save() const {
  if (!Preferences::sharedInstance) return;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  // toJson is virtual, so the extra fields of a derived kind are saved by this same call.
  Preferences::sharedInstance->setString(QvString::createWithStdString(Json::writeString(writer, toJson())),
                                         QvString::createWithStdString(stateKey(definition_.id)), false);
}

// Exactly at the limit is still in time: with a limit of 60 and a stamp of 1000, second 1060 keeps
// the count and 1061 clears it. A completed mission no longer expires.
bool MissionInstance::checkTimeLimit() {
  if (completed || definition_.timeLimit == 0) return false;
  if (nowSeconds() - firstAcceptStamp <= definition_.timeLimit) return false;
  clearCount();
  return true;
}

// Leaves completed, cancelled and reviewed as they are. The zero stamp lets the next counted event
// open a new window.
void MissionInstance::clearCount() {
  value = MissionValue();
  seenKeys.clear();
  firstAcceptStamp = 0;
}

void MissionInstance::stampFirstAccept() {
  if (firstAcceptStamp == 0) firstAcceptStamp = nowSeconds();
}

void MissionInstance::updateCompleted() {
  completed = value.useInt ? value.asInt() >= definition_.target
                           : value.asFloat() >= static_cast<float>(definition_.target);
}

// For kinds that work out the whole count themselves: it replaces the old value where addTo would
// add to it.
void MissionInstance::setCount(int32_t number, int64_t key) {
  value = MissionValue();
  value.setInt(number);
  updateCompleted();
  if (definition_.countKeysOnce) seenKeys.insert(key);
  save();
}

void MissionInstance::handleEvent(int32_t eventId, const EventArg& argument) {
  if (completed) return;
  // Checked before the key, because clearing also empties seenKeys: a key counted in the window
  // that ran out may count again in the new one.
  const bool reset = checkTimeLimit();
  if (definition_.eventIds.count(eventId) && keyIsNew(argument.key)) {
    stampFirstAccept();
    argument.addTo(value);
    updateCompleted();
    if (definition_.countKeysOnce) seenKeys.insert(argument.key);
    save();
  } else if (reset) {
    // The event itself did not count, but the cleared state still has to be stored.
    save();
  }
}

float MissionInstance::getProgress() {
  // May clear the count without saving it. That loses nothing: the old state, if loaded again,
  // runs out in the same way.
  checkTimeLimit();
  const float target = static_cast<float>(definition_.target);
  // The division is reached only below the target, so a count of 0 with a target of 0 gives 1.0.
  if (value.useInt) return value.asInt() < definition_.target ? static_cast<float>(value.asInt()) / target : 1.0f;
  return value.asFloat() >= target ? 1.0f : value.asFloat() / target;
}

bool MissionInstance::isInTimeWindow(const MissionDefinition& definition) {
  const int64_t now = nowSeconds();
  return definition.start <= now && now < definition.end;
}

// At the very second of the end this still gives 0, while isInTimeWindow is already false.
int64_t MissionInstance::getSecondsLeft(const MissionDefinition& definition) {
  const int64_t left = definition.end - nowSeconds();
  return left < 0 ? -1 : left;
}

std::string MissionInstance::getDefaultDescription(const std::string& type) {
  const int32_t entry = defaultTextEntry(type);
  return entry ? gameString(entry)->toStdString() : std::string();
}

std::string MissionInstance::getDescription(const MissionDefinition& definition) {
  std::string templ;
  if (!definition.descriptionKey.empty()) {
    std::string language = Krel2ResourceMgr::currentLanguage()->toStdString();
    // Lowers ASCII letters only, so that the language code is looked up in lower case.
    for (char& c : language) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    templ = Config::instance().findDescription(definition.descriptionKey, language);
  }
  if (templ.empty()) templ = getDefaultDescription(definition.type);
  if (templ.empty()) return definition.type;
  // Whole-number division drops the rest: a limit of 5400 seconds gives 90 minutes and 1 hour.
  return formatNumbered(templ, definition.target, definition.timeLimit / 60, definition.timeLimit / 3600);
}

}  // namespace Missions
