#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/social/FacebookNetworkManagerDelegate.h"
#include "qvframework/resources/Loader.h"

class BaseElement;
class Image;
class ProgressData;

// The account types of the friends' progress summaries and the Blitz records.
namespace SocialAccountType {
inline constexpr const char* kFacebook = "facebook";
inline constexpr const char* kGameCenter = "gamecenter";
}  // namespace SocialAccountType

// A text fit to be part of a file name: every character outside A-Z, a-z, 0-9 and '-' becomes
// '_', so an id from the network ("G:123", "../x") can never leave the caches folder.
std::string makeSafeFileName(const std::string& text);

// Every name learned this run, by player id.
namespace PlayerNameCache {
void setName(const std::string& id, const std::string& name);
std::optional<std::string> getName(const std::string& id);
}  // namespace PlayerNameCache

using PlayerInfo = std::map<std::string, std::string>;

// Anybody the game shows with a picture and a name. The picture is kept as a file in the caches
// folder, so later runs show it without a download.
//
// Players are shared: the managers' lists and every element showing one hold it, so a list
// rebuilt (new friends, a logout) never pulls a player from under an element still drawing it.
// Holders given a plain pointer take their share with shared_from_this().
class Player : public std::enable_shared_from_this<Player> {
 public:
  virtual ~Player();

  // A new image of the stored picture when it exists and decodes; else the default image (may
  // be null). The caller adds it to a parent or lets it go.
  virtual BaseElement* getAvatarImage() const;
  // The picture question is settled: stored, or the default image will serve.
  bool isAvatarLoaded() const { return avatarLoaded_; }
  const std::string& getId() const { return id_; }
  // The name when known, else the fallback name (empty for none).
  const std::string& getName() const { return name_; }
  bool isInfoLoaded() const { return infoLoaded_; }
  // The file the picture is kept in.
  virtual std::string avatarPath() const = 0;

 protected:
  // The stored picture exists; decoded too when asked.
  bool avatarStored(bool decodes) const;
  void setDefaultImage(Image* image);

  std::string id_;
  std::string name_;
  std::string fallbackName_;
  Image* defaultImage_ = nullptr;  // retained
  bool avatarLoaded_ = false;
  bool infoLoaded_ = false;
};

// A player on the social network: the name asked of the network when not known, the picture
// downloaded from the network's picture address.
class FacebookPlayer : public Player, public LoaderDelegate, public FacebookNetworkManagerDelegate {
 public:
  static std::shared_ptr<FacebookPlayer> create() { return std::make_shared<FacebookPlayer>(); }
  ~FacebookPlayer() override;

  // "id" and "name" of the info; without a name, the name is looked up.
  virtual FacebookPlayer* initWithInfo(const PlayerInfo& info);
  FacebookPlayer* initWithIdAndName(const std::string& id, const std::string& name);
  FacebookPlayer* initWithIdFallback(const std::string& id, const std::string& fallbackName, Image* defaultImage);

  // "friendimage_" and the id made safe.
  std::string avatarPath() const override;

  // Null until a summary arrives.
  const ProgressData* getProgressData() const { return progressData_.get(); }
  void setProgressData(std::shared_ptr<const ProgressData> data) { progressData_ = std::move(data); }

  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* data, QvString* url, bool success) override;
  void onUserInfoReceived(FacebookNetworkManager* manager, const PlayerInfo* info) override;

 private:
  // The picture: counted as loaded when stored (and decoding, when asked), else downloaded.
  void settleAvatar(bool mustDecode);
  void requestInfo();
  void stopListening();

  std::shared_ptr<const ProgressData> progressData_;
  Loader* loader_ = nullptr;  // retained while the picture downloads
  bool listening_ = false;
};

// The logged-in player: the profile's birthday and gender besides.
class FacebookLocalPlayer : public FacebookPlayer {
 public:
  static std::shared_ptr<FacebookLocalPlayer> create() { return std::make_shared<FacebookLocalPlayer>(); }
  FacebookLocalPlayer* initWithInfo(const PlayerInfo& info) override;
  // Month, day and year as the network writes them; all -1 unless the text has exactly three
  // parts.
  const std::array<int32_t, 3>& getBirthday() const { return birthday_; }
  const std::string& getGender() const { return gender_; }

 private:
  std::array<int32_t, 3> birthday_{{-1, -1, -1}};
  std::string gender_;
};

// A player of the platform achievement service: the alias given or learned this run, the photo
// from the service's "/scorer/players" ("gcimage_" and the id made safe).
class GameCenterPlayer : public Player {
 public:
  // Made shared: a load keeps the player alive until the service answers.
  static std::shared_ptr<GameCenterPlayer> create() { return std::make_shared<GameCenterPlayer>(); }

  // The alias known; the photo stored and decoding, else loaded.
  GameCenterPlayer* initWithIdAlias(const std::string& id, const std::string& alias);
  // The alias from the name cache when it knows the id; loaded unless the photo decodes and the
  // alias is known.
  GameCenterPlayer* initWithIdFallback(const std::string& id, const std::string& fallbackName, Image* defaultImage);
  // Asks the service for the photo unless both the photo and the alias are settled. A photo is
  // kept only when it decodes; a failure leaves the default image (when there is one) in its
  // place and never a known alias.
  void loadPlayer();

  std::string avatarPath() const override;

 private:
  void photoAnswered(int32_t status, const std::string& body);

  bool loading_ = false;
};
