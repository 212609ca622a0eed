#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "qvframework/ui/Popup.h"

class BaseBanner;
class CurtainBannerSystem;

// The map's more-games popup: the map_more_games curtain system's banners one at a time, each
// picture in the popup's frame with its text on the go button; arrows page through the banners
// whose pictures are ready, the go button follows the banner's link.
class MoreGamesFtpElement : public Popup {
 public:
  static constexpr int32_t kElementFile = 55;  // "popup_more_apps.pb"
  static constexpr int32_t kAtlas = 186;       // "popup_more_apps"
  static constexpr int32_t kArrowQuad = 5, kCloseQuad = 6;
  static constexpr int32_t kCloseButton = 0, kPreviousButton = 12, kNextButton = 13, kGoButton = 14;
  static constexpr float kHeight = 300;
  // Hears the links inside the game ("lk:..."); the rest leave through the banner link rule.
  using GameLinkHandler = std::function<void(const std::string&)>;

  // Over the map element that opens it; null without a system or while no banner's picture is
  // ready.
  static MoreGamesFtpElement* createWithSoloElement(BaseElement* soloElement, CurtainBannerSystem* system,
                                                    GameLinkHandler gameLink);
  // Replaces the content with the banner's picture, text and buttons.
  void setupWithBanner(BaseBanner* banner);
  void onButtonPressed(int32_t buttonId) override;

  int32_t getBannerIndex() const { return bannerIndex_; }
  BaseElement* getBannerContent() const { return content_; }

 private:
  bool initWithSoloElement(BaseElement* soloElement, CurtainBannerSystem* system, GameLinkHandler gameLink);
  // Steps from the current banner by step (wrapping) to the next one whose picture is ready.
  void page(int32_t step);
  BaseBanner* currentBanner() const;
  void logEvent(const char* name) const;

  BaseElement* soloElement_ = nullptr;  // not retained: the map keeps it
  CurtainBannerSystem* system_ = nullptr;
  BaseElement* content_ = nullptr;  // a child
  int32_t bannerIndex_ = 0;
  GameLinkHandler gameLink_;
};
