#include "game/play/StartHubParts.h"

#include <algorithm>
#include <string>

#include "game/level/model/Challenge.h"
#include "game/media/SoundMgr.h"
#include "game/play/BlueStartHub.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/BidiOrder.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Image.h"

namespace StartHubParts {
namespace {

constexpr int32_t kStringsTable = 376;
constexpr int32_t kSmallFont = 110;
constexpr int32_t kMissionInfo = 209;
constexpr int32_t kHubAtlas = 226, kPaperQuad = 2;  // "result_screen_ftp_2"'s paper
constexpr float kIconGap = 15, kTextScale = 0.7f;
constexpr float kRowOverlap = -18;  // the description box's offset between rows

std::function<QvString*()>& levelLabelSource() {
  static std::function<QvString*()> source;
  return source;
}

}  // namespace

FlashAnimation* scenePart(const std::vector<int32_t>& scenes) {
  FlashAnimation* part = createFilteredElement(BlueStartHub::kElementFile, true, scenes);
  if (!part) part = FlashAnimation::create();
  part->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return part;
}

void putInto(BaseElement* element, const QvString* partName, BaseElement* child) {
  if (!element) return;
  // Without the part (art missing) the child joins the element itself: it stays owned, as the
  // screens keep using it after the pool let go of it.
  BaseElement* part = element->getChildWithName(partName);
  if (!part) {
    element->addChild(child);
    return;
  }
  part->removeAllChildren();
  part->addChild(child);
}

QvString* tabAreaName(int32_t tab) { return QvString::createWithStdString("tab_" + std::to_string(tab + 1)); }

QvString* tabLockName(int32_t tab) { return QvString::createWithStdString("tab_lock_" + std::to_string(tab + 1)); }

QvString* medalLightName(int32_t tab) {
  return QvString::createWithStdString("medal_light_" + std::to_string(tab + 1) + "_2");
}

QvString* hubString(int32_t entry) {
  QvString* text = getResourceString((kStringsTable << 16) | entry);
  return text ? text : U""_qs;
}

QvString* currentLevelLabel() {
  if (levelLabelSource()) return levelLabelSource()();
  return QvString::createWithStdString(std::to_string(ProgressPrefs::getCurrentPack() + 1) + "-" +
                                       std::to_string(ProgressPrefs::getCurrentLevel() + 1));
}

void setLevelLabelSource(std::function<QvString*()> source) { levelLabelSource() = std::move(source); }

void playHubSound(int32_t id, int32_t loops) {
  QvF::Application* app = QvF::Application::instance();
  if (app && app->soundMgr) app->soundMgr->playSound(id, loops, 1.0f);
}

void stopHubSound(int32_t id) {
  QvF::Application* app = QvF::Application::instance();
  if (auto* sounds = dynamic_cast<SoundMgr*>(app ? app->soundMgr : nullptr)) sounds->stopSound(id, 1);
}

bool hubSoundLoaded(int32_t id) {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  return resources && resources->hasResource(id);
}

bool hubSoundFailed(int32_t id) {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  return resources && resources->wasReportedUnloadable(id);
}

BaseElement* createMissionDescription(const Challenge* challenge) {
  // The box fills the paper less a margin each side; each row's icon and text sit centred in it.
  const float paperWidth = getQuadSize(makeImageId(kHubAtlas, kPaperQuad)).x;
  const float width = paperWidth > 0 ? paperWidth - 2 * kPaperMargin : 450;
  VBox* box = VBox::create();
  box->initWithOffsetAlignWidth(kRowOverlap, BaseElement::HCENTER, width);
  box->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  const ChallengeDescription items = Challenge::createDescriptionFtp(challenge);
  const float rowHeight = getQuadSize(makeImageId(kMissionInfo, 18)).y + 30;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ChallengeDescriptionItem& item = items[i];
    BaseElement* row = BaseElement::create();
    row->setSize(width, rowHeight);
    const float iconWidth = item.icon ? item.icon->width + kIconGap : 0;
    const float textSpace = width - iconWidth;
    RichText* text = RichText::createFittingWithImages(item.caption ? item.caption : U""_qs, kSmallFont, kSmallFont,
                                                       textSpace * 1.3f, 100, 0.5f, 1.0f, {});
    // A word wider than the line even at the smallest fitting scale still shrinks into it.
    const float scale = text->width > 0 ? std::min(kTextScale, textSpace / text->width) : kTextScale;
    const float left = (width - iconWidth - text->width * scale) / 2;
    // A caption read right to left has its icon on its right, where reading starts.
    const QvString* caption = item.caption ? item.caption : U""_qs;
    const bool rightToLeft = BidiOrder::isRightToLeftParagraph(caption->units(), caption->length());
    if (item.icon) {
      item.icon->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::VCENTER);
      item.icon->x = rightToLeft ? width - left - item.icon->width : left;
      row->addChild(item.icon);
    }
    text->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::VCENTER);
    text->setRotationCenterByAnchor(BaseElement::LEFT);
    text->setScale(scale);
    text->x = rightToLeft ? left : left + iconWidth;
    text->color = startHubTextColor();
    row->addChild(text);
    box->addChild(row);
    if (items.size() == 2 && i == 0) {
      Text* plus = Text::createWithFont(kSmallFont, U"+"_qs);
      plus->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
      plus->color = startHubTextColor();
      // The box's rows overlap: the sign gets a line of its own, as high as itself beyond both
      // overlaps, so it stands between the two captions instead of over the first.
      BaseElement* between = BaseElement::create();
      between->setSize(width, plus->height - 2 * kRowOverlap);
      between->addChild(plus);
      box->addChild(between);
    }
  }
  // Many conditions make a column taller than the paper: the whole box shrinks into it.
  const float paperHeight = getQuadSize(makeImageId(kHubAtlas, kPaperQuad)).y;
  const float room = paperHeight - 2 * kPaperMarginY;
  if (paperHeight > 0 && box->height > room) box->setScale(room / box->height);
  return box;
}

}  // namespace StartHubParts
