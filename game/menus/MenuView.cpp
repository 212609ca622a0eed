// The menu's look: what buildMenuView puts on the screen, in drawing order.
#include <algorithm>
#include <cmath>

#include "game/ads/AdSeams.h"
#include "game/menus/MenuAssets.h"
#include "game/menus/MenuController.h"
#include "game/play/PromoBanner.h"
#include "game/resources/GameStrings.h"
#include "game/store/AmazonTooltip.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/TouchElement.h"

using MenuAssets::kChompelBackground;
using MenuAssets::kMainAssets;
using MenuAssets::mainQuad;

namespace {

constexpr float kUpperHalf = -0.5f, kLowerHalf = 0.5f;
constexpr int32_t kPlayCaption = 168;
constexpr int32_t kCaptionFont = 106;

// Keeps an element at its design y plus a share of the screen's extra height: the upper half of
// the menu rises by half of it, the lower half sinks by as much.
class AdjustHeightListener : public ScreenSizeMgr::Listener {
 public:
  AdjustHeightListener(float designY, float factor) : designY_(designY), factor_(factor) {}
  void onScreenSizeChanged(BaseElement* element) override {
    const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    // An extended height of 0 counts as no margin. With a design height of 1000 and an extended
    // height of 1100 the margin is 100, so factor -0.5 moves an element from y 200 to 150 and
    // factor 0.5 moves one from 800 to 850.
    const float margin = screen.extendedSize.y > 0 ? screen.extendedSize.y - screen.designSize.y : 0;
    element->y = designY_ + factor_ * margin;
  }

 private:
  float designY_;
  float factor_;
};

void adjustHeight(BaseElement* element, float factor) {
  // The element's y at this moment becomes its design y, so it must be fully placed before this
  // call. The listener computes from that stored value each time, so repeated size changes do not
  // add up.
  ScreenSizeMgr::instance().addListener(element, new AdjustHeightListener(element->y, factor));
}

void placeAtQuad(BaseElement* element, int32_t quad) {
  const QuadPlace place = mainQuad(quad);
  element->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  element->setPosition(place.x, place.y);
}

BaseElement* fileOrEmpty(int32_t file) {
  // When the resource yields no tree, an empty animation takes its place, so the button builders
  // have an element to work with.
  BaseElement* tree = createElementFromResource(file, 1);
  return tree ? tree : FlashAnimation::create();
}

Image* centredImage(int32_t atlas, int32_t quad) {
  Image* image = Image::createWithResIDQuad(makeImageId(atlas, quad));
  image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return image;
}

// The button picture of its quad; Play also carries its caption.
BaseElement* buttonFace(int32_t quad, const QvString* caption) {
  Image* face = centredImage(kMainAssets, quad);
  if (caption) {
    Text* text = Text::createWithFont(kCaptionFont, caption);
    text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    // Never wider than the button's plate.
    if (text->width > face->width * 0.62f && text->width > 0) text->setScale(face->width * 0.62f / text->width);
    face->addChild(text);
  }
  return face;
}

}  // namespace

// Builds a timeline whose second key frame runs the call after the delay; the first does nothing
// and marks the start. The caller still has to add the timeline to an element and play it.
Timeline* MenuAssets::delayedCall(float delay, std::function<void()> call) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_IMMEDIATE, [](float) {}, [](float) {}, 0));
  timeline->addKeyFrame(
      KeyFrame::makeCallback(delay, TRANSITION_LINEAR, [](float) {}, [call](float) { call(); }, 1.0f));
  return timeline;
}

// Besides the drawing order, two steps depend on earlier ones: the tooltip reads the Shop button's
// height, and rebuildPromoBanner hands the banner to hero_, so both must exist by then.
void MenuController::buildMenuView() {
  // The sky, a small gradient stretched over the screen, lined up with the scenery's centre.
  Image* sky = centredImage(kChompelBackground, 0);
  sky->setScale(5);
  const Vector skyAt = quadPlace(kChompelBackground, 0).centre(), sceneryAt = quadPlace(kChompelBackground, 1).centre();
  // Both pictures are centred on the menu, so the sky moves by the distance between their centres
  // in the atlas: with the sky's at 300 and the scenery's at 360 it goes down by 60.
  sky->setPosition(0, sceneryAt.y - skyAt.y);
  addChild(sky);
  addClouds();
  addChild(centredImage(kChompelBackground, 1));
  constexpr struct {
    int32_t quad;
    int8_t anchor;
    int32_t pin;
  } kCorners[] = {{2, BaseElement::LEFT | BaseElement::TOP, 9},
                  {3, BaseElement::RIGHT | BaseElement::TOP, 12},
                  {4, BaseElement::RIGHT | BaseElement::BOTTOM, 36},
                  {5, BaseElement::LEFT | BaseElement::BOTTOM, 33}};
  for (const auto& corner : kCorners) {
    Image* piece = Image::createWithResIDQuad(makeImageId(kChompelBackground, corner.quad));
    piece->setAnchors(corner.anchor, corner.anchor);
    addChild(piece);
    ScreenSizeMgr::instance().anchorElement(piece, corner.pin);
  }

  BaseElement* heroBox = BaseElement::create();
  heroBox->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  heroBox->setSize(width, height);
  hero_ = InteractiveChompel::createWithDelegate(this);
  heroBox->addChild(hero_);
  addChild(heroBox);

  Image* title = Image::createWithResIDQuad(makeImageId(kMainAssets, 25));
  placeAtQuad(title, 25);
  addChild(title);
  adjustHeight(title, kUpperHalf);

  candy_ = CandyChanger::createWithDelegate(this);
  placeAtQuad(candy_, 31);
  addChild(candy_);
  adjustHeight(candy_, kUpperHalf);

  facebookButton_ = createRoundButton(kFacebook, 41, 45);
  addFileButton(MenuAssets::kPlayFile, kPlay, 20, buttonFace(20, gameString(kPlayCaption)), kLowerHalf);
  // The factor 0 keeps addFileButton from registering a height listener. This button follows the
  // screen through anchorElement instead, with the same pin as the bottom right corner piece.
  AnimatedButtonEx* settings = addFileButton(MenuAssets::kSettingsFile, kSettings, 22, buttonFace(22, nullptr), 0);
  settings->setTouchIncrease(15, 15, 15, 15);
  ScreenSizeMgr::instance().anchorElement(settings, 36);
  addFileButton(MenuAssets::kCartoonsFile, kCartoons, 21, buttonFace(21, nullptr), kLowerHalf);

  shopButton_ = BouncingButton::createWithAnimation(fileOrEmpty(MenuAssets::kShopFile), buttonFace(19, nullptr), 0, 1,
                                                    2, kShop);
  shopButton_->stopBouncingAfterCycle = true;
  shopButton_->delegate = this;
  // The size comes from the quad that also places the button; addMerchandiseTooltip later relies
  // on this height.
  shopButton_->setSize(mainQuad(19).width, mainQuad(19).height);
  placeAtQuad(shopButton_, 19);
  addChild(shopButton_);
  adjustHeight(shopButton_, kLowerHalf);

  addMerchandiseTooltip();
  rebuildPromoBanner();
  // PromoBanner::create may give no banner, in which case there is nothing to force.
  if (promoBanner_) promoBanner_->checkForceShow();
}

void MenuController::rebuildPromoBanner() {
  // The promo banner of location 0 over the whole menu, with its butterfly on the hook.
  if (promoBanner_) promoBanner_->markForRemoval();
  promoBanner_ = PromoBanner::create(PromoBanner::kMainMenu, nullptr, this);
  if (promoBanner_) {
    addChild(promoBanner_);
    promoBanner_->addButterfly();
  }
  // Passed on even when null, so that the hero does not keep pointing at the banner being removed.
  hero_->setPromoBanner(promoBanner_);
}

void MenuController::onPromoBannerLink(const std::string& link) { handleLink(link); }

AnimatedButtonEx* MenuController::addFileButton(int32_t file, int32_t id, int32_t quad, BaseElement* content,
                                                float adjust) {
  // The button takes the animation's size and keeps it at its top-left corner.
  BaseElement* animation = fileOrEmpty(file);
  AnimatedButtonEx* button = AnimatedButtonEx::createWithAnimation(animation, content, 0, 1, id);
  button->delegate = this;
  button->setSize(mainQuad(quad).width, mainQuad(quad).height);
  placeAtQuad(button, quad);
  addChild(button);
  // adjustHeight reads the button's y, so it has to come after placeAtQuad.
  if (adjust != 0) adjustHeight(button, adjust);
  return button;
}

AnimatedButtonEx* MenuController::createRoundButton(int32_t id, int32_t iconQuad, int32_t placeQuad) {
  BaseElement* animation = fileOrEmpty(MenuAssets::kRoundFile);
  // The icon goes inside the animation, into the child of this name, and therefore moves with it.
  // An animation without that child simply gets no icon.
  if (BaseElement* slot = animation->getChildWithName(U"_fb"_qs)) slot->addChild(centredImage(kMainAssets, iconQuad));
  // No separate content is passed, since the icon is already part of the animation. The button is
  // given 1 and 2 where addFileButton gives 0 and 1, while timeline 0 is played below as soon as
  // the button is in place.
  AnimatedButtonEx* button = AnimatedButtonEx::createWithAnimation(animation, nullptr, 1, 2, id);
  button->delegate = this;
  button->setSize(mainQuad(placeQuad).width, mainQuad(placeQuad).height);
  placeAtQuad(button, placeQuad);
  addChild(button);
  adjustHeight(button, kUpperHalf);
  animation->playTimeline(0);
  return button;
}

// A tag over the Shop button, tilted, that opens the shop like the button.
void MenuController::addMerchandiseTooltip() {
  tooltip_ = AmazonTooltip::createTappable(this, kShop);
  placeAtQuad(tooltip_, 19);
  // Raises the tag from the button's top by the button's height less 50: for a button 120 high it
  // goes up by 70. This must precede adjustHeight, which takes the raised y as the design y.
  tooltip_->y -= shopButton_->height - 50;
  tooltip_->rotation = 10;
  addChild(tooltip_);
  // Uses the Shop button's factor, so the two keep their distance on taller screens.
  adjustHeight(tooltip_, kLowerHalf);
}

// Each of the four clouds starts at its own quad with a random picture and a random scale from its
// range, then drifts to the right in an endless loop.
void MenuController::addClouds() {
  constexpr struct {
    int32_t quad;
    float minScale, maxScale, delay;
  } kClouds[] = {{47, 1.4f, 1.7f, 0.01f}, {48, 0.2f, 0.4f, 0.2f}, {49, 0.7f, 0.9f, 0.01f}, {50, 0.9f, 1.2f, 0.4f}};
  constexpr int32_t kCloudImages[] = {18, 51, 52};
  // Falls back to the menu's own width while the extended width is 0.
  const float screenWidth = ScreenSizeMgr::instance().extendedSize.x > 0 ? ScreenSizeMgr::instance().extendedSize.x : width;
  for (const auto& cloud : kClouds) {
    // Dividing by 2 to the power of 32 maps the random number to the range 0 to 1. A draw of
    // 2147483648 gives 0.5, which makes the first cloud's scale 1.4 + 0.5 * 0.3 = 1.55.
    const float r = static_cast<float>(static_cast<double>(QvF::Random::next32()) / 4294967296.0);
    const float s = cloud.minScale + r * (cloud.maxScale - cloud.minScale);
    Image* image = Image::createWithResIDQuad(makeImageId(kMainAssets, kCloudImages[QvF::Random::uniform(3)]));
    image->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
    image->setScale(s);
    const QuadPlace start = mainQuad(cloud.quad);
    image->setPosition(start.x, start.y);
    Timeline* drift = Timeline::createWithMaxKeyFrames(2);
    drift->addKeyFrame(0, keyFrameType(TRACK_POSITION, TRANSITION_IMMEDIATE), start.x, start.y);
    // Clouds scaled above 1 drift longer: 1.55 takes 34.1 seconds, while smaller ones take 22. The
    // end lies beyond the right edge as far as a negative start lies beyond the left: from -100 on
    // a screen 800 wide it is 800 - 100 + 200 = 900.
    drift->addKeyFrame(22 * std::max(1.0f, s), keyFrameType(TRACK_POSITION, TRANSITION_LINEAR),
                       screenWidth + start.x + 2 * std::fabs(std::trunc(start.x)), start.y);
    drift->setLoopType(LOOP_REPLAY);
    const int32_t driftIndex = image->addTimeline(drift);
    // The drift has to be added first, because the delayed call starts it by index. The lambda
    // keeps a plain image pointer, which holds because the timeline running it belongs to that
    // same image.
    image->addTimelineAndPlay(MenuAssets::delayedCall(cloud.delay, [image, driftIndex] { image->playTimeline(driftIndex); }));
    addChild(image);
  }
}
