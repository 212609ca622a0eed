/*
 * Holds the episode list in memory and refreshes it from the feed. Kept, bundled and downloaded
 * lists all pass through parseResponse, which takes the hash, replaces the episodes and clears out
 * stale pictures. The hash goes back to the feed with the next request. An accepted reply is
 * written to the caches folder and its pictures are then queued and fetched one after another,
 * each finished download starting the next. Both loaders report back through bare delegate
 * pointers, which are cut before a loader is let go.
 */
#include "game/media/EpisodeList.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "game/prefs/PreferenceKeys.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/gfx/Texture2D.h"

// The feed's reply loader: keeps the bytes it received while its delegate runs, so that the
// reply is kept exactly as it came.
class EpisodeListLoader : public XMLDomLoader {
 public:
  // The base call runs the delegate, where xmlLoaderFinished reads receivedData. The field is
  // written again after that call returns, so the loader must not be destroyed inside its
  // delegate.
  void loaderFinished(QvData* received, QvString* source, bool success) override {
    receivedData = received;
    XMLDomLoader::loaderFinished(received, source, success);
    receivedData = nullptr;
  }
  QvData* receivedData = nullptr;  // not retained; set only during the delegate's call
};

namespace {

// Kept outside the manager, so the address can be set before instance() first builds it.
std::string& serverSlot() {
  static std::string url;
  return url;
}

float& timeoutSlot() {
  static float seconds = 60.0f;
  return seconds;
}

std::string feedAddress() { return serverSlot() + "/feeder/episodes"; }

std::string cachesPath(const std::string& name) { return Platform::joinPath(Platform::cachesDirectory(), name); }

// Decodes the whole file rather than checking that it exists, so a truncated or damaged picture
// counts as absent and is fetched again.
bool isImageFile(const std::string& path) {
  const std::optional<std::string> bytes = Platform::readFile(path);
  return bytes && !bytes->empty() &&
         decodeExternalImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()) != nullptr;
}

QvString* attribute(XMLNode* node, const char* name) {
  return node->getAttribute(QvString::createWithUtf8(name, -1));
}

// Tells a missing attribute from an empty one, a difference that text() drops.
bool hasAttribute(XMLNode* node, const char* name) { return attribute(node, name) != nullptr; }

std::string text(QvString* value) { return value ? value->toStdString() : std::string(); }

XMLNode* firstChildNamed(XMLNode* node, const char* name) {
  QvArray<XMLNode>* children = node->getChildren();
  for (int32_t i = 0; children && i < children->count(); ++i) {
    XMLNode* child = children->objectAtIndex(i);
    if (child && text(child->name) == name) return child;
  }
  return nullptr;
}

// An entry needs a name and the "url", "number" and "image_id" attributes (which may be empty).
bool readEpisode(XMLNode* node, Episode* episode) {
  // Checked before anything is written, so a refused entry leaves the episode untouched.
  if (!node || !node->name || !hasAttribute(node, "url") || !hasAttribute(node, "number") ||
      !hasAttribute(node, "image_id")) {
    return false;
  }
  episode->id = text(attribute(node, "id"));
  QvString* image = attribute(node, "image_id");
  // An empty value leaves the default of -1 in place, here and for the number below.
  if (image->length() > 0) episode->imageId = image->longLongValue();
  QvString* number = attribute(node, "number");
  if (number->length() > 0) episode->number = number->intValue();
  episode->url = text(attribute(node, "url"));
  if (XMLNode* texts = firstChildNamed(node, "text")) {
    QvArray<XMLNode>* languages = texts->getChildren();
    for (int32_t i = 0; languages && i < languages->count(); ++i) {
      XMLNode* language = languages->objectAtIndex(i);
      // The child's tag is the language code: <en>Title</en> inside the text node gives
      // texts["en"] = "Title".
      if (language && language->name) episode->texts[text(language->name)] = text(language->text);
    }
  }
  return true;
}

}  // namespace

std::string Episode::getText(const std::string& language) const {
  auto found = texts.find(language);
  if (found == texts.end()) found = texts.find("en");
  return found == texts.end() ? std::string() : found->second;
}

bool Episode::openPageUrl() const {
  return isWebAddress(url) && Platform::openUrl(url);
}

std::string Episode::getImageName() const { return "episodeimage_" + std::to_string(imageId); }

EpisodeListManager* EpisodeListManager::instance() {
  // Made once and not deleted. init() runs while this static is still being initialised, so
  // nothing it calls may come back to instance().
  static EpisodeListManager* manager = [] {
    auto* created = new EpisodeListManager();
    created->init();
    return created;
  }();
  return manager;
}

// A reply still on its way must not reach a manager that is gone.
EpisodeListManager::~EpisodeListManager() { forgetRequestsOut(); }

// Each delegate is cleared before the release, since a loader held elsewhere could still finish.
// The picture queue is kept, which lets the next requestEpisodeList take it up again.
void EpisodeListManager::forgetRequestsOut() {
  if (loader_) {
    loader_->xmlDelegate = nullptr;
    qvClear(loader_);
  }
  if (pictureLoader_) {
    pictureLoader_->delegate = nullptr;
    qvClear(pictureLoader_);
  }
}

void EpisodeListManager::setServerUrl(const std::string& url) { serverSlot() = url; }

void EpisodeListManager::setTimeoutSeconds(float seconds) { timeoutSlot() = seconds; }

void EpisodeListManager::init() {
  // The starting value for a first request; a list that parses puts its own hash here.
  hash_ = "0";
  const std::optional<std::string> kept = Platform::readFile(cachesPath(kCacheFile));
  if (kept && !kept->empty() && parseBytes(kept->data(), kept->size())) return;
  loadBundledList();
}

std::string EpisodeListManager::buildRequestUrl(int32_t resolutionClass) const {
  static const int32_t kSizes[][2] = {{84, 64}, {168, 128}, {168, 128}, {258, 196}, {336, 256}};
  // Classes count from 1 and rows from 0: class 4 reads row 3 and asks for 258 by 196. A class
  // outside 1 to 5 asks for 0 by 0 instead of reading past the table.
  const bool known = resolutionClass >= 1 && resolutionClass <= 5;
  const int32_t width = known ? kSizes[resolutionClass - 1][0] : 0;
  const int32_t height = known ? kSizes[resolutionClass - 1][1] : 0;
  QvString* version = QvNative::getAppShortVersion();
  return feedAddress() + "?app=!&version=" + queryValueEncode(version ? version->toStdString() : std::string()) +
         "&store=AppleAppStore&platform=iphone&ep_width=" + std::to_string(width) +
         "&ep_height=" + std::to_string(height) + "&ad_width=1&ad_height=1&hash=" + queryValueEncode(hash_) +
         "&protocol_version=2";
}

void EpisodeListManager::requestEpisodeList(int32_t resolutionClass) {
  // Pictures an earlier game of the process left on their way come on.
  if (!pictureLoader_) fetchNextPicture();
  // A second call during a request is dropped, not queued.
  if (loader_ || serverSlot().empty()) return;
  loader_ = new EpisodeListLoader();
  loader_->init();
  loader_->asynchronous = true;
  loader_->timeout = timeoutSlot();
  loader_->xmlDelegate = this;
  loader_->loadUrl(QvString::createWithStdString(buildRequestUrl(resolutionClass)));
}

void EpisodeListManager::xmlLoaderFinished(XMLNode* root, QvString* url, bool success) {
  const std::string address = text(url);
  // The address is compared as a prefix because the request adds a query to it. A reply from a
  // server that has since been replaced by setServerUrl fails here. The "update" attribute must be
  // present, and only the exact value "false" means there is nothing new.
  if (success && root && address.compare(0, feedAddress().size(), feedAddress()) == 0 && hasAttribute(root, "update") &&
      text(attribute(root, "update")) != "false" && !hasAttribute(root, "error")) {
    if (parseResponse(root)) {
      // Written only after the list has parsed, so a bad reply does not overwrite the last good
      // file.
      keepReply(loader_ ? loader_->receivedData : nullptr);
      queuePictures();
    } else {
      // The reply's list did not read: the kept one comes back (and its hash with it).
      const std::optional<std::string> kept = Platform::readFile(cachesPath(kCacheFile));
      if (kept) parseBytes(kept->data(), kept->size());
    }
  }
  // Released on a later turn: the loader is still inside its own call.
  if (loader_) {
    loader_->xmlDelegate = nullptr;
    qvAutorelease(loader_);
    loader_ = nullptr;
  }
}

void EpisodeListManager::keepReply(const QvData* received) {
  if (!received) return;
  // A failed write costs only the copy on disk: the new list stays in use, and the next start
  // reads whatever file was there before.
  if (!Platform::writeFileAtomically(cachesPath(kCacheFile), received->bytes(), static_cast<std::size_t>(received->length()))) {
    Platform::logLine("the episode list could not be kept in " + cachesPath(kCacheFile));
  }
}

std::string EpisodeListManager::picturePath(int64_t imageId) {
  return cachesPath("episodeimage_" + std::to_string(imageId));
}

void EpisodeListManager::queuePictures() {
  pendingPictures_.clear();
  for (const Episode& episode : episodes_) {
    // An id shared by two episodes is queued twice; once the first copy is saved, fetchNextPicture
    // skips the second.
    if (episode.imageId != -1) pendingPictures_.push_back(episode.imageId);
  }
  if (!pictureLoader_) fetchNextPicture();
}

void EpisodeListManager::fetchNextPicture() {
  // A picture already kept and readable is not asked for again.
  while (!pendingPictures_.empty() && isImageFile(picturePath(pendingPictures_.front()))) {
    pendingPictures_.erase(pendingPictures_.begin());
  }
  if (pendingPictures_.empty() || serverSlot().empty()) return;
  pictureLoader_ = Loader::create();
  // This reference is the manager's own, given back in loaderFinished or forgetRequestsOut.
  pictureLoader_->retain();
  pictureLoader_->asynchronous = true;
  pictureLoader_->timeout = timeoutSlot();
  pictureLoader_->delegate = this;
  pictureLoader_->loadUrl(QvString::createWithStdString(serverSlot() + "/feeder/images-binary?id=" +
                                                        std::to_string(pendingPictures_.front())));
}

void EpisodeListManager::loaderFinished(QvData* data, QvString*, bool success) {
  if (pendingPictures_.empty()) return;
  const int64_t imageId = pendingPictures_.front();
  // Removed before the data is looked at, so a failed picture is not retried in this run; the next
  // accepted reply queues it again.
  pendingPictures_.erase(pendingPictures_.begin());
  // Only a picture that decodes is kept; a failed one leaves its episode without, and the
  // queue goes on.
  if (success && data && data->length() > 0 &&
      decodeExternalImage(data->bytes(), static_cast<std::size_t>(data->length())) != nullptr) {
    Platform::writeFileAtomically(picturePath(imageId), data->bytes(), static_cast<std::size_t>(data->length()));
  }
  pictureLoader_->delegate = nullptr;
  // Autoreleased because the loader is still inside its own call. The field must be null before
  // fetchNextPicture, which stores the next loader in it or leaves it null when the queue has run
  // out.
  qvAutorelease(pictureLoader_);
  pictureLoader_ = nullptr;
  fetchNextPicture();
}

void EpisodeListManager::loadBundledList() {
  QvData* data = QvData::createWithContentsOfFile(
      QvString::createWithStdString(Platform::joinPath(Platform::bundleDirectory(), kBundledList)));
  if (!data || !parseBytes(reinterpret_cast<const char*>(data->bytes()), static_cast<std::size_t>(data->length()))) {
    // With no readable bundled list the result is an empty list, not the earlier episodes.
    episodes_.clear();
  }
}

// A false result leaves the episodes alone but may already have changed hash_, because
// parseResponse stores the hash before it looks at the list.
bool EpisodeListManager::parseBytes(const char* bytes, std::size_t length) {
  XMLDocument* document = XMLDocument::create();
  return document->parseBytes(bytes, length) && parseResponse(document->root);
}

bool EpisodeListManager::parseResponse(XMLNode* root) {
  if (!root) return false;
  XMLNode* hashNode = firstChildNamed(root, "hash");
  QvString* hashValue = hashNode ? attribute(hashNode, "value") : nullptr;
  if (!hashValue) return false;
  hash_ = hashValue->toStdString();
  XMLNode* list = firstChildNamed(root, "list");
  if (!list || !list->getChildren() || list->getChildren()->count() == 0) return false;
  // Entries are gathered apart from episodes_, and one that readEpisode refuses is skipped without
  // failing the rest.
  std::vector<Episode> read;
  QvArray<XMLNode>* entries = list->getChildren();
  for (int32_t i = 0; i < entries->count(); ++i) {
    Episode episode;
    if (!readEpisode(entries->objectAtIndex(i), &episode)) continue;
    bool replaced = false;
    // Numbers stay unique in the list. Entries numbered 3, 5, 3 give two episodes: 3 with the last
    // entry's contents, then 5. Entries with an empty number all count as -1 and replace one
    // another in the same way.
    for (Episode& earlier : read) {
      if (earlier.number != episode.number) continue;
      earlier = episode;
      replaced = true;
      break;
    }
    if (!replaced) read.push_back(episode);
  }
  // Frees the old episodes: pointers obtained earlier from getEpisodeByNumber, getEpisodeForLevel
  // or mutableEpisode are invalid from here on. The new entries start with pictureSettled false.
  episodes_ = std::move(read);
  if (Preferences* prefs = Preferences::sharedInstance) {
    for (const Episode& episode : episodes_) {
      // Episode 8 raises a stored 5 to 7, while episode 4 would leave it alone. The value comes
      // before the key in setInt.
      if (prefs->getInt(PREFS_MAX_EPISODE_INDEX) < episode.number - 1) prefs->setInt(episode.number - 1, PREFS_MAX_EPISODE_INDEX, false);
    }
  }
  // Pictures no episode of this list names.
  const std::string caches = Platform::cachesDirectory();
  // Runs for every accepted list, the bundled one included, so falling back to the bundled list
  // also deletes downloaded pictures it does not name. An empty caches path skips the sweep.
  for (const std::string& name : caches.empty() ? std::vector<std::string>() : Platform::listDirectoryNames(caches)) {
    if (name.rfind("episodeimage_", 0) != 0) continue;
    const bool named = std::any_of(episodes_.begin(), episodes_.end(), [&](const Episode& e) { return e.getImageName() == name; });
    if (!named) Platform::removePath(cachesPath(name));
  }
  return true;
}

const Episode* EpisodeListManager::getEpisodeByNumber(int32_t number) const {
  for (const Episode& episode : episodes_) {
    // The pointer goes into episodes_ and lasts only until the next list is accepted.
    if (episode.number == number) return &episode;
  }
  return nullptr;
}

Episode* EpisodeListManager::mutableEpisode(int32_t number) {
  return const_cast<Episode*>(getEpisodeByNumber(number));
}

// Returns the episode's number, not its position. The search runs from the end, so the last listed
// wins when an id appears under several numbers.
int32_t EpisodeListManager::indexOfEpisodeWithId(const std::string& id) const {
  for (auto it = episodes_.rbegin(); it != episodes_.rend(); ++it) {
    if (it->id == id) return it->number;
  }
  return -1;
}

const Episode* EpisodeListManager::getEpisodeForLevel(int32_t index) const {
  // Index 0 looks for "EP#1_KREL2". The underscore after the number keeps it from matching
  // "EP#12_KREL2", which belongs to index 11.
  const std::string prefix = "EP#" + std::to_string(index + 1) + "_KREL2";
  for (auto it = episodes_.rbegin(); it != episodes_.rend(); ++it) {
    if (it->id.compare(0, prefix.size(), prefix) == 0) return &*it;
  }
  return nullptr;
}

Texture2D* EpisodeListManager::createPicture(Episode* episode) const {
  if (!episode || episode->imageId == -1) return nullptr;
  // Set before either file is tried, so isImageReady() turns true even when no picture can be
  // loaded.
  episode->pictureSettled = true;
  if (Texture2D* downloaded = createExternalTextureFromFile(picturePath(episode->imageId))) return downloaded;
  // For picture 7 the download is "episodeimage_7" in the caches folder, without an extension, and
  // the bundled fallback is "episodes/episodeimage_7.png".
  const std::string path = Platform::joinPath(Platform::bundleDirectory(),
                                              std::string(kPictureFolder) + "/" + episode->getImageName() + ".png");
  return createExternalTextureFromFile(path);
}
