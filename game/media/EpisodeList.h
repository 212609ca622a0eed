#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Texture2D;
class XMLNode;

// One cartoon episode of the episode list.
struct Episode {
  std::string id;
  int64_t imageId = -1;  // -1: no picture
  int32_t number = -1;   // -1: absent
  std::string url;       // the episode's video page; empty when absent
  std::map<std::string, std::string> texts;  // language code -> title
  bool pictureSettled = false;  // the picture's fetch has finished (well or not)

  bool hasPageUrl() const { return !url.empty(); }
  // The title in that language, else in "en", else empty.
  std::string getText(const std::string& language) const;
  // "episodeimage_" and the picture id.
  std::string getImageName() const;
  // No picture to wait for, or its fetch has finished.
  bool isImageReady() const { return imageId == -1 || pictureSettled; }
};

// The episode list. Ours is a small list of our own episodes shipped in the bundle
// ("episodes/episodes.xml", pictures "episodes/episodeimage_N.png"); the reply of the episode
// feed has the same shape, so a bad list (not XML, no hash, no list, no episode) leaves the
// previous one in place.
class EpisodeListManager {
 public:
  static constexpr const char* kBundledList = "episodes/episodes.xml";
  static constexpr const char* kPictureFolder = "episodes";
  static constexpr int32_t kTeaserNumber = 100;

  // Loads the bundled list on first use.
  static EpisodeListManager* instance();

  // The list text; false (nothing changed) when it is not a usable list.
  bool parseBytes(const char* bytes, std::size_t length);
  // The root of a parsed reply; false when it has no hash value, no list or an empty list. The
  // hash is taken as soon as it is read, as the feed does.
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

  // The episode's picture from its bundled file (autoreleased, not uploaded); null without a
  // picture or when the file is missing or not an image. Marks the picture settled.
  Texture2D* createPicture(Episode* episode) const;
  Episode* mutableEpisode(int32_t number);

 private:
  std::vector<Episode> episodes_;
  std::string hash_ = "0";
};
