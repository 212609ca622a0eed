/*
 * Reads preference values from a JSON file and writes them over a preference store. load hands the
 * file's text to parse, which checks each member before it replaces values_; applyTo then walks
 * values_ and picks a setter by the JSON type first and, for whole numbers in 32-bit range, by the
 * key. Until a parse has succeeded values_ is an empty object, and applyTo writes nothing.
 */
#include "game/PrefsOverlay.h"

#include <cmath>
#include <memory>

#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "platform/FileSystem.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

namespace {

// The prefix is taken from makeProductId itself, so this test follows the way identifiers are
// built. A key equal to the bare prefix is no item: the size test refuses it.
bool isStoreItem(const std::string& key) {
  const std::string prefix = makeProductId(QvString::createWithStdString(""))->toStdString();
  return key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0;
}

// The progress words the game signs (a level's, a pack's, the secret levels'; not the digest
// beside them); written unsigned they would read as tampered and be wiped.
bool isSignedProgressWord(const std::string& key) {
  if (key.find("_HASH") != std::string::npos) return false;
  for (const char* prefix : {"PREFS_LEVEL_STATUS", "PREFS_PACK_STATUS", "PREFS_SECRET_LEVELS_STATUS"}) {
    if (key.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Whole and in range: 3.0 passes, 0.5 and 3000000000 do not. NaN fails as well, being unequal to
// itself, so the casts behind this test stay defined.
bool fitsInt32(double value) { return value == std::floor(value) && value >= INT32_MIN && value <= INT32_MAX; }

}  // namespace

bool PrefsOverlay::load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = Platform::readFile(path);
  if (!text) {
    error = "cannot read the preferences " + path;
    return false;
  }
  return parse(*text, path, error);
}

bool PrefsOverlay::parse(const std::string& text, const std::string& path, std::string& error) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = 16;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value values;
  std::string reason;
  bool parsed = false;
  // Past the nesting limit the reader throws rather than answering false.
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &values, &reason);
  } catch (const Json::Exception& fault) {
    reason = fault.what();
  }
  if (!parsed) {
    // Newlines become spaces and trailing ones are trimmed below, which keeps the message on one
    // line.
    for (char& c : reason) c = c == '\n' ? ' ' : c;
    error = path + " is not JSON: " + reason;
    while (!error.empty() && error.back() == ' ') error.pop_back();
    return false;
  }
  if (!values.isObject()) {
    error = path + " must hold one JSON object of key to value";
    return false;
  }
  for (const std::string& key : values.getMemberNames()) {
    const Json::Value& value = values[key];
    if (!value.isNumeric() && !value.isString() && !value.isBool()) {
      error = path + ": the value of \"" + key + "\" must be a number, a string or a boolean";
      return false;
    }
    if (key.empty()) {
      error = path + ": an empty key";
      return false;
    }
  }
  // Assigned after the whole loop has passed, so a refused text leaves the earlier values in
  // place.
  values_ = values;
  return true;
}

// The tests run from special to general: 1 under a product key goes to setState, under a progress
// word to writeSigned, under another key to setInt; 3000000000 goes to setInt64 and 0.5 to
// setFloat. A string or boolean is stored as such whatever its key.
void PrefsOverlay::applyTo(Preferences& store) const {
  bool progress = false;
  for (const std::string& name : values_.getMemberNames()) {
    const Json::Value& value = values_[name];
    QvString* key = QvString::createWithStdString(name);
    if (value.isBool()) {
      store.setBool(value.asBool(), key, false);
    } else if (value.isString()) {
      store.setString(QvString::createWithStdString(value.asString()), key, false);
    } else if (isStoreItem(name) && fitsInt32(value.asDouble())) {
      PurchaseHelper::setState(key, static_cast<int32_t>(value.asDouble()), false);
    } else if (isSignedProgressWord(name) && fitsInt32(value.asDouble())) {
      PurchaseHelper::writeSigned(key, static_cast<int32_t>(value.asDouble()));
      progress = true;
    } else if (fitsInt32(value.asDouble())) {
      store.setInt(static_cast<int32_t>(value.asDouble()), key, false);
    } else if (value.isIntegral()) {
      store.setInt64(value.asInt64(), key, false);
    } else {
      store.setFloat(static_cast<float>(value.asDouble()), key, false);
    }
  }
  // The progress carries a digest over every word as well.
  if (progress) {
    // Done once after the loop, when the last signed word is in place for the digest to cover.
    ProgressPrefs::forgetReadCache();
    ProgressPrefs::updateScoresHash(false);
  }
}
