/*
 * Turns a map document node into a solo item, builds its map element on demand and passes taps on.
 * The element holds a plain pointer back to its item, so a tap runs from element to item to
 * delegate, and the item must outlive the element's use of it.
 */
#include "game/map/SoloObject.h"

#include <algorithm>
#include <string>

#include "game/ads/Banner.h"
#include "game/ads/BannerSystemManager.h"
#include "game/ads/CurtainBannerSystem.h"
#include "game/map/MoreGamesFtpElement.h"
#include "game/map/SoloAdsElement.h"
#include "game/map/SoloElement.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ScreenSizeMgr.h"

std::unique_ptr<SoloObject> SoloObject::createFromXml(XMLNode* item) {
  const std::string tag = item && item->name ? item->name->toStdString() : std::string();
  // Zero means no known tag, so the kinds start at 1; a null item or one without a name also ends
  // as null.
  int32_t kind = 0;
  if (tag == "soloAds") kind = kAds;
  if (tag == "soloApps") kind = kApps;
  if (tag == "missions") kind = kMissions;
  return kind ? std::unique_ptr<SoloObject>(new SoloObject(kind, item)) : nullptr;
}

SoloObject::SoloObject(int32_t kind, XMLNode* item) : kind_(kind) {
  x = 2.0f * static_cast<float>(item->intAttribute(U"x"_qs));
  y = 2.0f * static_cast<float>(item->intAttribute(U"y"_qs)) + ScreenSizeMgr::instance().offset.y;
}

SoloObject::~SoloObject() { releaseElement(); }

void SoloObject::onPressed() {
  // Kinds are stored from 1 but reported from 0: the missions board, stored as 3, arrives as 2.
  if (delegate_) delegate_->onSoloObjectPressed(this, kind_ - 1);
}

Popup* SoloObject::createMoreGamesPopup() {
  if (kind_ != kApps) return nullptr;
  // The callback reads delegate_ when a link is followed, not now, and captures the bare object,
  // which must still exist then.
  return MoreGamesFtpElement::createWithSoloElement(getElement(), bannerSystem(), [this](const std::string& link) {
    if (delegate_) delegate_->onSoloObjectLink(this, link);
  });
}

CurtainBannerSystem* SoloObject::bannerSystem() const {
  return kind_ == kApps ? BannerSystemManager::instance()->getCurtainSystem(kBannerMapMoreGames) : nullptr;
}

bool SoloObject::isAppSpotOffered() const {
  const CurtainBannerSystem* system = bannerSystem();
  if (!system || !system->hasAcceptedBanner()) return false;
  const auto& banners = system->getBanners();
  const bool ready = std::any_of(banners.begin(), banners.end(), [](const BaseBanner* b) { return b->isImageReady(); });
  return ready && ProgressPrefs::isLevelWon(0, kAppSpotLevel);
}

BaseElement* SoloObject::getElement() {
  if (!element_) {
    const Vector at{x, y};
    SoloElement* element = nullptr;
    if (kind_ == kMissions) element = MissionsElement::create(at, this);
    else if (kind_ == kApps) element = SoloAppElement::create(at, this);
    else element = SoloAdsElement::create(at, this);
    // Retained until releaseElement. The position is read only here, so changing x or y later does
    // not move an existing element.
    element_ = qvRetain<BaseElement>(element);
  }
  return element_;
}

void SoloObject::releaseElement() { qvClear(element_); }
