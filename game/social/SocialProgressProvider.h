#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/social/FacebookNetworkManagerDelegate.h"

namespace Json {
class Value;
}

// A player's progress summary, for the lists that show friends beside the player.
class ProgressData {
 public:
  static constexpr int32_t kPacks = 6, kLevels = 24;
  virtual ~ProgressData() = default;
  virtual int64_t getPlayerId() const = 0;
  virtual int32_t getPack() const = 0;
  virtual int32_t getLevel() const = 0;
  virtual int32_t getMedals() const = 0;
  virtual int32_t getWinCount() const = 0;
  virtual int32_t getHatId() const = 0;
  virtual int32_t getLevelScore(int32_t pack, int32_t level) const = 0;
  virtual int32_t getBlitzProtocol() const = 0;
  virtual bool isHidden() const = 0;
};

// A friend's summary as the game server sent it.
class SocialProgressData : public ProgressData {
 public:
  // Null unless the entry is an object.
  static std::shared_ptr<SocialProgressData> initWithJson(const Json::Value& entry);

  int64_t getPlayerId() const override { return playerId_; }
  int32_t getPack() const override { return pack_; }
  int32_t getLevel() const override { return level_; }
  int32_t getMedals() const override { return medals_; }
  int32_t getWinCount() const override { return winCount_; }
  int32_t getHatId() const override { return hatId_; }
  // 0 outside the 6 x 24 levels.
  int32_t getLevelScore(int32_t pack, int32_t level) const override;
  int32_t getBlitzProtocol() const override { return blitzProtocol_; }
  bool isHidden() const override { return hidden_; }
  // The id of the entry's first "facebook" account; empty when none.
  const std::string& getFacebookId() const { return facebookId_; }

 private:
  int64_t playerId_ = 0;
  std::string facebookId_;
  int32_t pack_ = 0, level_ = 0, medals_ = 0, winCount_ = 0, hatId_ = 0, blitzProtocol_ = 0;
  std::array<std::array<int32_t, kLevels>, kPacks> levelScores_{};
  bool hidden_ = false;
};

// The local player's summary, read from the local stores each time.
class LocalProgressData : public ProgressData {
 public:
  int64_t getPlayerId() const override { return -1; }
  int32_t getPack() const override;
  int32_t getLevel() const override;
  int32_t getMedals() const override;
  int32_t getWinCount() const override;
  int32_t getHatId() const override;
  int32_t getLevelScore(int32_t pack, int32_t level) const override;
  int32_t getBlitzProtocol() const override { return 2; }
  bool isHidden() const override;
};

class SocialProgressProvider;

class SocialProgressProviderDelegate {
 public:
  virtual ~SocialProgressProviderDelegate() = default;
  virtual void onProgressDataReceived(SocialProgressProvider*,
                                      const std::vector<std::shared_ptr<const SocialProgressData>>&) {}
};

// The friends' progress service: reports the player's progress to the game server
// ("/registration" with the progress document), asks "/experience" for the friends' summaries
// (kept as "friendsProgress.json" in the caches folder) and for the player's own Blitz record.
// One report and one friends' request at a time; another asked meanwhile is dropped.
class SocialProgressProvider : public FacebookNetworkManagerDelegate {
 public:
  // The local stores the summaries read, installed by the progress at start-up.
  struct LocalProgress {
    std::function<int32_t()> totalMedals;
    // The sum of the level's three kinds of score.
    std::function<int32_t(int32_t pack, int32_t level)> levelScore;
    std::function<int32_t()> activeHatId;
  };
  static LocalProgress& localProgress();

  static SocialProgressProvider* instance();
  static std::string registrationUrl();
  static std::string experienceUrl();
  // Whether the player bought any of the counted store items; installed by the store.
  static void setHasBoughtCheck(std::function<bool()> check);

  void addDelegate(SocialProgressProviderDelegate* delegate) { delegates_.insert(delegate); }
  void removeDelegate(SocialProgressProviderDelegate* delegate) { delegates_.erase(delegate); }

  // Every level, or one (0-based).
  void reportProgressData() { reportProgressDataInternal(-1, -1); }
  void reportProgressData(int32_t pack, int32_t level) { reportProgressDataInternal(pack, level); }
  void reportProgressDataInternal(int32_t pack, int32_t level);
  void requestProgressOfFriends();
  void updateBlitzTimesWon();
  void onLoggedOut(FacebookNetworkManager*) override;

  // The bodies as sent: the progress document (indented), the friends' question.
  static std::string progressDocument(int32_t pack, int32_t level);
  static std::string friendsQuestion();
  // The summaries of a reply ("accountsExperience", the entries with a "facebook" account);
  // null when it is not a JSON object.
  static std::optional<std::vector<std::shared_ptr<const SocialProgressData>>> parseAccountsExperience(
      const std::string& body);

  // Null before the first readable friends' reply and after a logout.
  const std::vector<std::shared_ptr<const SocialProgressData>>* friendsProgress() const {
    return friendsProgress_ ? &*friendsProgress_ : nullptr;
  }
  static std::string friendsProgressPath();

 private:
  void friendsReplied(int32_t status, const std::string& body);

  std::set<SocialProgressProviderDelegate*> delegates_;
  bool reportInFlight_ = false;
  bool friendsInFlight_ = false;
  std::optional<std::vector<std::shared_ptr<const SocialProgressData>>> friendsProgress_;
};
