/*
 * Holds the gift calendar's state and reward tables, and draws the reward of a day. A server reply
 * is parsed into the tables, the gift state and the newest ticket, and then the installed handler
 * gets its chance to offer the gift. Accepting the ticket stores it in the preferences; from there
 * it goes out with later requests and is compared with the ticket of the next reply. The big prize
 * table and the handler are plain functions installed from outside, which keeps this code
 * independent of their owners.
 */
#include "game/progress/DailySpinFtpConfig.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/core/XmlDom.h"

namespace {

// Used whenever the server's calendar is missing or incomplete.
constexpr const char kBuiltInDays[] =
    "<response><parameters type=\"default\"><daily_spin_ftp>"
    "<day num=\"0\"><gold min=\"50\" max=\"50\" probab=\"100\"/></day>"
    "<day num=\"1\"><bomb min=\"2\" max=\"2\" probab=\"100\"/></day>"
    "<day num=\"2\"><gold min=\"100\" max=\"100\" probab=\"100\"/></day>"
    "<day num=\"3\"><balloons min=\"3\" max=\"3\" probab=\"100\"/></day>"
    "</daily_spin_ftp></parameters></response>";

// Never destroyed: the server configuration manager keeps its address.
DailySpinFtpConfig& theConfig() {
  static auto* config = new DailySpinFtpConfig();
  return *config;
}
bool configRead = false;
// A local static is built on first call, so the table can be installed at any point of start-up.
std::function<std::vector<Rewards::Item>()>& bigPrizeTable() {
  static std::function<std::vector<Rewards::Item>()> table;
  return table;
}
std::function<void()>& giftDueHandler() {
  static std::function<void()> handler;
  return handler;
}

Preferences* prefs() { return Preferences::sharedInstance; }

}  // namespace

DailySpinFtpConfig* DailySpinFtpConfig::instance() {
  if (!configRead) {
    // Set before the reading, because the handler run at its end may call instance() again and
    // must then get the object instead of starting a second read.
    configRead = true;
    theConfig().onServerConfigReceived(ServerConfigManager::instance()->getConfig());
  }
  return &theConfig();
}

QvString* DailySpinFtpConfig::ticketKey() { return U"DAILY_SPIN_TICKET"_qs; }

QvString* DailySpinFtpConfig::dayKey() { return U"DAILY_SPIN_DAY"_qs; }

void DailySpinFtpConfig::resetInstance() {
  // Assigns in place, so the address held by the server configuration manager stays valid; the
  // installed table and handler remain.
  theConfig() = DailySpinFtpConfig();
  configRead = false;
}

void DailySpinFtpConfig::setBigPrizeTable(std::function<std::vector<Rewards::Item>()> table) {
  bigPrizeTable() = std::move(table);
}

void DailySpinFtpConfig::setGiftDueHandler(std::function<void()> handler) { giftDueHandler() = std::move(handler); }

void DailySpinFtpConfig::onServerConfigReceived(XMLNode* root) {
  // A reply that arrives while locked is dropped, not kept for later, so tables and ticket cannot
  // change under an open calendar.
  if (locked) return;
  // A failed parse may leave some days filled in. The built-in pass clears them and, having no
  // gift period of its own, keeps the gift state already read from the reply.
  if (!parse(root)) {
    XMLDocument* builtIn = XMLDocument::create();
    builtIn->parseBytes(kBuiltInDays, std::strlen(kBuiltInDays));
    parse(builtIn->root);
  }
  offerDueGift();
}

// Runs after each reply that is not ignored, whether or not a gift is due, so the handler has to
// look at giftAvailable itself.
void DailySpinFtpConfig::offerDueGift() {
  if (giftDueHandler()) giftDueHandler()();
}

bool DailySpinFtpConfig::parse(XMLNode* root) {
  if (!root) return false;
  XMLNode* calendar = root->findChild(U"daily_spin_ftp"_qs, true);
  if (!calendar) return false;
  storeMinSupportedVersion(root);
  dayItems.clear();
  // The days still to be seen. Day 4 is not among them, since its reward does not come from these
  // tables.
  std::vector<int32_t> required = {0, 1, 2, 3};
  if (XMLNode* giftPeriod = root->findChild(U"gift_period"_qs, false)) readGiftPeriod(giftPeriod);
  for (XMLNode* day : *calendar->getChildren()) {
    if (!day->name || day->name->toStdString() != "day") continue;
    if (!day->hasAttribute(U"num"_qs)) return false;
    const int32_t num = day->intAttribute(U"num"_qs);
    // Items add up when a day number occurs twice, and a day without items still counts as
    // present.
    for (XMLNode* item : *day->getChildren()) dayItems.emplace(num, parseDayItem(item));
    required.erase(std::remove(required.begin(), required.end(), num), required.end());
  }
  return required.empty();
}

void DailySpinFtpConfig::readGiftPeriod(XMLNode* giftPeriod) {
  periodsPassed = giftPeriod->intAttribute(U"periods_passed"_qs);
  QvString* accepted = prefs() ? prefs()->getString(ticketKey()) : nullptr;
  QvString* ticket = giftPeriod->getAttribute(U"time_ticket"_qs);
  timeTicket = ticket ? std::optional<std::string>(ticket->toStdString()) : std::nullopt;
  // Before the first collection there is no ticket to compare, so the gift is due whatever the
  // number of periods.
  if (!accepted) {
    giftAvailable = true;
  } else {
    // With "a" accepted, one period passed and ticket "b" make a gift due; ticket "a" again, or
    // "b" with no period passed, does not.
    giftAvailable = periodsPassed >= 1 && timeTicket && *timeTicket != accepted->toStdString();
  }
}

DailySpinFtpConfig::DayItem DailySpinFtpConfig::parseDayItem(XMLNode* node) {
  DayItem item;
  item.type = Rewards::typeFromName(node->name ? node->name->toStdString() : std::string());
  item.min = node->intAttribute(U"min"_qs);
  // Without "max" the amount is fixed at "min".
  item.max = node->hasAttribute(U"max"_qs) ? node->intAttribute(U"max"_qs) : item.min;
  item.probab = node->intAttribute(U"probab"_qs);
  return item;
}

Rewards::Result DailySpinFtpConfig::pickDayReward(int32_t day) const {
  if (day == kBigPrizeDay) {
    return Rewards::pickRandom(bigPrizeTable() ? bigPrizeTable()() : std::vector<Rewards::Item>());
  }
  // The tables come from the server: a negative weight counts as 0 and a range upside down is its
  // lower end, so that no draw wraps around to billions of coins.
  const auto [first, last] = dayItems.equal_range(day);
  // Summed in 64 bits so that large weights cannot overflow before the check against the 32-bit
  // range of the draw.
  int64_t total = 0;
  for (auto it = first; it != last; ++it) total += std::max(it->second.probab, 0);
  if (total <= 0 || total > UINT32_MAX) return {};
  const int64_t drawn = QvF::Random::uniform(static_cast<uint32_t>(total));
  int64_t running = 0;
  for (auto it = first; it != last; ++it) {
    const DayItem& item = it->second;
    running += std::max(item.probab, 0);
    // With weights 30 and 70, draws 0 to 29 take the first item and 30 to 99 the second; an item
    // of weight 0 is never taken.
    if (running <= drawn) continue;
    // Both ends are included: min 2 and max 5 give a span of 3, a draw of 0 to 3 and an amount of
    // 2 to 5.
    const int64_t span = std::max<int64_t>(static_cast<int64_t>(item.max) - item.min, 0);
    const auto amount = static_cast<int32_t>(item.min + QvF::Random::uniform(static_cast<uint32_t>(span + 1)));
    return {item.type, amount, std::string()};
  }
  return {};
}

void DailySpinFtpConfig::acceptTicket() const {
  if (timeTicket && prefs()) prefs()->setString(QvString::createWithStdString(*timeTicket), ticketKey(), false);
}

void DailySpinFtpConfig::storeMinSupportedVersion(XMLNode* root) {
  if (XMLNode* version = root->findChild(U"min_supported_version"_qs, false); version && version->text) {
    if (prefs()) prefs()->setString(version->text, PREFS_MIN_GAME_VERSION, true);
  }
}

QvArray<QvString>* DailySpinFtpConfig::getServerConfigParams() { return ticketParams(); }

QvArray<QvString>* DailySpinFtpConfig::ticketParams() {
  QvString* accepted = prefs() ? prefs()->getString(ticketKey()) : nullptr;
  if (!accepted) return nullptr;
  auto* params = QvArray<QvString>::create();
  params->addObject(QvString::createWithStdString("gift_time_ticket=" + queryValueEncode(accepted->toStdString())));
  return params;
}
