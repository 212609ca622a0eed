/*
 * Settles two questions for a player, picture and name, and raises a flag for each that elements
 * can poll. A picture is sought in the caches folder first and downloaded when that fails; the
 * bytes that arrive go into the same file, and getAvatarImage reads them back from there. Names
 * come from the init arguments, the cache of this run, a network answer or the fallback. The
 * Facebook side gives its loader and manager plain pointers to itself and must withdraw both,
 * whereas the Game Center side holds a share of itself while a request runs.
 */
#include "game/social/Players.h"

#include <sstream>

#include "game/social/BlitzServer.h"
#include "game/social/FacebookManager.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/GameCenter.h"
#include "game/social/HttpCall.h"
#include "game/social/SocialProgressProvider.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/gfx/TextureFileFormats.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr int32_t kPictureSide = 64;
constexpr float kPictureTimeout = 60.0f;

bool readFile(const std::string& path, std::string& bytes) {
  std::optional<std::string> contents = Platform::readFile(path);
  // An empty file counts as missing, so it leads to a new download instead of a failed decode.
  if (!contents || contents->empty()) return false;
  bytes = std::move(*contents);
  return true;
}

// A texture of the bytes, kept with its path for reloading; null when they do not decode.
Texture2D* decodedPicture(const std::string& path, const std::string& bytes) {
  auto* texture = new FileTexture2D();
  texture->initWithData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                        QvString::createWithStdString(path), false, kPixelRGBA8888);
  // Autoreleased before the size check, so a texture that did not decode is let go as well.
  texture->autorelease();
  return texture->width > 0 && texture->height > 0 ? texture : nullptr;
}

std::map<std::string, std::string>& names() {
  static std::map<std::string, std::string> cache;
  return cache;
}

}  // namespace

std::string makeSafeFileName(const std::string& text) {
  std::string safe = text;
  for (char& c : safe) {
    // Explicit ranges do not depend on the locale. The test works on bytes, so a two-byte UTF-8
    // letter becomes two '_'.
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!kept) c = '_';
  }
  return safe;
}

void PlayerNameCache::setName(const std::string& id, const std::string& name) { names()[id] = name; }

std::optional<std::string> PlayerNameCache::getName(const std::string& id) {
  auto found = names().find(id);
  if (found == names().end()) return std::nullopt;
  return found->second;
}

Player::~Player() { setDefaultImage(nullptr); }

void Player::setDefaultImage(Image* image) {
  // Retaining before releasing keeps the image alive when the same one is set again.
  if (image) image->retain();
  if (defaultImage_) defaultImage_->release();
  defaultImage_ = image;
}

bool Player::avatarStored(bool decodes) const {
  std::string bytes;
  if (!readFile(avatarPath(), bytes)) return false;
  // Without decodes any non-empty file passes; with it the texture is made only to see whether it
  // can be.
  return !decodes || decodedPicture(avatarPath(), bytes);
}

BaseElement* Player::getAvatarImage() const {
  std::string bytes;
  // The file is read and decoded anew on each call, while the default image is the one retained
  // instance and not a copy.
  Texture2D* texture = readFile(avatarPath(), bytes) ? decodedPicture(avatarPath(), bytes) : nullptr;
  if (!texture) return defaultImage_;
  return Image::createWithTexture(texture);
}

// The manager and the loader both point at this player, so both links must be cut before it goes.
FacebookPlayer::~FacebookPlayer() {
  stopListening();
  if (loader_) {
    loader_->delegate = nullptr;
    loader_->release();
  }
}

std::string FacebookPlayer::avatarPath() const {
  return Platform::cachesDirectory() + "/friendimage_" + makeSafeFileName(id_);
}

FacebookPlayer* FacebookPlayer::initWithInfo(const PlayerInfo& info) {
  auto id = info.find("id");
  auto name = info.find("name");
  id_ = id == info.end() ? "" : id->second;
  if (name != info.end()) {
    name_ = name->second;
    infoLoaded_ = true;
  }
  // A "name" entry with empty text also gets here: the info already counts as loaded, yet the name
  // is still looked up.
  if (name_.empty()) requestInfo();
  settleAvatar(true);
  return this;
}

FacebookPlayer* FacebookPlayer::initWithIdAndName(const std::string& id, const std::string& name) {
  id_ = id;
  name_ = name;
  infoLoaded_ = true;
  settleAvatar(true);
  return this;
}

FacebookPlayer* FacebookPlayer::initWithIdFallback(const std::string& id, const std::string& fallbackName,
                                                   Image* defaultImage) {
  id_ = id;
  fallbackName_ = fallbackName;
  setDefaultImage(defaultImage);
  // The fallback name must be in place by now: without a cached name or a login, requestInfo uses
  // it at once.
  requestInfo();
  // A non-empty stored file is enough here; should it not decode, getAvatarImage returns the
  // default image.
  settleAvatar(false);
  return this;
}

void FacebookPlayer::settleAvatar(bool mustDecode) {
  if (avatarStored(mustDecode)) {
    avatarLoaded_ = true;
    return;
  }
  if (loader_) return;
  loader_ = Loader::create();
  // Kept beyond this call; loaderFinished or the destructor gives the share back.
  loader_->retain();
  loader_->delegate = this;
  loader_->asynchronous = true;
  loader_->timeout = kPictureTimeout;
  const std::string url = FacebookManager::pictureUrl(id_, kPictureSide, kPictureSide);
  loader_->loadUrl(url.empty() ? nullptr : QvString::createWithStdString(url));
}

void FacebookPlayer::loaderFinished(QvData* data, QvString*, bool success) {
  // The bytes are stored without a decoding test. If they turn out bad, an init that demands
  // decoding downloads them again.
  if (success && data && data->length() > 0) {
    std::string error;
    if (Platform::writeFileAtomically(avatarPath(), data->bytes(), static_cast<std::size_t>(data->length()), 0644,
                                      &error)) {
      avatarLoaded_ = true;
    } else {
      Platform::logLine("friend picture not kept: " + error);
      avatarLoaded_ = defaultImage_ != nullptr;
    }
  } else {
    // With no default image the question stays open and the avatar element keeps its wheel.
    avatarLoaded_ = defaultImage_ != nullptr;
  }
  loader_->delegate = nullptr;
  loader_->release();
  // Null again, so the destructor has no loader left to cut and settleAvatar may start another.
  loader_ = nullptr;
}

void FacebookPlayer::requestInfo() {
  if (std::optional<std::string> cached = PlayerNameCache::getName(id_)) {
    name_ = *cached;
    infoLoaded_ = true;
    return;
  }
  FacebookNetworkManager* manager = FacebookNetworkManager::instance();
  if (manager->isLoggedIn()) {
    // Flag and registration come before the request, so an answer that arrives at once finds a
    // listener and stopListening has something to undo.
    listening_ = true;
    manager->addDelegate(this);
    manager->requestGraphPath(id_);
    return;
  }
  name_ = fallbackName_;
  fallbackName_.clear();
  infoLoaded_ = true;
}

void FacebookPlayer::stopListening() {
  // Both the answer and the destructor call this; the flag makes the second call do nothing.
  if (!listening_) return;
  listening_ = false;
  FacebookNetworkManager::instance()->removeDelegate(this);
}

void FacebookPlayer::onUserInfoReceived(FacebookNetworkManager*, const PlayerInfo* info) {
  infoLoaded_ = true;
  if (!info) {
    name_ = fallbackName_;
    return;
  }
  auto id = info->find("id");
  // An answer about another id only fills an empty name with the fallback, and the player goes on
  // listening for its own.
  if (id == info->end() || id->second != id_) {
    if (name_.empty()) name_ = fallbackName_;
    return;
  }
  auto name = info->find("name");
  if (name != info->end()) {
    name_ = name->second;
    // Lets another player object with the same id take the name without asking the network.
    PlayerNameCache::setName(id_, name_);
  } else {
    name_ = fallbackName_;
  }
  stopListening();
}

FacebookLocalPlayer* FacebookLocalPlayer::initWithInfo(const PlayerInfo& info) {
  FacebookPlayer::initWithInfo(info);
  auto gender = info.find("gender");
  gender_ = gender == info.end() ? "" : gender->second;
  auto birthday = info.find("birthday");
  if (birthday == info.end()) return this;
  std::array<int32_t, 3> parts{};
  std::istringstream text(birthday->second);
  std::string part;
  std::size_t count = 0;
  // "3/14/1990" gives 3, 14 and 1990. "3/14" ends at two parts, and a fourth part is counted but
  // not stored, so both fail the check below and birthday_ keeps its -1 values. A part that is no
  // number reads as 0.
  while (std::getline(text, part, '/')) {
    if (count < parts.size()) parts[count] = static_cast<int32_t>(std::strtol(part.c_str(), nullptr, 10));
    ++count;
  }
  if (count == parts.size()) birthday_ = parts;
  return this;
}

GameCenterPlayer* GameCenterPlayer::initWithIdAlias(const std::string& id, const std::string& alias) {
  id_ = id;
  name_ = alias;
  infoLoaded_ = true;
  // Both flags must be set before loadPlayer, which reads them to decide whether to ask.
  avatarLoaded_ = avatarStored(true);
  if (!avatarLoaded_) loadPlayer();
  return this;
}

GameCenterPlayer* GameCenterPlayer::initWithIdFallback(const std::string& id, const std::string& fallbackName,
                                                       Image* defaultImage) {
  id_ = id;
  fallbackName_ = fallbackName;
  setDefaultImage(defaultImage);
  avatarLoaded_ = avatarStored(true);
  if (std::optional<std::string> cached = PlayerNameCache::getName(id_)) {
    name_ = *cached;
    infoLoaded_ = true;
  }
  if (!infoLoaded_ || !avatarLoaded_) loadPlayer();
  return this;
}

std::string GameCenterPlayer::avatarPath() const {
  return Platform::cachesDirectory() + "/gcimage_" + makeSafeFileName(id_);
}

// The player must already be owned by a shared_ptr, as create() makes it; otherwise
// shared_from_this throws.
void GameCenterPlayer::loadPlayer() {
  if ((avatarLoaded_ && infoLoaded_) || loading_) return;
  loading_ = true;
  // The request holds the player until its answer, so the answer lands on a live one whoever
  // lets go of it meanwhile; the hold ends with the answer, not with the request object.
  auto hold = std::make_shared<std::shared_ptr<Player>>(shared_from_this());
  HttpCall::send(GameCenter::playerPhotoUrl(id_, kPictureSide), std::nullopt, BlitzServer::timeoutSeconds(),
                 [hold](int32_t status, const std::string& body) {
                   // Moving the share out empties the holder, so the player lives until
                   // photoAnswered returns and may go right after it.
                   const std::shared_ptr<Player> self = std::move(*hold);
                   static_cast<GameCenterPlayer*>(self.get())->photoAnswered(status, body);
                 });
}

void GameCenterPlayer::photoAnswered(int32_t status, const std::string& body) {
  loading_ = false;
  // The local service serves photos, not aliases: the alias is the one learned this run, else
  // the fallback. A failure never replaces a known alias.
  if (status != 200) {
    // infoLoaded_ is left as it was; while it is false, a later loadPlayer sends a new request.
    if (name_.empty()) name_ = fallbackName_;
    avatarLoaded_ = avatarLoaded_ || defaultImage_ != nullptr;
    return;
  }
  if (!infoLoaded_) {
    // Looked up again because the name may have been learned while the request ran.
    name_ = PlayerNameCache::getName(id_).value_or(fallbackName_);
    infoLoaded_ = true;
  }
  // The request may have been sent for the alias alone; a stored photo is then not overwritten.
  if (avatarLoaded_) return;
  std::string error;
  if (body.empty() || !decodedPicture(avatarPath(), body)) {
    Platform::logLine("player photo of " + id_ + " does not decode; the default image stays");
  } else if (Platform::writeFileAtomically(avatarPath(), body.data(), body.size(), 0644, &error)) {
    avatarLoaded_ = true;
    return;
  } else {
    Platform::logLine("player photo not kept: " + error);
  }
  avatarLoaded_ = defaultImage_ != nullptr;
}
