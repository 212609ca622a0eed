#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "qvframework/core/QvObject.h"

class Image;
class XMLNode;

// One own banner of the feeder's configuration: where it leads, its texts by language and its
// picture, kept in the caches folder as "bannerimage_<image id>".
class BaseBanner : public QvObject {
 public:
  // Null (nothing is a banner) without a "url" child; absent number attributes read as 0.
  static BaseBanner* createWithXml(XMLNode* node);
  // A banner made in code (tests and the built-in default picture); autoreleased.
  static BaseBanner* createWith(int32_t id, int32_t imageId, const std::string& url,
                                std::map<std::string, std::string> texts);

  // The text in the player's language, else in English; empty when neither exists.
  std::string getText() const;
  // The picture's file in the caches folder.
  std::string imagePath() const;
  // The picture file exists and holds a picture we can decode.
  virtual bool isImageReady() const;
  // The picture as an image (autoreleased); null when missing, empty or not a picture.
  Image* createImage() const;

  int32_t id = 0;
  int32_t imageId = 0;
  int32_t packId = 0;
  int32_t weight = 0;
  // "lk:..." leads inside the game; anything else is an address (see BannerLinks.h).
  std::string url;
  std::map<std::string, std::string> texts;
};
