/*
 * Builds banner records from XML or from given values and finds their text and picture. The
 * picture is looked up in the caches folder under a name made from imageId, so banners with the
 * same imageId share one file. Nothing here downloads it; isImageReady tells whether a usable file
 * is there before createImage is asked for it.
 */
#include "game/ads/Banner.h"

#include <optional>
#include <utility>

#include "game/resources/Krel2ResourceMgr.h"
#include "platform/FileSystem.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/visual/Image.h"

namespace {

std::string textOf(const QvString* text) { return text ? text->toStdString() : std::string(); }

std::optional<std::string> pictureBytes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::optional<std::string> bytes = Platform::readFile(path);
  if (!bytes || bytes->empty()) return std::nullopt;
  return bytes;
}

}  // namespace

// Null without a node or a url child; a url child with no text still gives a banner, with an empty
// address. The result is autoreleased, so a caller that keeps it must retain it.
BaseBanner* BaseBanner::createWithXml(XMLNode* node) {
  if (!node) return nullptr;
  XMLNode* url = node->findChild(QvString::createWithUtf8("url", -1), false);
  if (!url) return nullptr;
  auto* banner = new BaseBanner();
  banner->id = node->intAttribute(QvString::createWithUtf8("id", -1));
  banner->weight = node->intAttribute(QvString::createWithUtf8("weight", -1));
  banner->imageId = node->intAttribute(QvString::createWithUtf8("image_id", -1));
  banner->packId = node->intAttribute(QvString::createWithUtf8("pack_id", -1));
  banner->url = textOf(url->text);
  if (XMLNode* texts = node->findChild(QvString::createWithUtf8("text", -1), false)) {
    for (XMLNode* language : *texts->children) banner->texts[textOf(language->name)] = textOf(language->text);
  }
  return qvAutorelease(banner);
}

BaseBanner* BaseBanner::createWith(int32_t id, int32_t imageId, const std::string& url,
                                   std::map<std::string, std::string> texts) {
  auto* banner = new BaseBanner();
  banner->id = id;
  banner->imageId = imageId;
  banner->url = url;
  banner->texts = std::move(texts);
  return qvAutorelease(banner);
}

// An empty translation counts as missing and falls back to "en"; without that entry the result is
// empty.
std::string BaseBanner::getText() const {
  const std::string language = textOf(Krel2ResourceMgr::currentLanguage());
  auto found = texts.find(language);
  if (found == texts.end() || found->second.empty()) found = texts.find("en");
  return found == texts.end() ? std::string() : found->second;
}

std::string BaseBanner::imagePath() const {
  return textOf(cachesPathForName(QvString::createWithStdString("bannerimage_" + std::to_string(imageId))));
}

// Reads and decodes the whole picture on each call, so a file that exists but cannot be decoded is
// not ready.
bool BaseBanner::isImageReady() const {
  const std::optional<std::string> bytes = pictureBytes(imagePath());
  return bytes && decodeExternalImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()) != nullptr;
}

Image* BaseBanner::createImage() const {
  Texture2D* texture = createExternalTextureFromFile(imagePath());
  return texture ? Image::createWithTexture(texture) : nullptr;
}
