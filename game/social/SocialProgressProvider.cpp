/*
 * Exchanges progress summaries with the game server: it sends the player's own scores, fetches
 * those of Facebook friends and turns the replies into SocialProgressData objects. A progress
 * report and a friends' request both need a stored secure id; without one they queue themselves on
 * UuidRequester and run again when it succeeds. An in-flight flag for each of the two keeps a
 * second one from overlapping. A readable friends' reply replaces friendsProgress_, is written to
 * the caches folder and then goes to the delegates. The local summary reads preferences and the
 * functions installed in localProgress().
 */
#include "game/social/SocialProgressProvider.h"

#include <json/json.h>

#include <ctime>

#include "game/prefs/PreferenceKeys.h"
#include "game/social/BlitzHelper.h"
#include "game/social/BlitzServer.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "game/social/UuidRequester.h"
#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"

namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

int32_t prefInt(QvString* key) { return prefs() ? prefs()->getInt(key) : 0; }

// A missing store and a missing value both give an empty string, so the result can be joined into
// a query without a null check.
std::string prefString(QvString* key) {
  QvString* value = prefs() ? prefs()->getString(key) : nullptr;
  return value ? value->toStdString() : std::string();
}

// Held in a function-local static, built at first use, so the check can be installed whatever the
// order of static initialisation.
std::function<bool()>& hasBought() {
  static std::function<bool()> check;
  return check;
}

// The UTC offset of the engine clock's now as +HHMM.
std::string timezoneOffset() {
  const auto now = static_cast<std::time_t>(currentTimeSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff counts seconds east of UTC: 19800 gives 330 minutes and "+0530", -12600 gives -210
  // and "-0330". The sign comes from minutes and the digits from the magnitude, as dividing a
  // negative number would put a minus into both fields.
  const long minutes = local.tm_gmtoff / 60;
  // Offsets stay within a day; the bounds let the compiler see that the text fits.
  const int magnitude = static_cast<int>(std::labs(minutes) % (24 * 60));
  char text[8];
  std::snprintf(text, sizeof text, "%c%02d%02d", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

std::string indented(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "   ";
  return Json::writeString(writer, value);
}

// A whole number of a member, 0 when it is none.
int32_t wholeNumber(const Json::Value& value) { return value.isInt() ? value.asInt() : 0; }

// The query of an address the service builds, built only when the request goes out.
std::function<std::string()> queryOf(std::string (*address)()) {
  // Captures the address function, not its text, so the parts are read when the query is asked
  // for. Without a '?' find gives npos, npos + 1 wraps to 0 and the whole text is kept.
  return [address] {
    const std::string text = address();
    return text.substr(text.find('?') + 1);
  };
}

// "%1_%2" with pack and level from 1: the 0-based pair, or false.
bool levelOfId(const std::string& id, int32_t& pack, int32_t& level) {
  int p = 0, l = 0;
  char rest = 0;
  // The extra %c catches trailing text: "3_7" converts two items and passes, "3_7x" converts three
  // and is refused. "3_7" then becomes pack 2, level 6, while "7_1" fails the range check because
  // there are 6 packs.
  if (std::sscanf(id.c_str(), "%d_%d%c", &p, &l, &rest) != 2) return false;
  if (p < 1 || p > ProgressData::kPacks || l < 1 || l > ProgressData::kLevels) return false;
  pack = p - 1;
  level = l - 1;
  return true;
}

}  // namespace

// ---- The summaries ----

std::shared_ptr<SocialProgressData> SocialProgressData::initWithJson(const Json::Value& entry) {
  if (!entry.isObject()) return nullptr;
  auto data = std::make_shared<SocialProgressData>();
  // Members are type-checked before they are read, since JsonCpp throws on a conversion it can't
  // make; a value of the wrong type counts as missing.
  data->playerId_ = entry["playerId"].isInt64() ? entry["playerId"].asInt64() : 0;
  data->blitzProtocol_ = wholeNumber(entry["blitzProtocol"]);
  data->winCount_ = wholeNumber(entry["winCount"]);
  const Json::Value& hidden = entry["hidden"];
  // The flag may come as a number or a boolean: any number but 0 hides the player, and a missing
  // or other value leaves the player visible.
  data->hidden_ = hidden.isNumeric() ? hidden.asDouble() != 0 : hidden.isBool() && hidden.asBool();
  const std::string custom = entry["customData"].isString() ? entry["customData"].asString() : "";
  // strtol stops at the first character that is no digit, so the "7:" that progressDocument writes
  // reads back as 7. Empty or missing data gives 4, text without a leading number gives 0.
  data->hatId_ = custom.empty() ? 4 : static_cast<int32_t>(std::strtol(custom.c_str(), nullptr, 10));
  for (const Json::Value& account : entry["socialAccounts"]) {
    if (account.isObject() && account["type"] == SocialAccountType::kFacebook) {
      data->facebookId_ = account["id"].isString() ? account["id"].asString() : "";
      break;
    }
  }
  const Json::Value& experience = entry["experience"];
  // Both branches yield a value, so this is a copy kept alive by the reference. The test must come
  // first because JsonCpp accepts a name lookup only on an object or null.
  const Json::Value& global = experience.isObject() ? experience["global"] : Json::Value();
  if (global.isObject()) {
    data->pack_ = wholeNumber(global["pack"]);
    data->level_ = wholeNumber(global["level"]);
    data->medals_ = wholeNumber(global["medals"]);
  }
  const Json::Value& entities = experience.isObject() ? experience["entities"] : Json::Value();
  for (const Json::Value& entity : entities) {
    if (!entity.isObject() || entity["type"] != "level" || !entity["id"].isString()) continue;
    const Json::Value& values = entity["values"];
    const int32_t score = values.isObject() ? wholeNumber(values["score"]) : 0;
    int32_t pack = 0, level = 0;
    // Entities with a zero score or an id outside the 6 x 24 grid are dropped, so their cells stay
    // 0; when an id is repeated the last non-zero score wins.
    if (score != 0 && levelOfId(entity["id"].asString(), pack, level)) data->levelScores_[pack][level] = score;
  }
  return data;
}

int32_t SocialProgressData::getLevelScore(int32_t pack, int32_t level) const {
  if (pack < 0 || pack >= kPacks || level < 0 || level >= kLevels) return 0;
  return levelScores_[pack][level];
}

int32_t LocalProgressData::getPack() const { return prefInt(PREFS_CURRENT_PACK); }
int32_t LocalProgressData::getLevel() const { return prefInt(PREFS_CURRENT_LEVEL); }
int32_t LocalProgressData::getWinCount() const { return prefInt(PREFS_BLITZ_TIMES_WON); }
// The same preference that updateBlitzTimesWon overwrites with the server's value.
bool LocalProgressData::isHidden() const { return prefs() && prefs()->getBool(PREFS_BLITZ_CHALLENGE_OFF); }

int32_t LocalProgressData::getMedals() const {
  const auto& source = SocialProgressProvider::localProgress();
  // Calling an empty std::function throws, so the total is 0 until a source is installed; the hat
  // and the level scores are guarded alike.
  return source.totalMedals ? source.totalMedals() : 0;
}

int32_t LocalProgressData::getHatId() const {
  const auto& source = SocialProgressProvider::localProgress();
  return source.activeHatId ? source.activeHatId() : 0;
}

int32_t LocalProgressData::getLevelScore(int32_t pack, int32_t level) const {
  const auto& source = SocialProgressProvider::localProgress();
  return source.levelScore ? source.levelScore(pack, level) : 0;
}

// ---- The service ----

SocialProgressProvider::LocalProgress& SocialProgressProvider::localProgress() {
  static LocalProgress source;
  return source;
}

SocialProgressProvider* SocialProgressProvider::instance() {
  static SocialProgressProvider provider;
  return &provider;
}

void SocialProgressProvider::setHasBoughtCheck(std::function<bool()> check) { hasBought() = std::move(check); }

std::string SocialProgressProvider::registrationUrl() {
  const std::string version = QvNative::getAppShortVersion()->toStdString();
  const std::string country = QvNative::getCountryCode()->toStdString();
  const bool bought = hasBought() && hasBought()();
  // UuidRequester posts this same query to obtain the secure id, so it has to be buildable while
  // none is stored.
  return BlitzServer::url() + "/registration?" +
         BlitzServer::joinQuery({BlitzServer::secureIdPart(), "blitz_protocol=2", "protocol=4",
                                 "mac=" + BlitzServer::macDigest(), "application=krel2_f2p", "version=" + version,
                                 "language=" + prefString(PREFS_LOCALE), "age=" + std::to_string(prefInt(PREFS_USER_AGE)),
                                 "country=" + country, "timezone=" + timezoneOffset(), "platform=iphone",
                                 std::string("have_bought=") + (bought ? "1" : "0"), BlitzServer::deviceTokenPart()});
}

std::string SocialProgressProvider::experienceUrl() {
  const std::string version = QvNative::getAppShortVersion()->toStdString();
  return BlitzServer::url() + "/experience?" +
         BlitzServer::joinQuery({BlitzServer::secureIdPart(), "blitz_protocol=2", "protocol=4",
                                 "mac=" + BlitzServer::macDigest(), "application=krel2_f2p", "version=" + version,
                                 BlitzServer::deviceTokenPart()});
}

std::string SocialProgressProvider::friendsProgressPath() { return Platform::cachesDirectory() + "/friendsProgress.json"; }

// Builds the report from the local state at the time of the call. A -1 in either argument selects
// all levels; otherwise just the given one is considered.
std::string SocialProgressProvider::progressDocument(int32_t pack, int32_t level) {
  const LocalProgressData local;
  Json::Value document;
  // An array that received nothing is written as null.
  document["socialAccounts"] = Json::nullValue;
  // With no local player "socialAccounts" stays null; the first append turns the null into an
  // array.
  if (const Player* player = FacebookNetworkManager::instance()->getLocalPlayer()) {
    Json::Value account;
    account["type"] = SocialAccountType::kFacebook;
    account["id"] = player->getId();
    document["socialAccounts"].append(account);
  }
  Json::Value& experience = document["experience"];
  experience["global"]["medals"] = local.getMedals();
  experience["global"]["pack"] = local.getPack();
  experience["global"]["level"] = local.getLevel();
  experience["entities"] = Json::nullValue;
  const auto appendLevel = [&](int32_t p, int32_t l) {
    const int32_t score = local.getLevelScore(p, l);
    // Levels without a score are left out, so a report on a level not yet scored still carries the
    // totals but has null "entities".
    if (score < 1) return;
    Json::Value entity;
    entity["type"] = "level";
    // Ids count from 1, the reverse of levelOfId: pack 2, level 6 is sent as "3_7".
    entity["id"] = std::to_string(p + 1) + "_" + std::to_string(l + 1);
    entity["values"]["score"] = score;
    experience["entities"].append(entity);
  };
  if (pack == -1 || level == -1) {
    for (int32_t p = 0; p < ProgressData::kPacks; ++p) {
      for (int32_t l = 0; l < ProgressData::kLevels; ++l) appendLevel(p, l);
    }
  } else {
    appendLevel(pack, level);
  }
  document["customData"] = std::to_string(local.getHatId()) + ":";
  return indented(document);
}

void SocialProgressProvider::reportProgressDataInternal(int32_t pack, int32_t level) {
  if (reportInFlight_) return;
  // The report is not lost while the id is fetched: the callback repeats the call with the same
  // pack and level. If the id can't be had, the report is dropped.
  if (BlitzServer::storedSecureId().empty()) {
    UuidRequester::instance()->requestSecureId([this, pack, level](bool ok) {
      if (ok) reportProgressDataInternal(pack, level);
    });
    return;
  }
  // Set only once an id exists. Set before the wait, it would make the retry from the callback
  // return at the first check.
  reportInFlight_ = true;
  // The document is built here and now, while the query is handed over as a function. The flag is
  // cleared whatever the status, so a failed report doesn't block the next one.
  BlitzServer::post("/registration", queryOf(&registrationUrl), progressDocument(pack, level),
                    [this](int32_t, const std::string&) { reportInFlight_ = false; });
}

// Lists the ids of the known Facebook friends, the keys of the friends map; with no friends the
// member is written as null.
std::string SocialProgressProvider::friendsQuestion() {
  Json::Value question;
  question["socialAccounts"] = Json::nullValue;
  for (const auto& entry : FacebookManager::instance()->friends) {
    Json::Value account;
    account["type"] = SocialAccountType::kFacebook;
    account["id"] = entry.first;
    question["socialAccounts"].append(account);
  }
  return indented(question);
}

void SocialProgressProvider::requestProgressOfFriends() {
  if (friendsInFlight_) return;
  if (BlitzServer::storedSecureId().empty()) {
    UuidRequester::instance()->requestSecureId([this](bool ok) {
      if (ok) requestProgressOfFriends();
    });
    return;
  }
  // Raised after the id check for the same reason as in the report, and lowered at the start of
  // friendsReplied.
  friendsInFlight_ = true;
  BlitzServer::post("/experience", queryOf(&experienceUrl), friendsQuestion(),
                    [this](int32_t status, const std::string& body) { friendsReplied(status, body); });
}

std::optional<std::vector<std::shared_ptr<const SocialProgressData>>> SocialProgressProvider::parseAccountsExperience(
    const std::string& body) {
  Json::Value reply;
  std::string error;
  if (!Platform::parseJson(body, reply, error) || !reply.isObject()) return std::nullopt;
  std::vector<std::shared_ptr<const SocialProgressData>> summaries;
  const Json::Value& entries = reply["accountsExperience"];
  // A reply object without an "accountsExperience" array counts as an empty list, which is a valid
  // result and replaces the old one, unlike nullopt.
  for (const Json::Value& entry : entries.isArray() ? entries : Json::Value(Json::arrayValue)) {
    std::shared_ptr<SocialProgressData> summary = SocialProgressData::initWithJson(entry);
    // One entry that is not an object rejects the whole reply. The check also has to precede the
    // name lookup on entry below.
    if (!summary) return std::nullopt;
    bool social = false;
    for (const Json::Value& account : entry["socialAccounts"]) {
      social = social || (account.isObject() && account["type"] == SocialAccountType::kFacebook);
    }
    if (social) summaries.push_back(summary);
  }
  return summaries;
}

void SocialProgressProvider::friendsReplied(int32_t status, const std::string& body) {
  // Cleared before anything else, so that every early return leaves the service usable and a
  // delegate may ask again from its callback.
  friendsInFlight_ = false;
  if (status != 200) return;
  auto summaries = parseAccountsExperience(body);
  if (!summaries) {
    Platform::logLine("friends' progress: the reply is not a JSON object; the last list is kept");
    return;
  }
  // The new list is in place before the delegates run, so friendsProgress() already agrees with
  // what they are handed. A failed write below is only logged and doesn't hold the notice back.
  friendsProgress_ = std::move(*summaries);
  std::string error;
  if (!Platform::writeFileAtomically(friendsProgressPath(), body, 0644, &error)) {
    Platform::logLine("friends' progress not kept: " + error);
  }
  // Walks a copy because a callback may add or remove delegates, which could invalidate an
  // iterator into the live set. The count check skips those removed meanwhile; those added wait
  // for the next reply.
  const std::set<SocialProgressProviderDelegate*> listening = delegates_;
  for (SocialProgressProviderDelegate* delegate : listening) {
    if (delegates_.count(delegate)) delegate->onProgressDataReceived(this, *friendsProgress_);
  }
}

void SocialProgressProvider::updateBlitzTimesWon() {
  // Asks for the player's own entry and reads just the first one returned. The win count and the
  // hidden flag are stored independently, so one of an unusable type doesn't stop the other.
  BlitzServer::post("/experience", queryOf(&experienceUrl), "{\"mine\":true}", [](int32_t status, const std::string& body) {
    Json::Value reply;
    std::string error;
    if (status != 200 || !Platform::parseJson(body, reply, error) || !reply.isObject()) return;
    const Json::Value& entries = reply["accountsExperience"];
    if (!entries.isArray() || entries.empty() || !entries[0].isObject()) return;
    const Json::Value& mine = entries[0];
    if (mine["winCount"].isIntegral()) BlitzHelper::setTimesWon(mine["winCount"].asInt());
    const Json::Value& hidden = mine["hidden"];
    // A missing or differently typed flag leaves the stored preference as it was instead of
    // resetting it to false.
    if (!prefs() || !(hidden.isIntegral() || hidden.isBool())) return;
    prefs()->setBool(hidden.isBool() ? hidden.asBool() : hidden.asInt64() != 0, PREFS_BLITZ_CHALLENGE_OFF, true);
  });
}

void SocialProgressProvider::onLoggedOut(FacebookNetworkManager*) {
  // The file and the list in memory go together, so no friends of the old login remain in either;
  // friendsProgress() is null again.
  std::remove(friendsProgressPath().c_str());
  friendsProgress_.reset();
}
