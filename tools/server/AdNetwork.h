#pragma once

#include <json/json.h>

#include <map>
#include <string>

// The local ad networks' side of the reference server: which placements (interstitial sites)
// and rewarded-video games have an ad to fill, and what a fill answers. Every placement fills
// until a test says otherwise. Not locked: the server's own mutex guards it.
class AdNetwork {
 public:
  // A fill answer: {"fill": true, "id", "creative": the creative's path} or {"fill": false}.
  // kind: "site" (an interstitial placement) or "game" (a rewarded-video game).
  Json::Value fill(const std::string& kind, const std::string& id);
  // A native ad for the site: {"fill": true, "id", "title", "cta", "icon": the icon's path,
  // "image": the page picture's path} or {"fill": false}. The titles come from a fixed list in
  // turn, some with HTML entities as networks send them.
  Json::Value nativeAd(const std::string& site);
  // An impression or a click ("impression", "click") of a served native ad; the counts by id as
  // {"impression": {ID: N}, "click": {ID: N}}.
  void report(const std::string& what, const std::string& id);
  Json::Value reports() const;
  // Whether the placement (or game) fills from now on; kind "native" for a native site.
  void setFills(const std::string& kind, const std::string& id, bool fills);
  void reset();

 private:
  std::map<std::string, bool> fills_;  // "kind:id"; absent: fills
  int served_ = 0;
  int nativeServed_ = 0;  // the native ads' titles go by their own count
  Json::Value reports_{Json::objectValue};
};

// A native ad's icon: the same drawing, square.
std::string drawNativeIconPng(const std::string& name);

// The creative of a fill: the hero in the hills beside a candy, on a sky of its own colour (the
// same name, the same picture), as a PNG of the given size.
std::string drawAdCreativePng(const std::string& name, int width, int height);
