#pragma once

#include <cstdint>
#include <memory>
#include <string>

class BaseElement;
class CurtainBannerSystem;
class Popup;
class SoloObject;
class XMLNode;

// The map screen's side of the solo items.
class SoloObjectDelegate {
 public:
  virtual ~SoloObjectDelegate() = default;
  // kind 0 ad spot, 1 application spot, 2 missions board.
  virtual void onSoloObjectPressed(SoloObject* object, int32_t kind) = 0;
  // A link inside the game ("lk:...") that the application spot's popup followed.
  virtual void onSoloObjectLink(SoloObject*, const std::string&) {}
};

// A thing on the map outside the road (the ad spot, the promoted-application spot, the missions
// board): never locked, its tap goes to the map screen with its kind.
class SoloObject {
 public:
  enum Kind : int32_t { kAds = 1, kApps = 2, kMissions = 3 };
  // Level 1-17, counted from 0 in the first pack.
  static constexpr int32_t kAppSpotLevel = 16;

  // By tag: "soloAds", "soloApps", "missions"; null for any other.
  static std::unique_ptr<SoloObject> createFromXml(XMLNode* item);
  ~SoloObject();

  void onPressed();
  // The application spot's more-games popup over its map element; null for the other kinds and
  // while no banner of the map's more-games system has its picture ready.
  Popup* createMoreGamesPopup();
  // The application spot's banners: the map_more_games curtain system; null for other kinds.
  CurtainBannerSystem* bannerSystem() const;
  // The application spot goes on the map once level 1-17 is won while a banner of its system
  // has its picture ready.
  bool isAppSpotOffered() const;
  // The item's map element, made once at its place.
  BaseElement* getElement();
  // Drops the map element (made by the map screen).
  void releaseElement();
  void setDelegate(SoloObjectDelegate* delegate) { delegate_ = delegate; }
  int32_t getKind() const { return kind_; }

  // Twice the document's integers; y moved down by the screen's vertical offset.
  float x = 0;
  float y = 0;

 private:
  SoloObject(int32_t kind, XMLNode* item);

  int32_t kind_;
  SoloObjectDelegate* delegate_ = nullptr;
  BaseElement* element_ = nullptr;  // retained
};
