#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qvframework/resources/Loader.h"
#include "qvframework/resources/XmlDomLoader.h"

class Texture2D;
class XMLNode;
class EpisodeListLoader;

// One cartoon episode of the episode list.
struct Episode {
  std::string id;
  int64_t imageId = -1;  // -1: no picture
  int32_t number = -1;   // -1: absent
  std::string url;       // the episode's video page; empty when absent
  std::map<std::string, std::string> texts;  // language code -> title
  bool pictureSettled = false;  // the picture's fetch has finished (well or not)

  bool hasPageUrl() const { return !url.empty(); }
  // Opens the page through the system; only a web address (http or https): the feed's
  // addresses must not start another application. False when nothing was opened.
  bool openPageUrl() const;
  // The title in that language, else in "en", else empty.
  std::string getText(const std::string& language) const;
  // "episodeimage_" and the picture id.
  std::string getImageName() const;
  // No picture to wait for, or its fetch has finished.
  bool isImageReady() const { return imageId == -1 || pictureSettled; }
};

// The episode list. Ours is a small list of our own episodes shipped in the bundle
// ("episodes/episodes.xml", pictures "episodes/episodeimage_N.png"); the episode feed's reply
// has the same shape, so a bad list (not XML, no hash, no list, no episode) leaves the previous
// one in place. The last accepted reply is kept byte for byte in the caches folder
// ("episodeListManager.xml"), its pictures beside it ("episodeimage_N").
class EpisodeListManager : public XMLDomLoaderDelegate, public LoaderDelegate {
 public:
  static constexpr const char* kBundledList = "episodes/episodes.xml";
  static constexpr const char* kPictureFolder = "episodes";
  static constexpr const char* kCacheFile = "episodeListManager.xml";
  static constexpr int32_t kTeaserNumber = 100;

  EpisodeListManager() = default;
  ~EpisodeListManager() override;
  EpisodeListManager(const EpisodeListManager&) = delete;
  EpisodeListManager& operator=(const EpisodeListManager&) = delete;

  // Starts from the kept reply, else the bundled list, on first use.
  static EpisodeListManager* instance();
  // The episode feeder ("http://127.0.0.1:8080"); none (the default) asks nothing.
  static void setServerUrl(const std::string& url);
  static void setTimeoutSeconds(float seconds);

  // The kept reply when it reads as a list, else the bundled list.
  void init();
  // Asks the feed unless a request is in flight or no feeder is set; the pictures' size by the
  // resource manager's resolution class.
  void requestEpisodeList(int32_t resolutionClass);
  // The feed's address for that class; the hash goes back encoded.
  std::string buildRequestUrl(int32_t resolutionClass) const;
  bool isRequesting() const { return loader_ != nullptr; }
  // The game's end gives up every request still out (Loader::dropRequestsOut): the manager,
  // which lives for the process, stops waiting for its feed request and picture download, so
  // that the next game of the process asks again.
  void forgetRequestsOut();
  // A picture of the list is on its way (they come one at a time after an accepted reply).
  bool isFetchingPictures() const { return pictureLoader_ != nullptr; }
  // A reply of the feed: "update", then the list; an accepted one is kept, a list that does
  // not read brings the kept one back. Anything else changes nothing.
  void xmlLoaderFinished(XMLNode* root, QvString* url, bool success) override;
  // A picture's download.
  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* data, QvString* url, bool success) override;

  // The list text; false (nothing changed) when it is not a usable list.
  bool parseBytes(const char* bytes, std::size_t length);
  // The root of a parsed reply; false when it has no hash value, no list or an empty list. The
  // hash is taken as soon as it is read, as the feed does. Raises PREFS_MAX_EPISODE_INDEX to the
  // highest number - 1 (never lowers it) and deletes the kept pictures no episode names.
  bool parseResponse(XMLNode* root);
  // Replaces the list with the bundled one.
  void loadBundledList();

  // In list order; an episode listed twice under one number keeps its first place and the later
  // entry's contents.
  const std::vector<Episode>& getEpisodes() const { return episodes_; }
  const Episode* getEpisodeByNumber(int32_t number) const;
  // The number of the episode with that id, -1 when absent.
  int32_t indexOfEpisodeWithId(const std::string& id) const;
  // The episode whose id begins with "EP#<index + 1>_KREL2", the last listed one winning.
  const Episode* getEpisodeForLevel(int32_t index) const;
  const std::string& hash() const { return hash_; }

  // The episode's picture from its downloaded file, else its bundled one (autoreleased, not
  // uploaded); null without a picture or when the file is missing or not an image. Marks the
  // picture settled.
  Texture2D* createPicture(Episode* episode) const;
  Episode* mutableEpisode(int32_t number);

 private:
  static std::string picturePath(int64_t imageId);
  void queuePictures();
  void fetchNextPicture();
  void keepReply(const QvData* received);

  std::vector<Episode> episodes_;
  std::string hash_ = "0";
  EpisodeListLoader* loader_ = nullptr;  // the feed request in flight (retained)
  Loader* pictureLoader_ = nullptr;      // the picture download in flight (retained)
  std::vector<int64_t> pendingPictures_;  // one download at a time, in list order
};
