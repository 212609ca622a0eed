#include "game/map/SoloObject.h"

#include <string>

#include "game/map/SoloElement.h"
#include "game/media/SeamLog.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ScreenSizeMgr.h"

std::unique_ptr<SoloObject> SoloObject::createFromXml(XMLNode* item) {
  const std::string tag = item && item->name ? item->name->toStdString() : std::string();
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
  if (delegate_) delegate_->onSoloObjectPressed(this, kind_ - 1);
}

Popup* SoloObject::createMoreGamesPopup() {
  if (kind_ != kApps) return nullptr;
  // The promotion comes with the banner systems, none of which is registered here.
  SeamLog::record("SoloAppObject", "createMoreGamesPopup");
  return nullptr;
}

BaseElement* SoloObject::getElement() {
  if (!element_) {
    const Vector at{x, y};
    element_ = qvRetain<BaseElement>(kind_ == kMissions ? MissionsElement::create(at, this) : SoloElement::create(at, this));
  }
  return element_;
}

void SoloObject::releaseElement() { qvClear(element_); }
