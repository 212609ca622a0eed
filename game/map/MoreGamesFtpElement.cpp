/*
 * Builds a popup that shows one banner of a curtain system at a time and lets the player page,
 * follow its link or close it. Creation gives up unless some banner has a ready picture, and
 * starts with the first such one. Showing a banner rebuilds the whole content; paging moves the
 * index and then rebuilds the same way. The index must be set before the rebuild, because the
 * analytics events take the banner id from it and not from the banner passed in.
 */
#include "game/map/MoreGamesFtpElement.h"

#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/Banner.h"
#include "game/ads/BannerLinks.h"
#include "game/ads/CurtainBannerSystem.h"
#include "game/play/StartHubParts.h"
#include "game/play/UIFactory.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr float kDimAlpha = 0.5f;
constexpr float kDimCover = 10000;  // times the screen: the dim covers whatever the popup's scale
constexpr float kPressedScale = 0.9f;
constexpr float kGoButtonScale = 0.7f;

BaseElement* slot(BaseElement* tree, const char* name) { return tree->getChildWithName(QvString::createWithUtf8(name, -1)); }

void putCentred(BaseElement* element, BaseElement* into) {
  element->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  into->addChild(element);
}

}  // namespace

MoreGamesFtpElement* MoreGamesFtpElement::createWithSoloElement(BaseElement* soloElement, CurtainBannerSystem* system,
                                                                GameLinkHandler gameLink) {
  // Init can fail after the object exists, so a failed popup is released here and the caller gets
  // null.
  auto* popup = new MoreGamesFtpElement();
  if (!popup->initWithSoloElement(soloElement, system, std::move(gameLink))) {
    popup->release();
    return nullptr;
  }
  return qvAutorelease(popup);
}

bool MoreGamesFtpElement::initWithSoloElement(BaseElement* soloElement, CurtainBannerSystem* system,
                                              GameLinkHandler gameLink) {
  const Vector design = ScreenSizeMgr::instance().designSize;
  initWithSize({design.x, kHeight});
  setName(U"MoreGamesFtpElement"_qs);
  soloElement_ = soloElement;
  system_ = system;
  gameLink_ = std::move(gameLink);

  RectangleElement* dim = RectangleElement::create();
  dim->setSize(design.x * kDimCover, design.y * kDimCover);
  dim->ownColor = {0, 0, 0, kDimAlpha};
  putCentred(dim, this);

  // An accepted banner is not enough: the loop below also needs one whose picture is ready, else
  // the popup is refused.
  if (!system_ || !system_->hasAcceptedBanner()) return false;
  const auto& banners = system_->getBanners();
  for (size_t i = 0; i < banners.size(); ++i) {
    if (!banners[i]->isImageReady()) continue;
    bannerIndex_ = static_cast<int32_t>(i);
    setupWithBanner(banners[i]);
    return true;
  }
  return false;
}

void MoreGamesFtpElement::setupWithBanner(BaseBanner* banner) {
  // When an arrow leads here, its button is part of this old content and its press is still being
  // handled, hence the mark for removal.
  if (content_) content_->markForRemoval();
  content_ = BaseElement::create();
  content_->setSize(width, height);
  putCentred(content_, this);
  BaseElement* tree = createElementFromResource(kElementFile, 1);
  if (!tree) tree = BaseElement::create();
  putCentred(tree, content_);
  tree->playTimeline(0);

  if (BaseElement* place = slot(tree, "_banner")) {
    if (Image* picture = banner->createImage()) {
      // Each axis is scaled on its own, so the picture fills the place exactly and may lose its
      // proportions: 600 by 300 in a place of 300 by 200 gives 0.5 and about 0.67. The size check
      // avoids a division by zero.
      if (picture->width > 0 && picture->height > 0) picture->setScale(place->width / picture->width, place->height / picture->height);
      putCentred(picture, place);
    }
  }
  const auto addPicker = [this, tree](int32_t quad, int32_t id, const char* name) {
    BaseElement* place = slot(tree, name);
    if (!place) return;
    const int32_t image = makeImageId(kAtlas, quad);
    putCentred(UIFactory::createPickerButton(image, image, id, this, false, kPressedScale), place);
  };
  addPicker(kCloseQuad, kCloseButton, "_cross");
  // Counts all banners, with or without a ready picture, so an arrow may come round to the same
  // banner again.
  if (system_ && system_->getBanners().size() >= 2) {
    addPicker(kArrowQuad, kPreviousButton, "_arrow_left");
    addPicker(kArrowQuad, kNextButton, "_arrow_right");
  }
  if (BaseElement* place = slot(tree, "_btn_marker")) {
    AnimatedButtonEx* go =
        UIFactory::createAnimatedButton70WithText(QvString::createWithStdString(banner->getText()), kGoButton, this);
    go->setScale(kGoButtonScale, kGoButtonScale);
    putCentred(go, place);
  }
  // Sent on each rebuild, so paging to a banner counts as showing it too.
  logEvent("MAP_BANNER_SHOWN");
}

BaseBanner* MoreGamesFtpElement::currentBanner() const {
  if (!system_) return nullptr;
  const auto& banners = system_->getBanners();
  // The list is read afresh on each call, so an index past its end gives null.
  return bannerIndex_ >= 0 && bannerIndex_ < static_cast<int32_t>(banners.size()) ? banners[bannerIndex_] : nullptr;
}

void MoreGamesFtpElement::logEvent(const char* name) const {
  const BaseBanner* banner = currentBanner();
  const std::string id = banner ? std::to_string(banner->id) : std::string();
  AnalyticsSupervisor::instance()->logEventF2pWithParams(name, [&id](QvDictionary* params) {
    params->setObjectForKey(QvString::createWithStdString(id), U"banner_id"_qs);
  });
}

void MoreGamesFtpElement::page(int32_t step) {
  const auto& banners = system_ ? system_->getBanners() : std::vector<BaseBanner*>();
  const auto count = static_cast<int32_t>(banners.size());
  // At most one full round: if no picture is ready, the index ends where it began and the content
  // stays. Without a system count is 0, and the loop with its remainder by count does not run.
  for (int32_t tries = 0; tries < count; ++tries) {
    // Adding count keeps a step back from going negative: with 3 banners, index 0 and step -1 give
    // (-1 + 3) % 3 = 2.
    bannerIndex_ = ((bannerIndex_ + step) % count + count) % count;
    if (banners[bannerIndex_]->isImageReady()) {
      setupWithBanner(banners[bannerIndex_]);
      return;
    }
  }
}

void MoreGamesFtpElement::onButtonPressed(int32_t buttonId) {
  using namespace StartHubParts;
  playHubSound(QvF::Random::uniform(2) == 0 ? kTapSound : kTapSound2, 0);
  switch (buttonId) {
    case kCloseButton:
      // The spot's look closes; the spot stays tappable so the popup can be opened again.
      if (soloElement_) {
        if (BaseElement* look = soloElement_->getChild(0)) {
          look->stopAllTimelines();
          look->playTimeline(1);
        }
      }
      logEvent("MAP_BANNER_CLOSED");
      break;
    case kGoButton:
      if (const BaseBanner* banner = currentBanner()) {
        followBannerLink(banner->url, "more games", gameLink_);
        logEvent("MAP_BANNER_PRESSED");
      }
      break;
    case kPreviousButton: page(-1); break;
    case kNextButton: page(1); break;
    default: break;
  }
  // The base class hears every id, also those handled above, and only after the work here is done
  // with the popup's fields.
  Popup::onButtonPressed(buttonId);
}
