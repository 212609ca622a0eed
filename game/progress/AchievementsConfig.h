#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/social/ServerConfigManager.h"
#include "qvframework/resources/XmlDomLoader.h"

class XMLNode;

// The configured achievements: the level whose unlocking makes each available and the reward
// collected on the achievements screen once it is complete. Read from the server configuration's
// "achievements_config" section when it has one, else from the bundle's signed
// "achievements_config.xml"; the form is in assets/README.md.
class Krel2AchievementsConfig : public ServerConfigManagerDelegate,
                                public HashedXMLDomLoader::PasswordGenerator,
                                public XMLDomLoaderDelegate {
 public:
  static constexpr const char* kFileName = "achievements_config.xml";
  static constexpr const char* kServerSection = "achievements_config";
  enum RewardKind : int32_t { kNone = 0, kCoins = 1, kBalloons = 2, kTeleports = 3, kBombs = 4, kHints = 5, kProduct = 6 };

  struct Entry {
    std::string id;
    int32_t pack = 0, level = 0;  // 0-based; both 0: available at once
    int32_t rewardKind = kNone;
    std::string rewardProduct;  // the short product key of a kind-6 reward
    int32_t rewardAmount = 0;   // of a kind 1-5 reward
  };

  static Krel2AchievementsConfig& instance();

  void onServerConfigReceived(XMLNode* root) override;
  QvString* getPassword() override;
  void xmlLoaderFinished(XMLNode* root, QvString* url, bool success) override;

  const Entry* findEntry(const std::string& id) const;
  // Every entry whose (pack, level) is not after the given pair.
  void forEachEntryUpTo(int32_t pack, int32_t level, const std::function<void(const Entry&)>& visit) const;
  const std::vector<Entry>& entries() const { return entries_; }

  // The "achievement" children of an element, sorted by pack, then level; one that does not read
  // as an entry is left out (said), the others are kept.
  static std::vector<Entry> readEntries(XMLNode* section);
  // Replaces the entries (sorted here) and tells the listener.
  void setEntries(std::vector<Entry> entries);
  // Told when the entries change (the local achievements rebuild what is available).
  std::function<void()> entriesChanged;

 private:
  Krel2AchievementsConfig();
  ~Krel2AchievementsConfig() override;

  std::vector<Entry> entries_;
  HashedXMLDomLoader* loader_ = nullptr;  // retained while a load runs
};
