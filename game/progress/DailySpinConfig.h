#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/social/ServerConfigManager.h"

class QvString;
class XMLNode;

// The paid edition's daily spin: the server says whether a spin period has passed (with the same
// ticket exchange as the free edition's calendar) and which prizes the wheel may show.
class DailySpinConfig : public ServerConfigManagerDelegate {
 public:
  enum Kind : int32_t { kBalloons = 0, kCandyRain = 1, kHints = 2, kSpecialItem = 3 };

  struct Prize {
    int32_t kind = kBalloons;
    int32_t count = 0;
    float probab = 0.0f;
    float weight = 0.0f;
  };

  static DailySpinConfig* instance();
  // Preference: the last "period_size" received (int).
  static QvString* periodKey();
  // The nine special items, in the order the wheel offers them.
  static const std::vector<std::string>& specialItems();
  // Whether any special item is not owned (stored state 0).
  static bool hasUnownedSpecialItem();

  // A due spin accepts the reply's ticket at once, committed; a null root changes nothing.
  void onServerConfigReceived(XMLNode* root) override;
  QvArray<QvString>* getServerConfigParams() override;

  // Appends the named group's prizes; a group without its three lists, or lists of different
  // lengths, fail. Negative probabilities and weights read as 0, counts below 1 are skipped.
  bool parsePrizeGroup(XMLNode* dailySpin, const char* name, int32_t kind);
  // Four draws by probability, the winner among them by weight; the winner first, then the other
  // three in draw order. Empty without prizes.
  std::deque<Prize> pickWheelPrizes() const;

  std::vector<Prize> prizes;
  bool available = false;
  float totalProbab = 0.0f;

 private:
  void readGiftPeriod(XMLNode* giftPeriod);
};
