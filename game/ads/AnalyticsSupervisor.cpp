/*
 * Turns a game event into the parameter sets the two analytics clients receive. The logging calls
 * collect the caller's parameters in a fresh dictionary and pass it to sendEvent, which traces it,
 * tells the listener and then builds one set per client named in the event's mask. Standard values
 * come from the installed source and the stored preferences. Finished sets go as JSON to
 * AnalyticsClients, which queues and sends them. Until startAnalyticsServices has run, events
 * reach the trace and the listener but no client.
 */
#include "game/ads/AnalyticsSupervisor.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AnalyticsClients.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"

namespace {

// The clients' application keys.
constexpr const char* kSessionApiKey = "KR2D3TDDHHUIB4X0W4PS8";
constexpr const char* kEventsProjectToken = "5e0c9b1d7a3f48e2b6c4d8a0f1e2c3b4";
constexpr const char* kProductName = "Krel2";
// The session client takes at most this many parameters.
constexpr int32_t kSessionParamsLimit = 10;

// Lets the parameter builders call the source without null checks when none is installed.
class NoSource : public AnalyticsParamsSource {
 public:
  int32_t levelsWon() override { return 0; }
  int32_t medals() override { return 0; }
  int32_t energy() override { return 0; }
  int32_t coins() override { return 0; }
  int32_t coinsSpent() override { return 0; }
  ItemCounts itemCounts(const char*) override { return {}; }
  int32_t clothesOwned() override { return 0; }
  int32_t blitzWon() override { return 0; }
  int32_t blitzPlayed() override { return 0; }
  SocialUser socialUser() override { return {}; }
};

// Reads 0 while the preferences do not exist yet.
int32_t prefInt(QvString* key) { return Preferences::sharedInstance ? Preferences::sharedInstance->getInt(key) : 0; }

// The stored float as the decimal it was written from (4.99, not 4.9899997...).
double moneySpent() {
  const float spent = Preferences::sharedInstance ? Preferences::sharedInstance->getFloat(PREFS_MONEY_SPENT) : 0.0f;
  char text[32];
  // Widening the float 4.99 gives about 4.98999977; seven significant digits round that to 4.99,
  // which strtod reads back as the nearest double.
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(spent));
  return std::strtod(text, nullptr);
}

void setInt(QvDictionary* dictionary, const char* key, int64_t value) {
  dictionary->setObjectForKey(QvNumber::numberWithLongLong(value), QvString::createWithStdString(key));
}

// Oldest entry first: the order the keys were set in.
std::vector<QvDictionary::Entry*> entriesInSetOrder(const QvDictionary* dictionary) {
  std::vector<QvDictionary::Entry*> entries;
  // The list starts with the newest entry, so inserting each one at the front reverses it: c, b, a
  // becomes a, b, c.
  for (QvDictionary::Entry* entry = dictionary->head(); entry; entry = entry->next) entries.insert(entries.begin(), entry);
  return entries;
}

// The event goes to the trace with the caller's parameters in key order.
void traceEvent(const char* event, QvDictionary* dictionary) {
  if (!RoadTrace::isOn()) return;
  std::vector<std::pair<std::string, std::string>> parameters;
  const Json::Value values = dictionary->toJson();
  for (const std::string& key : values.getMemberNames()) {
    const Json::Value& value = values[key];
    // Texts are traced bare, without JSON quotes; numbers take their JSON form.
    std::string text = value.isString() ? value.asString() : Json::writeString(Json::StreamWriterBuilder(), value);
    parameters.emplace_back(key, text);
  }
  RoadTrace::analytics(event, parameters);
}

// A null name is looked up as the empty string. The message is printed before the assertion so
// that the log names the missing event.
const AnalyticsEventF2p* recordNamed(const char* name) {
  const AnalyticsEventF2p* event = AnalyticsEventF2p::named(name ? name : "");
  if (!event) std::fprintf(stderr, "analytics: no event named \"%s\" in the table\n", name ? name : "");
  QV_ASSERT(event != nullptr);
  return event;
}

}  // namespace

AnalyticsSupervisor* AnalyticsSupervisor::instance() {
  static AnalyticsSupervisor supervisor;
  return &supervisor;
}

// Neither the delegate nor the filler is called for these events, so side effects placed in them
// do not happen.
void AnalyticsSupervisor::logEvent(QvString*, AnalyticsSupervisorDelegate*) {}
void AnalyticsSupervisor::logEventWithParams(QvString*, const std::function<void(QvDictionary*)>&) {}

// Without a delegate the caller's set is empty, and the event still goes out with the standard
// parameters.
void AnalyticsSupervisor::logEventF2p(const AnalyticsEventF2p* event, AnalyticsSupervisorDelegate* delegate) {
  QvDictionary* parameters = QvDictionary::create();
  if (delegate) delegate->fillAnalyticsParamsF2p(parameters, event);
  sendEvent(event, parameters);
}

void AnalyticsSupervisor::logEventF2pWithParams(const AnalyticsEventF2p* event,
                                                const std::function<void(QvDictionary*)>& fillParameters) {
  // An empty std::function would throw when called below.
  QV_ASSERT(fillParameters != nullptr);
  QvDictionary* parameters = QvDictionary::create();
  fillParameters(parameters);
  sendEvent(event, parameters);
}

void AnalyticsSupervisor::logEventF2p(const char* event, AnalyticsSupervisorDelegate* delegate) {
  logEventF2p(recordNamed(event), delegate);
}

void AnalyticsSupervisor::logEventF2pWithParams(const char* event,
                                                const std::function<void(QvDictionary*)>& fillParameters) {
  logEventF2pWithParams(recordNamed(event), fillParameters);
}

// Look the source up for each use rather than keeping the reference, since setParamsSource may
// replace it between events.
AnalyticsParamsSource& AnalyticsSupervisor::source() {
  static NoSource none;
  return source_ ? *source_ : none;
}

// Builds the base of the event client's set. The three power-ups are added into one total for each
// count, while hints are reported under their own keys.
QvDictionary* AnalyticsSupervisor::standardParams() {
  AnalyticsParamsSource& source = this->source();
  const AnalyticsParamsSource::SocialUser user = source.socialUser();
  AnalyticsParamsSource::ItemCounts powerups;
  for (const char* item : {"teleports", "bombs", "balloons"}) {
    const AnalyticsParamsSource::ItemCounts counts = source.itemCounts(item);
    powerups.bought += counts.bought;
    powerups.left += counts.left;
    powerups.used += counts.used;
  }
  const AnalyticsParamsSource::ItemCounts hints = source.itemCounts("hints");
  QvString* pushToken = Preferences::sharedInstance ? Preferences::sharedInstance->getString(PREFS_PUSH_TOKEN) : nullptr;
  // Every value here is a whole number: money_spent loses its fraction, so 4.99 is sent as 4,
  // while shortParams sends 4.99. The facebook_friends entry looks only at the login; sendEvent
  // sets that key again through addFacebookUserParams, which also requires a loaded friend list.
  const std::pair<const char*, int64_t> values[] = {
      {"general_levels_won", prefInt(GENERAL_LEVELS_WON)},
      {"medals", source.medals()},
      {"energy", source.energy()},
      {"coins", source.coins()},
      {"general_gates_unlocked", prefInt(GENERAL_GATES_OPENED)},
      {"additional_gates_unlocked", prefInt(ADDITIONAL_GATES_OPENED)},
      {"cartoons_watched", prefInt(PREFS_PLAYER_VIDEOS_WATCHED)},
      {"video_ads_watched", prefInt(PREFS_ADS_VIDEO_WATCHED)},
      {"energy_zero", prefInt(ENERGY_WAS_ZERO)},
      {"age", prefInt(PREFS_USER_AGE)},
      {"cohort", prefInt(PREFS_COHORT_NUMBER)},
      {"facebook_friends", user.loggedIn ? user.friends + 1 : -1},
      {"money_spent", static_cast<int64_t>(moneySpent())},
      {"coins_spent", source.coinsSpent()},
      {"real_purchases_number", prefInt(NUMBER_OF_PURCHASES)},
      {"soft_purchases_number", prefInt(NUMBER_OF_SOFT_PURCHASES)},
      {"powerups_bought", powerups.bought},
      {"powerups_left", powerups.left},
      {"powerups_used", powerups.used},
      {"hints_bought", hints.bought},
      {"hints_left", hints.left},
      {"hints_used", hints.used},
      {"clothes_bought", source.clothesOwned()},
      {"pushtoken_recieved", pushToken && pushToken->length() > 0 ? 1 : 0},
      {"blitz_won", source.blitzWon()},
      {"blitz_played", source.blitzPlayed()},
      {"session_number", prefInt(PREFS_SESSION_COUNT)},
      {"offline", QvNative::isInternetReachable() ? 0 : 1},
      {"blitz_friends", prefInt(PREFS_BLITZ_FRIENDS_COUNT)},
  };
  QvDictionary* dictionary = QvDictionary::create();
  for (const auto& [key, value] : values) setInt(dictionary, key, value);
  return dictionary;
}

// Five keys, which leaves room for five of the caller's under kSessionParamsLimit.
QvDictionary* AnalyticsSupervisor::shortParams() {
  AnalyticsParamsSource& source = this->source();
  QvDictionary* dictionary = QvDictionary::create();
  setInt(dictionary, "levels_won", source.levelsWon());
  setInt(dictionary, "medals", source.medals());
  dictionary->setObjectForKey(QvNumber::numberWithDouble(moneySpent()), QvString::createWithStdString("money_spent"));
  setInt(dictionary, "real_purchases_number", prefInt(NUMBER_OF_PURCHASES));
  setInt(dictionary, "soft_purchases_number", prefInt(NUMBER_OF_SOFT_PURCHASES));
  return dictionary;
}

// A birthday of 14, 3, 1990 is sent as the year 1990 and the text "14/3". The friend count is the
// list's length plus one, so 12 friends give 13 and an empty loaded list gives 1; -1 means nobody
// is logged in or the list is not loaded.
void AnalyticsSupervisor::addFacebookUserParams(QvDictionary* parameters) {
  const AnalyticsParamsSource::SocialUser user = source().socialUser();
  // Nobody logged in: no birthday at all, 0/0.
  const std::array<int32_t, 3> birthday = user.loggedIn ? user.birthday : std::array<int32_t, 3>{{0, 0, 0}};
  setInt(parameters, "facebook_birthyear", birthday[2]);
  parameters->setObjectForKey(
      QvString::createWithStdString(std::to_string(birthday[0]) + "/" + std::to_string(birthday[1])),
      QvString::createWithStdString("facebook_birthday"));
  setInt(parameters, "facebook_friends", user.loggedIn && user.friendsKnown ? user.friends + 1 : -1);
  parameters->setObjectForKey(QvString::createWithStdString(user.loggedIn ? user.gender : std::string()),
                              QvString::createWithStdString("facebook_gender"));
}

// The trace and the listener come before the started check, so they hear events even when nothing
// can be sent. Both client sets are built in new dictionaries and the caller's entries are only
// read here.
void AnalyticsSupervisor::sendEvent(const AnalyticsEventF2p* event, QvDictionary* parameters) {
  traceEvent(event->name, parameters);
  if (listener) listener(event->name, parameters);
  if (!started_) return;
  QvString* name = QvString::createWithStdString(event->name);
  const std::vector<QvDictionary::Entry*> callerKeys = entriesInSetOrder(parameters);
  if (event->mask & AnalyticsEventF2p::kEventsClient) {
    QvDictionary* full = standardParams();
    addFacebookUserParams(full);
    // The caller's entries go in after the standard and social ones, in the order the caller set
    // them.
    for (QvDictionary::Entry* entry : callerKeys) full->setObjectForKey(entry->value, entry->key);
    logAnalyticsEvent(name, full, AnalyticsEventF2p::kEventsClient);
  }
  if (event->mask & AnalyticsEventF2p::kSessionClient) {
    QvDictionary* brief = shortParams();
    // The caller's keys newest first, as the dictionary holds them.
    for (QvDictionary::Entry* entry = parameters->head(); entry && brief->count() < kSessionParamsLimit;
         entry = entry->next) {
      brief->setObjectForKey(entry->value, entry->key);
    }
    logAnalyticsEvent(name, brief, AnalyticsEventF2p::kSessionClient);
  }
}

// Starting a client may already send events kept from an earlier run, so the super properties must
// be complete before startEvents. started_ is separate from the clients' own flags: without a
// server address it becomes true here while AnalyticsClients still ignores every event.
void AnalyticsSupervisor::startAnalyticsServices() {
  AnalyticsClients& clients = AnalyticsClients::instance();
  clients.startSession(kSessionApiKey);
  Json::Value superProperties;
  superProperties["app"] = kProductName;
  superProperties["version"] = QvNative::getAppShortVersion()->toStdString();
  clients.startEvents(kEventsProjectToken, superProperties);
  started_ = true;
}

// Pass one flag at a time: any value other than kSessionClient, including both bits together, goes
// to the event client alone. The dictionary is converted to JSON here, so later changes to it do
// not reach the queued event.
void AnalyticsSupervisor::logAnalyticsEvent(QvString* name, QvDictionary* parameters, int32_t flags) {
  if (!started_) return;
  const AnalyticsClients::Client client =
      flags == AnalyticsEventF2p::kSessionClient ? AnalyticsClients::Client::Session : AnalyticsClients::Client::Events;
  AnalyticsClients::instance().log(client, name->toStdString(), parameters->toJson());
}
