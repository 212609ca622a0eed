/*
 * Fetches the video library in a chain of requests, keeps the result and runs playback. The
 * country comes first, then the playlists, then a search for sponsor clips if the playlists name
 * sponsors; each reply starts the next step, and hold finally stores the playlists and hands them
 * to the delegate. Playback goes through present to the presenter, whose reports come back here to
 * update the watched marks and pre-roll counters before most are passed on to the delegate. The
 * service address, timeout and watched listener belong to the process, not to the player's state,
 * so reset leaves them alone.
 */
#include "game/ads/VideoPlayer.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <utility>

#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/visual/Image.h"

namespace {

// A static inside a function is built at its first use, so a setter may run before this file's
// other statics are ready.
std::function<void()>& watchedListener() {
  static std::function<void()> listener;
  return listener;
}

// The platform videos of the level packs' episodes, by episode index.
constexpr int64_t kEpisodeVideos[] = {3035697670001, 3035697665001, 3035697657001, 3159591497001,
                                      3178910981001, 3562700365001, 3919116189001};

std::string& serviceUrl() {
  static std::string url;
  return url;
}

float& timeoutSeconds() {
  static float seconds = Loader::kDefaultTimeout;
  return seconds;
}

// The service while the network can be reached; none (nothing is sent) while it cannot.
std::string reachableService() { return QvNative::isInternetReachable() ? serviceUrl() : std::string(); }

// The length is passed along because the bytes need not end in a zero; null data gives an empty
// text.
std::string bodyOf(QvData* data) {
  return data ? std::string(reinterpret_cast<const char*>(data->bytes()), static_cast<std::size_t>(data->length()))
              : std::string();
}

// "PREFS_PLAYER_WATCHED_" + "_" + id: stored keys hold two underscores before the id.
QvString* watchedKey(int64_t videoId) {
  // The id is written unsigned, as VideoLibrary holds it. Changing this form would lose the marks
  // already stored under the old keys.
  return QvString::createWithStdString(PREFS_PLAYER_WATCHED->toStdString() + "_" +
                                       std::to_string(static_cast<uint64_t>(videoId)));
}

Preferences* prefs() { return Preferences::sharedInstance; }

// The popups' close button (resource 215, quad 6): the player's button takes its size.
constexpr int32_t kCloseButtonImage = (215 << 16) | 6;

}  // namespace

const char* const VideoPlayer::kReadToken = "k2VdLbRdTkn7Qx4Zp9Wm3Hs6Jc8Nf2Gt5Yr1Uv0Ea4Lo7Ib3Sd6Pq8..";

VideoPlayer* VideoPlayer::instance() {
  static VideoPlayer player;
  return &player;
}

void VideoPlayer::setServiceUrl(const std::string& url) { serviceUrl() = url; }

void VideoPlayer::setTimeoutSeconds(float seconds) { timeoutSeconds() = seconds; }

// "/a.jpg" gets the service's address in front; a full address, or an empty text, comes back
// unchanged.
std::string VideoPlayer::serverAddress(const std::string& url) {
  if (url.rfind('/', 0) != 0) return url;
  return serviceUrl().empty() ? std::string() : serviceUrl() + url;
}

// The view closes while delegate_ is still set, so a report made during that call can still reach
// it. Watched marks in the preferences are not touched.
void VideoPlayer::reset() {
  presenter_.closeView();
  forgetRequestsOut();
  delegate_ = nullptr;
  countryKnown_ = false;
  country_.clear();
  playlists_.clear();
  sponsorClips_.clear();
  preroll_ = VideoLibrary::PrerollState{};
}

// Afterwards isAsking answers false and requestAllPlaylists can start the chain again.
void VideoPlayer::forgetRequestsOut() {
  qvClear(request_);
  // A search still in flight answers nobody: its playlists belong to the state forgotten here.
  if (search_) search_->completion = nullptr;
  qvClear(search_);
  geoInFlight_ = false;
}

void VideoPlayer::requestAllPlaylists() {
  // A call made while the country is being asked for can be dropped, because that reply goes on to
  // requestPlaylists anyway.
  if (geoInFlight_) return;
  // Without a network this still goes on, since requestPlaylists can hand over playlists already
  // held; it sends nothing itself.
  if (countryKnown_ || reachableService().empty()) {
    requestPlaylists();
    return;
  }
  geoInFlight_ = true;
  LoaderEx::startGet(QvString::createWithStdString(serviceUrl() + "/feeder/geo"), timeoutSeconds(), [this](QvData* data, QvString*, bool ok) {
    const std::string body = bodyOf(data);
    // Only a body of exactly two letters counts: "de" becomes "DE", while "de" with a line break
    // after it has three bytes and is refused. The casts matter because isalpha is undefined for
    // negative char values.
    countryKnown_ = ok && body.size() == 2 && std::isalpha(static_cast<unsigned char>(body[0])) &&
                    std::isalpha(static_cast<unsigned char>(body[1]));
    // After a failed answer the country stays empty and the playlists are requested all the same,
    // only without sponsor clips. countryKnown_ stays false, so a later call asks for the country
    // again.
    country_.clear();
    if (countryKnown_) {
      for (char c : body) country_.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    // Lowered before going on: requestPlaylists may call the delegate, and a requestAllPlaylists
    // made from there would otherwise be dropped.
    geoInFlight_ = false;
    requestPlaylists();
  });
}

void VideoPlayer::requestPlaylists() {
  // Held playlists are not fetched again for a delegate. Without a delegate the request goes out,
  // and its reply replaces them.
  if (!playlists_.empty() && delegate_) {
    for (const VideoLibrary::Playlist& playlist : playlists_) delegate_->onPlaylistsUpdated(&playlist);
    return;
  }
  // One chain at a time: a sponsor search still out also blocks a new playlist request, since its
  // playlists are yet to be held.
  if (request_ || search_ || reachableService().empty()) return;
  request_ = Loader::create();
  // This reference is given back by qvClear, in loaderFinished or forgetRequestsOut.
  request_->retain();
  request_->delegate = this;
  request_->asynchronous = true;
  request_->timeout = timeoutSeconds();
  request_->loadUrl(QvString::createWithStdString(serviceUrl() + "/services/library?" +
                                                  VideoLibrary::playlistQuery(kReadToken)));
}

void VideoPlayer::loaderFinished(QvData* data, QvString*, bool success) {
  // Cleared before the early return below, or a failed reply would leave request_ set and block
  // later requests.
  qvClear(request_);
  VideoLibrary::LibraryReply reply;
  // The flag is set when the first video starts, so until then the reply is read with the
  // "new_users" marker.
  const bool oldUser = prefs() && prefs()->getBool(PREFS_PLAYER_OLD_USER);
  // A failed or unreadable reply stores nothing; the next request asks again.
  if (!success || !VideoLibrary::parsePlaylists(bodyOf(data), country_, oldUser, &reply)) return;
  // Only the rule is replaced; the counts of started videos and shown ads carry on.
  if (reply.hasPreroll) preroll_.config = reply.preroll;
  if (!reply.sponsorKeys.empty() && !country_.empty()) {
    searchSponsorClips(reply.sponsorKeys, std::move(reply.playlists));
  } else {
    hold(std::move(reply.playlists));
  }
  // When a sponsor search was started, this still sees the playlists held before; the search's
  // completion stores again once the new ones are in place.
  storeWatchedForCloud();
}

void VideoPlayer::searchSponsorClips(const std::set<std::string>& keys, std::vector<VideoLibrary::Playlist> playlists) {
  // The playlists wait here until the clips are known. They are shared because std::function needs
  // a copyable closure and a plain capture would be const, so they could not be moved out.
  auto pending = std::make_shared<std::vector<VideoLibrary::Playlist>>(std::move(playlists));
  // Held like the playlist request: the player owns what it is waiting for, also at the exit.
  search_ = qvRetain(LoaderEx::startGet(
      QvString::createWithStdString(serviceUrl() + "/services/library?" + VideoLibrary::sponsorSearchQuery(keys, kReadToken)),
      timeoutSeconds(), [this, pending](QvData* data, QvString*, bool ok) {
        std::vector<VideoLibrary::Video> clips;
        // A failed search still lets the playlists through, without clips.
        if (ok && VideoLibrary::parseVideos(bodyOf(data), country_, &clips)) {
          // Clips add up over several searches; VideoLibrary::playOrder uses the first one that
          // matches a key.
          sponsorClips_.insert(sponsorClips_.end(), clips.begin(), clips.end());
        }
        // Cleared before hold, so a delegate called from there no longer finds a search under way.
        qvClear(search_);
        hold(std::move(*pending));
        storeWatchedForCloud();
      }));
}

void VideoPlayer::hold(std::vector<VideoLibrary::Playlist> playlists) {
  // A later reply replaces the playlists held: appended, every tile would show twice.
  playlists_ = std::move(playlists);
  // Without a delegate the playlists just stay held; the next requestPlaylists with one set hands
  // them over.
  if (!delegate_) return;
  for (const VideoLibrary::Playlist& playlist : playlists_) delegate_->onPlaylistsUpdated(&playlist);
}

void VideoPlayer::storeWatchedForCloud() {
  if (!prefs()) return;
  std::vector<uint64_t> watched;
  for (const VideoLibrary::Playlist& playlist : playlists_) {
    for (const VideoLibrary::Video& video : playlist.videos) {
      if (isVideoWatched(static_cast<int64_t>(video.id))) watched.push_back(video.id);
    }
  }
  // Merged, not rewritten: ids watched here that the current playlists lack stay for the other
  // devices.
  QvString* old = prefs()->getString(PREFS_PLAYER_WATCHED_CLOUD);
  const std::string merged = VideoLibrary::mergeWatched(old ? old->toStdString() : std::string(), watched);
  prefs()->setString(QvString::createWithStdString(merged), PREFS_PLAYER_WATCHED_CLOUD, false);
}

void VideoPlayer::setWatchedListener(std::function<void()> listener) { watchedListener() = std::move(listener); }

bool VideoPlayer::isVideoWatched(int64_t videoId) { return prefs() && prefs()->getBool(watchedKey(videoId)); }

// Keeps two records in step: the flag per id, which isVideoWatched reads, and the joined text for
// the cloud. The watched listener is left to onVideoStarted, because this also runs for ids that
// come from the cloud copy.
void VideoPlayer::markVideoWatched(int64_t videoId) {
  if (!prefs()) return;
  prefs()->setBool(true, watchedKey(videoId), false);
  QvString* old = prefs()->getString(PREFS_PLAYER_WATCHED_CLOUD);
  const std::string merged =
      VideoLibrary::mergeWatched(old ? old->toStdString() : std::string(), {static_cast<uint64_t>(videoId)});
  prefs()->setString(QvString::createWithStdString(merged), PREFS_PLAYER_WATCHED_CLOUD, false);
}

// The pointer leads into playlists_ and is good only until hold or reset changes them. Where an id
// is in several playlists, the first one wins.
const VideoLibrary::Video* VideoPlayer::heldVideo(int64_t videoId) const {
  for (const VideoLibrary::Playlist& playlist : playlists_) {
    for (const VideoLibrary::Video& video : playlist.videos) {
      if (video.id == static_cast<uint64_t>(videoId)) return &video;
    }
  }
  return nullptr;
}

bool VideoPlayer::containsVideo(int64_t videoId) const { return heldVideo(videoId) != nullptr; }

std::vector<VideoLibrary::Video> VideoPlayer::playOrder(int64_t videoId, int64_t playlistId) const {
  const auto playlist = std::find_if(playlists_.begin(), playlists_.end(), [&](const VideoLibrary::Playlist& p) {
    return p.id == static_cast<uint64_t>(playlistId);
  });
  // An unknown playlist id gives nothing to play, unlike findPlaylist, which falls back to the
  // first playlist.
  if (playlist == playlists_.end()) return {};
  return VideoLibrary::playOrder(*playlist, static_cast<uint64_t>(videoId), sponsorClips_);
}

void VideoPlayer::onVideoStarted(int64_t videoId) {
  if (prefs() && !prefs()->getBool(PREFS_PLAYER_OLD_USER)) prefs()->setBool(true, PREFS_PLAYER_OLD_USER, true);
  markVideoWatched(videoId);
  // Called after the marking, so the listener already finds this video among the watched ones.
  if (watchedListener()) watchedListener()();
  const VideoLibrary::Video* video = heldVideo(videoId);
  const bool sponsored = video && std::any_of(sponsorClips_.begin(), sponsorClips_.end(), [&](const VideoLibrary::Video& clip) {
    return !video->sponsorKey.empty() && clip.referenceId == video->sponsorKey;
  });
  // A pre-roll due at a sponsored video is carried over to the next question. With firstVideo 0
  // and frequency 3, a sponsored video starting at count 3 finds one due; the count becomes 4, the
  // next question answers yes if the limits allow, and the regular one after that falls at 7. The
  // question must come before the count goes up.
  if (sponsored && shouldShowPreroll()) preroll_.forcePreroll = true;
  ++preroll_.videosStarted;
  if (delegate_) delegate_->onVideoStarted(videoId);
}

void VideoPlayer::playVideo(int64_t videoId) {
  const VideoLibrary::Video* video = heldVideo(videoId);
  // A single video plays without its sponsor clip; only the playlist path goes through playOrder.
  if (video) present({*video});
}

void VideoPlayer::playFromPlaylist(int64_t videoId, int64_t playlistId) {
  const std::vector<VideoLibrary::Video> videos = playOrder(videoId, playlistId);
  if (!videos.empty()) present(videos);
}

void VideoPlayer::present(const std::vector<VideoLibrary::Video>& videos) {
  // The close button is as large as the popups' picture for it.
  Vector closeSize{88, 88};
  // The upper half of the constant is the resource, here 215, and the lower half the quad. The
  // default of 88 by 88 stays when the resource is not there or the picture has no size.
  if (getResource(kCloseButtonImage >> 16)) {
    Image* picture = Image::createWithResIDQuad(kCloseButtonImage);
    if (picture->width > 0 && picture->height > 0) closeSize = Vector{picture->width, picture->height};
  }
  // Set anew at each start and before playUrls, so the presenter works with the service address of
  // the moment.
  presenter_.delegate = this;
  presenter_.serverUrl = serviceUrl();
  presenter_.prerollUrl = serviceUrl().empty() ? std::string() : serviceUrl() + "/videos/preroll.mp4";
  presenter_.playUrls(closeSize, videos);
}

void VideoPlayer::onViewShown() {
  if (delegate_) {
    delegate_->onVideoViewShown();
  } else {
    // Nobody shows the player: it goes at once.
    presenter_.closeView();
  }
}

void VideoPlayer::onViewClosed() {
  if (delegate_) delegate_->onViewClosed();
}

// Progress is not stored here; the delegate gets it under the name onVideoViewHidden.
void VideoPlayer::onVideoProgress(int64_t videoId, float fraction) {
  if (delegate_) delegate_->onVideoViewHidden(videoId, fraction);
}

void VideoPlayer::onClosePressed() {
  if (delegate_) delegate_->onButtonSound();
}

void VideoPlayer::onAdStarted() {
  // Counted when an ad really starts, not when one is found due, so an ad that never starts does
  // not use up the serving limit.
  ++preroll_.adsShown;
  if (delegate_) delegate_->onAdShown();
}

// Asking is not free of effects: a yes may use up forcePreroll and move firstVideo. The preference
// is read at each question, so a change to it counts at once.
bool VideoPlayer::shouldShowPreroll() {
  preroll_.adsDisabled = prefs() && prefs()->getBool(PREFS_AD_DISABLED);
  return VideoLibrary::shouldShowPreroll(preroll_);
}

// Compares the clip's own id; the reference id serves only to pair a clip with its sponsored
// videos.
bool VideoPlayer::isSponsorVideo(int64_t videoId) const {
  return std::any_of(sponsorClips_.begin(), sponsorClips_.end(),
                     [&](const VideoLibrary::Video& clip) { return clip.id == static_cast<uint64_t>(videoId); });
}

// The pointer is good only until the held playlists change.
const VideoLibrary::Playlist* VideoPlayer::findPlaylist(int64_t playlistId) const {
  for (const VideoLibrary::Playlist& playlist : playlists_) {
    if (playlist.id == static_cast<uint64_t>(playlistId)) return &playlist;
  }
  return playlists_.empty() ? nullptr : &playlists_.front();
}

int64_t VideoPlayer::videoIdForEpisode(int32_t index) const {
  const auto count = static_cast<int32_t>(std::size(kEpisodeVideos));
  return index >= 0 && index < count ? kEpisodeVideos[index] : -1;
}

bool VideoPlayer::hasVideoForEpisode(int32_t index) const {
  const int64_t id = videoIdForEpisode(index);
  // The sign is tested first because containsVideo compares unsigned ids, and -1 would turn into
  // the largest 64-bit number.
  return id >= 0 && containsVideo(id);
}

std::string VideoPlayer::videoTitle(int64_t videoId) const {
  const VideoLibrary::Video* video = heldVideo(videoId);
  return video ? video->name : std::string();
}
