#include "game/media/EpisodeList.h"

#include <memory>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/gfx/Texture2D.h"

namespace {

QvString* attribute(XMLNode* node, const char* name) {
  return node->getAttribute(QvString::createWithUtf8(name, -1));
}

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
  if (!node || !node->name || !hasAttribute(node, "url") || !hasAttribute(node, "number") ||
      !hasAttribute(node, "image_id")) {
    return false;
  }
  episode->id = text(attribute(node, "id"));
  QvString* image = attribute(node, "image_id");
  if (image->length() > 0) episode->imageId = image->longLongValue();
  QvString* number = attribute(node, "number");
  if (number->length() > 0) episode->number = number->intValue();
  episode->url = text(attribute(node, "url"));
  if (XMLNode* texts = firstChildNamed(node, "text")) {
    QvArray<XMLNode>* languages = texts->getChildren();
    for (int32_t i = 0; languages && i < languages->count(); ++i) {
      XMLNode* language = languages->objectAtIndex(i);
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

std::string Episode::getImageName() const { return "episodeimage_" + std::to_string(imageId); }

EpisodeListManager* EpisodeListManager::instance() {
  static EpisodeListManager* manager = [] {
    auto* created = new EpisodeListManager();
    created->loadBundledList();
    return created;
  }();
  return manager;
}

void EpisodeListManager::loadBundledList() {
  QvData* data = QvData::createWithContentsOfFile(
      QvString::createWithStdString(Platform::joinPath(Platform::bundleDirectory(), kBundledList)));
  if (!data || !parseBytes(reinterpret_cast<const char*>(data->bytes()), static_cast<std::size_t>(data->length()))) {
    episodes_.clear();
  }
}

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
  std::vector<Episode> read;
  QvArray<XMLNode>* entries = list->getChildren();
  for (int32_t i = 0; i < entries->count(); ++i) {
    Episode episode;
    if (!readEpisode(entries->objectAtIndex(i), &episode)) continue;
    bool replaced = false;
    for (Episode& earlier : read) {
      if (earlier.number != episode.number) continue;
      earlier = episode;
      replaced = true;
      break;
    }
    if (!replaced) read.push_back(episode);
  }
  episodes_ = std::move(read);
  return true;
}

const Episode* EpisodeListManager::getEpisodeByNumber(int32_t number) const {
  for (const Episode& episode : episodes_) {
    if (episode.number == number) return &episode;
  }
  return nullptr;
}

Episode* EpisodeListManager::mutableEpisode(int32_t number) {
  return const_cast<Episode*>(getEpisodeByNumber(number));
}

int32_t EpisodeListManager::indexOfEpisodeWithId(const std::string& id) const {
  for (auto it = episodes_.rbegin(); it != episodes_.rend(); ++it) {
    if (it->id == id) return it->number;
  }
  return -1;
}

const Episode* EpisodeListManager::getEpisodeForLevel(int32_t index) const {
  const std::string prefix = "EP#" + std::to_string(index + 1) + "_KREL2";
  for (auto it = episodes_.rbegin(); it != episodes_.rend(); ++it) {
    if (it->id.compare(0, prefix.size(), prefix) == 0) return &*it;
  }
  return nullptr;
}

Texture2D* EpisodeListManager::createPicture(Episode* episode) const {
  if (!episode || episode->imageId == -1) return nullptr;
  episode->pictureSettled = true;
  const std::string path = Platform::joinPath(Platform::bundleDirectory(),
                                              std::string(kPictureFolder) + "/" + episode->getImageName() + ".png");
  return createExternalTextureFromFile(path);
}
