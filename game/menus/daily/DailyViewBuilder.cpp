/*
 * Builds the pieces of the gift calendar in two looks, one from the bundled atlases and one from
 * the pictures in a pack's zip file. The pack look tries its own entry for a piece and calls the
 * default look's static functions when the entry cannot be loaded. Each miss sets a shared flag
 * that is not cleared again. The banner and the button's place depend on that flag, so the order
 * in which the pieces are requested affects the result.
 */
#include "game/menus/daily/DailyViewBuilder.h"

#include <utility>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/daily/DailyCalendarLayout.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ResourceRecords.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

using namespace DailyCalendarLayout;

namespace {

constexpr int32_t kTitleString = 136;
constexpr int32_t kBoardQuad = 1, kButtonPlaceQuad = 30;
constexpr int32_t kBannerPlaceQuad = 0, kPromoButtonQuad = 1;
constexpr float kBannerScale = 1.15f;

Image* atlasImage(int32_t quad) { return Image::createWithResIDQuad(makeImageId(kAtlas, quad)); }

void addCovering(BaseElement* root, BaseElement* backdrop) {
  backdrop->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  root->addChild(backdrop);
  ScreenSizeMgr::instance().anchorElement(backdrop, ScreenSizeMgr::kCoverX | ScreenSizeMgr::kCoverY);
}

}  // namespace

// ---- the shipped look ---------------------------------------------------------------------

void DefaultViewBuilder::createDefaultBackground(BaseElement* root) {
  addCovering(root, Image::createWithResIDQuad(makeImageId(kBackdrop, 0)));
  root->addChild(placedAt(atlasImage(kBoardQuad), {kDesignWidth / 2, 500}));
}

void DefaultViewBuilder::createDefaultHeader(BaseElement* layer) {
  layer->addChild(placedAt(centredText(PopupWidgets::kBigFont, gameString(kTitleString), 480), kTitleCentre));
}

int32_t DefaultViewBuilder::getButtonImage() { return makeImageId(kAtlas, kButtonPlaceQuad); }

DSFSupport* DefaultViewBuilder::createDefaultDayCell(int32_t day, int32_t currentDay, const Rewards::Result& reward,
                                                 const DSFSupport::AppearedCallback& onAppeared,
                                                 const DSFSupport::ClaimedCallback& onClaimed) {
  return DSFSupportDefault::create()->initWithDay(day, currentDay, reward, onAppeared, onClaimed);
}

// ---- a banner pack's look -----------------------------------------------------------------

PromoViewBuilder::PromoViewBuilder(std::string packPath, std::string url)
    : packPath_(std::move(packPath)), url_(std::move(url)) {
  // Stays true even when pieces fall back to the default look; fallback_ records that separately.
  isPromo = true;
}

// Gives up the reference that loadSelectedDayTexture took with qvAssign.
PromoViewBuilder::~PromoViewBuilder() { qvClear(selectedDayTexture_); }

Texture2D* PromoViewBuilder::loadPackTexture(const char* entry) const {
  auto* texture = new ZippedTexture2D();
  if (!texture->initWithZipEntry(QvString::createWithStdString(packPath_), QvString::createWithUtf8(entry, -1), false,
                                 kPixelRGBA8888)) {
    return nullptr;  // the texture released itself
  }
  // Done only after a successful init, since a failed one has already released the texture. From
  // here the early return below needs no cleanup, and a caller that keeps the texture must retain
  // it.
  texture->autorelease();
  if (texture->width <= 0 || texture->height <= 0) return nullptr;
  // Pack pictures are drawn at the game's points, as the bundle's own.
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) {
    const float scale = resources->getScaleX(ResourceVariant{nullptr, 0, RESOLUTION_NONE, nullptr});
    // The horizontal scale is used on both axes, which keeps the picture's proportions. With no
    // running resource manager the texture keeps the scale it was created with.
    texture->setScale(scale, scale);
  }
  return texture;
}

// Nothing is cached here: each call reads and decodes the entry again.
Image* PromoViewBuilder::loadPackImage(const char* entry) const {
  Texture2D* texture = loadPackTexture(entry);
  return texture ? Image::createWithTexture(texture) : nullptr;
}

Texture2D* PromoViewBuilder::loadSelectedDayTexture() {
  // One texture serves the cards of all days, so it is decoded once. A failed load leaves the
  // field null, and the next card tries again.
  if (!selectedDayTexture_) qvAssign(selectedDayTexture_, loadPackTexture("day_selected.png"));
  return selectedDayTexture_;
}

BaseElement* PromoViewBuilder::createDayDecoration(int32_t day) {
  // Days count from 0 but the entries from 1, so day 4 loads "char_5.png". The temporary string
  // lives until the end of the full expression, which keeps the pointer valid during the call.
  Image* figure = loadPackImage(QvString::format("char_%1.png", day + 1)->toStdString().c_str());
  if (!figure) return nullptr;
  // A breath from its feet: stretched up and back, played while the day is lit.
  Timeline* breath = Timeline::createWithMaxKeyFrames(4);
  // The first and last heights are equal, so the replay joins without a jump. The number of
  // heights must match both the loop below and the key frame limit above.
  const float heights[] = {1.0f, 1.09f, 1.01f, 1.0f};
  for (int32_t k = 0; k < 4; ++k) {
    breath->addKeyFrame(0.2f * static_cast<float>(k), keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1.0f, heights[k]);
  }
  breath->loopType = LOOP_REPLAY;
  // Only attached here, not started; whoever lights the day has to play timeline 0.
  figure->addTimelineAt(breath, 0);
  // Moves the pivot from the middle to the bottom edge. A figure 200 high gets it 100 below its
  // middle, so at 1.09 it is 218 high and all the extra 18 goes upwards.
  figure->setRotationCenter(0, figure->height * 0.5f);
  return figure;
}

void PromoViewBuilder::addBackground(BaseElement* root) {
  Image* background = loadPackImage("background.jpg");
  if (!background) {
    // Besides this piece, the flag also moves the banner and the button to their default handling,
    // because applyBanner and getButtonImage read it.
    fallback_ = true;
    return DefaultViewBuilder::createDefaultBackground(root);
  }
  addCovering(root, background);
}

void PromoViewBuilder::addHeader(BaseElement* layer) {
  Image* head = loadPackImage("head.png");
  if (!head) {
    fallback_ = true;
    return DefaultViewBuilder::createDefaultHeader(layer);
  }
  head->setAnchors(BaseElement::HCENTER | BaseElement::TOP, BaseElement::HCENTER | BaseElement::TOP);
  layer->addChild(head);
  ScreenSizeMgr::instance().anchorElement(head, ScreenSizeMgr::kTop | ScreenSizeMgr::kScaleX);
}

void PromoViewBuilder::applyBanner(BaseElement* root) {
  // After an earlier miss the pack is not even searched for a banner.
  Image* banner = fallback_ ? nullptr : loadPackImage("banner.png");
  if (!banner) {
    // A missing banner has no default picture to replace it, but the flag still matters:
    // getButtonImage then returns the default place.
    fallback_ = true;
    return;
  }
  banner->setScale(kBannerScale);
  placedAt(banner, quadCentreOnBoard(makeImageId(kMarkersAtlas, kBannerPlaceQuad)));
  banner->setTouchMode(BaseElement::kOwnTouchNeedsHit, true);
  // The handler captures this builder, so the builder must outlive the banner. The calendar keeps
  // it in a member for that reason.
  banner->setTouchHandler(BaseElement::kTouchDown, [this](float, float, int32_t) { return onBannerTouched(); });
  root->addChild(banner);
}

bool PromoViewBuilder::onBannerTouched() {
  // An empty address opens nothing, yet the press is still logged and the touch still counts as
  // handled.
  if (!url_.empty()) QvNative::ApplicationFunctionality::openUrl(QvString::createWithStdString(url_));
  Preferences* prefs = Preferences::sharedInstance;
  // This is the raw stored number, without the missed-period and range checks of getCurrentDay.
  // After a missed day it may be 3 while the calendar shows day 0.
  const int32_t day = prefs ? prefs->getInt(DailySpinFtpConfig::dayKey()) : 0;
  AnalyticsSupervisor::instance()->logEventF2pWithParams("LAUNCH_PROMOBANNER_PRESSED", [day](QvDictionary* params) {
    params->setObjectForKey(QvNumber::numberWithInt(day), U"day"_qs);
  });
  return true;
}

int32_t PromoViewBuilder::getButtonImage() {
  // Ask for this after the background, header and banner are built, since a miss in any of them
  // changes the answer. The temporary default builder is there only to reach its non-static
  // method.
  return fallback_ ? DefaultViewBuilder().getButtonImage() : makeImageId(kMarkersAtlas, kPromoButtonQuad);
}

DSFSupport* PromoViewBuilder::createDayCell(int32_t day, int32_t currentDay, const Rewards::Result& reward,
                                            const DSFSupport::AppearedCallback& onAppeared,
                                            const DSFSupport::ClaimedCallback& onClaimed, BaseElement* decoration) {
  Image* card = loadPackImage(QvString::format("day_%1.png", day + 1)->toStdString().c_str());
  // A card needs both its own picture and the shared selected one. Without the first, the second
  // is not loaded, so the single null test below covers both misses.
  Texture2D* selected = card ? loadSelectedDayTexture() : nullptr;
  if (!selected) {
    fallback_ = true;
    // The default card takes no decoration, so a figure passed in for this day is not put on it.
    return DefaultViewBuilder::createDefaultDayCell(day, currentDay, reward, onAppeared, onClaimed);
  }
  // Each card gets its own image element over the one shared texture.
  return DSFSupportCustomizable::create()->initWithDay(day, currentDay, reward, onAppeared, onClaimed, card,
                                                       Image::createWithTexture(selected), decoration);
}
