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
class Player {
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
  static std::unique_ptr<FacebookPlayer> create() { return std::make_unique<FacebookPlayer>(); }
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
  static std::unique_ptr<FacebookLocalPlayer> create() { return std::make_unique<FacebookLocalPlayer>(); }
  FacebookLocalPlayer* initWithInfo(const PlayerInfo& info) override;
  // Month, day and year as the network writes them; all -1 unless the text has exactly three
  // parts.
  const std::array<int32_t, 3>& getBirthday() const { return birthday_; }
  const std::string& getGender() const { return gender_; }

 private:
  std::array<int32_t, 3> birthday_{{-1, -1, -1}};
  std::string gender_;
};
