#include "game/progress/DailySpinConfig.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "game/progress/DailySpinFtpConfig.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

std::vector<std::string> splitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The server's numbers: a probability or weight that is negative, not a number or beyond a
// million reads as 0 or is held there (a number beyond float range reads as 0), so that the draws below keep within their 32-bit range.
float serverShare(const std::string& text) {
  const float value = std::strtof(text.c_str(), nullptr);
  if (!std::isfinite(value) || value < 0.0f) return 0.0f;
  return std::fmin(value, 1.0e6f);
}

int32_t serverCount(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return value < 0 ? 0 : static_cast<int32_t>(value);
}

// A draw in [0, scale * 1000] thousandths, as the wheel has always drawn.
float drawThousandths(double scale) {
  const double top = std::fmin(std::floor(scale * 1000.0), std::numeric_limits<uint32_t>::max() - 1.0);
  const auto bound = static_cast<uint32_t>(std::fmax(top, 0.0)) + 1u;
  return static_cast<float>(QvF::Random::uniform(bound)) / 1000.0f;
}

}  // namespace

DailySpinConfig* DailySpinConfig::instance() {
  static DailySpinConfig config;
  return &config;
}

QvString* DailySpinConfig::periodKey() { return U"DAILY_SPIN_PERIOD"_qs; }

const std::vector<std::string>& DailySpinConfig::specialItems() {
  static const std::vector<std::string> items = {"hat2",       "hat3",       "hat4",         "candyskin2",  "candyskin3",
                                                 "candyskin4", "fingertrace2", "fingertrace3", "fingertrace4"};
  return items;
}

bool DailySpinConfig::hasUnownedSpecialItem() {
  for (const std::string& item : specialItems()) {
    if (PurchaseHelper::getAmount(makeProductId(QvString::createWithStdString(item))) == 0) return true;
  }
  return false;
}

void DailySpinConfig::onServerConfigReceived(XMLNode* root) {
  if (!root) return;
  available = false;
  prizes.clear();
  totalProbab = 0.0f;
  DailySpinFtpConfig::storeMinSupportedVersion(root);
  if (XMLNode* giftPeriod = root->findChild(U"gift_period"_qs, false)) readGiftPeriod(giftPeriod);
  if (XMLNode* dailySpin = root->findChild(U"daily_spin"_qs, true)) {
    const bool groupsRead = parsePrizeGroup(dailySpin, "candy_rain", kCandyRain) &&
                            parsePrizeGroup(dailySpin, "balloons", kBalloons) &&
                            parsePrizeGroup(dailySpin, "hints", kHints);
    if (groupsRead && hasUnownedSpecialItem()) parsePrizeGroup(dailySpin, "special_item", kSpecialItem);
  }
  // A wheel without prizes could never be won or closed: no spin then, whatever the period says.
  available = available && !prizes.empty();
  if (available) DailySpinFtpConfig::offerDueGift();
}

void DailySpinConfig::readGiftPeriod(XMLNode* giftPeriod) {
  QvString* passedText = giftPeriod->getAttribute(U"passed"_qs);
  const bool passed = passedText && passedText->toStdString() == "true";
  Preferences* store = prefs();
  if (!store || !(passed || !store->getString(DailySpinFtpConfig::ticketKey()))) return;
  // Accepted as the reply arrives: the spin it opens is granted and committed at its reveal.
  if (QvString* ticket = giftPeriod->getAttribute(U"time_ticket"_qs)) {
    store->setString(ticket, DailySpinFtpConfig::ticketKey(), false);
  }
  store->setInt(giftPeriod->intAttribute(U"period_size"_qs), periodKey(), true);
  available = passed;
}

QvArray<QvString>* DailySpinConfig::getServerConfigParams() { return DailySpinFtpConfig::ticketParams(); }

bool DailySpinConfig::parsePrizeGroup(XMLNode* dailySpin, const char* name, int32_t kind) {
  XMLNode* group = dailySpin->findChild(QvString::createWithUtf8(name, -1), false);
  if (!group) return true;
  std::vector<std::string> lists[3];
  const char* const listNames[3] = {"var_elem_count", "var_probab", "var_weight"};
  for (int i = 0; i < 3; ++i) {
    XMLNode* list = group->findChild(QvString::createWithUtf8(listNames[i], -1), false);
    QvString* values = list ? list->getAttribute(U"val"_qs) : nullptr;
    if (!values) return false;
    lists[i] = splitAtCommas(values->toStdString());
  }
  if (lists[0].size() != lists[1].size() || lists[1].size() != lists[2].size()) return false;
  for (size_t i = 0; i < lists[0].size(); ++i) {
    const Prize prize{kind, serverCount(lists[0][i]), serverShare(lists[1][i]), serverShare(lists[2][i])};
    // A count below 1 would grant nothing or take power-ups away.
    if (prize.count < 1) continue;
    prizes.push_back(prize);
    totalProbab += prize.probab;
  }
  return true;
}

std::deque<DailySpinConfig::Prize> DailySpinConfig::pickWheelPrizes() const {
  std::deque<Prize> drawn;
  if (prizes.empty()) return drawn;
  for (int draw = 0; draw < 4; ++draw) {
    float x = drawThousandths(totalProbab);
    // Rounding can leave x above 0 past the last prize: the last one is drawn then.
    const Prize* pick = &prizes.back();
    for (const Prize& prize : prizes) {
      x -= prize.probab;
      if (x <= 0.0f) {
        pick = &prize;
        break;
      }
    }
    drawn.push_back(*pick);
  }
  // The weights add up as whole numbers: each partial sum is truncated.
  double weights = 0.0;
  for (const Prize& prize : drawn) weights = std::trunc(weights + prize.weight);
  float y = drawThousandths(weights);
  size_t winner = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    y -= drawn[i].weight;
    if (y <= 0.0f) {
      winner = i;
      break;
    }
  }
  const Prize won = drawn[winner];
  drawn.erase(drawn.begin() + static_cast<std::ptrdiff_t>(winner));
  drawn.push_front(won);
  return drawn;
}
