/*
 * Asks for the player's age with a number reel and closes only on a valid one. The layout takes
 * its places from one atlas; update reads the reel on each frame to dim or light the confirm
 * button, and confirm reads it again on a press. A refused age shakes the arrow and hint, an
 * accepted one is stored before the view deactivates. Deactivation unloads the same resources that
 * queueResources asks for.
 */
#include "game/menus/CoppaController.h"

#include "game/menus/MenuSounds.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/Rollbar.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t quad(int32_t index) { return makeImageId(CoppaController::kAtlas, index); }

constexpr int32_t kPickerPlace = quad(0);
constexpr int32_t kArrow = quad(5);
constexpr int32_t kInfoUp = quad(6);
constexpr int32_t kInfoDown = quad(7);
constexpr int32_t kHintPlace = quad(8);
constexpr int32_t kConfirmPlace = quad(10);
constexpr int32_t kHeadingPlace = quad(11);
constexpr int32_t kScreenPlace = quad(12);

constexpr int32_t kConfirmEntry = 524;
constexpr int32_t kHeadingEntry = 520;
constexpr int32_t kHintEntry = 521;
constexpr int32_t kInfoAddressEntry = 522;
constexpr int32_t kHeadingFont = 106;
constexpr int32_t kHintFont = 110;
constexpr int32_t kTapSound = 356;
constexpr float kDimmedAlpha = 0.3f;
constexpr float kSpinSpeed = 100;
// Queueing and unloading share this list, so the two stay matched.
const int32_t kResources[] = {CoppaController::kAtlas, CoppaController::kBackground, -1};

// A horizontal shake about the element's place, one key frame every 0.05 s.
void addShake(BaseElement* element) {
  // The place is read here, so the element must be positioned before its shake is added.
  const float x = element->x, y = element->y;
  // One starting frame and six offsets make 7, lasting 0.3 s; the last offset is 0, which brings
  // the element back to its place.
  Timeline* shake = Timeline::createWithMaxKeyFrames(7);
  shake->addKeyFrame(0, keyFrameType(TRACK_POSITION, TRANSITION_IMMEDIATE), x, y);
  for (const float dx : {9.0f, -6.0f, 6.0f, -9.0f, 9.0f, 0.0f}) {
    shake->addKeyFrame(0.05f, keyFrameType(TRACK_POSITION), x + dx, y);
  }
  // Slot 0 is the one confirm plays.
  element->addTimelineAt(shake, 0);
}

// The element's centre on the quad's centre, with the atlas frame centred on the screen.
void centreOnQuad(BaseElement* element, int32_t imageId) {
  element->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  centerImageOnQuad(element, CoppaController::kAtlas, imageId);
  // The element is anchored by its centre, so half the quad's size moves it from the corner to the
  // middle: a 100 by 40 quad adds 50 and 20.
  const Vector size = getQuadSize(imageId);
  element->x += size.x / 2;
  element->y += size.y / 2;
}

}  // namespace

CoppaController* CoppaController::create() { return new CoppaController(); }

void CoppaController::queueResources() {
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) resources->queueResources(kResources);
}

void CoppaController::releaseResources() {
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) resources->unloadResources(kResources);
}

// Children are added back to front, so the background comes first. confirm uses arrowImage,
// hintText and agePicker without a null test, so this must run before a press can arrive.
View* CoppaController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  Image* background = Image::createWithResIDQuad(makeImageId(kBackground, 0));
  background->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  background->scaleToSize(width, height, false);
  addChild(background);

  AnimatedButtonEx* confirmation = UIFactory::createAnimatedButton70WithText(gameString(kConfirmEntry), kConfirmId, this);
  centreOnQuad(confirmation, kConfirmPlace);
  addChild(confirmation);
  confirmButton = confirmation;

  Button* info = UIFactory::createPickerButton(kInfoUp, kInfoDown, kInfoId, this, false, 1.0f);
  info->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  setPositionRelativeToQuad(info, kScreenPlace, kInfoUp);
  const Vector infoSize = getQuadSize(kInfoUp);
  info->setSize(infoSize.x, infoSize.y);
  addChild(info);

  const Vector headingBox = getQuadSize(kHeadingPlace);
  // The wrap width allows for the 0.65 scale set next: 1.5 * 0.65 is 0.975, just inside the box
  // width.
  Text* heading = Text::createWithFontAlignWidth(kHeadingFont, gameString(kHeadingEntry), Text::kCenter, 1.5f * headingBox.x);
  heading->setScale(0.65f);
  // A heading still too tall is shrunk to the box height. With a height of 120 and a box of 60, 78
  // exceeds 60 and the scale becomes 0.5.
  if (heading->height * 0.65f > headingBox.y && heading->height > 0) heading->setScale(headingBox.y / heading->height);
  centreOnQuad(heading, kHeadingPlace);
  addChild(heading);

  arrowImage = Image::createWithResIDQuad(kArrow);
  arrowImage->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  centerImageOnQuad(arrowImage, kAtlas, kArrow);
  addShake(arrowImage);
  addChild(arrowImage);

  const Vector hintBox = getQuadSize(kHintPlace);
  hintText = Text::createWithFont(kHintFont, gameString(kHintEntry));
  hintText->setAlign(Text::kCenter);
  hintText->color = RGBAColor{0, 0, 0, 1};
  hintText->fitToSize(hintBox.x, hintBox.y);
  centreOnQuad(hintText, kHintPlace);
  addShake(hintText);
  addChild(hintText);

  agePicker = Rollbar::create();
  agePicker->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  setPositionRelativeToQuad(agePicker, kScreenPlace, kPickerPlace);
  addChild(agePicker);
  return this;
}

void CoppaController::update(float dt) {
  Krel2View::update(dt);
  // Only the look changes: a dimmed button still takes presses, which lets confirm answer with the
  // shake. agePicker is set in the same initWithParent call as confirmButton, so the one test
  // covers both.
  if (confirmButton) confirmButton->color = RGBAColor{1, 1, 1, isValidAge(agePicker->getValue()) ? 1.0f : kDimmedAlpha};
}

void CoppaController::onDeactivated() {
  Krel2View::onDeactivated();
  releaseResources();
}

void CoppaController::onButtonPressed(int32_t id) {
  switch (id) {
    case kInfoId:
      QvNative::ApplicationFunctionality::openUrl(gameString(kInfoAddressEntry));
      RoadTrace::line("age gate information opened");
      // uniform(2) adds 0 or 1, so sound 356 or 357 plays.
      MenuSounds::play(kTapSound + static_cast<int32_t>(QvF::Random::uniform(2)));
      break;
    case kConfirmId: confirm(); break;
    default: break;
  }
}

void CoppaController::confirm() {
  const int32_t age = agePicker->getValue();
  // A refusal stores nothing and leaves the screen up for another try.
  if (!isValidAge(age)) {
    // No message: the arrow and the hint shake and the reel spins to show that it turns.
    arrowImage->playTimeline(0);
    hintText->playTimeline(0);
    agePicker->setVelocity(kSpinSpeed);
    agePicker->setScrollOffset(agePicker->getScrollRange());
    RoadTrace::line("age gate refused " + std::to_string(age));
    return;
  }
  // Inclusive: an age equal to kOldestChild is still restricted.
  const bool restricted = age <= kOldestChild;
  if (Preferences* prefs = Preferences::sharedInstance) {
    prefs->setBool(true, PREFS_COPPA_SHOWN, false);
    // Written only for a restricted age; any other answer leaves this key as it was.
    if (restricted) prefs->setBool(true, PREFS_COPPA_RESTRICTED, false);
    prefs->setInt(age, PREFS_USER_AGE, false);
  }
  RoadTrace::line("age gate answered " + std::to_string(age) + (restricted ? " restricted" : ""));
  // Comes last, when the answer is already stored, because onDeactivated unloads the screen's
  // resources.
  deactivate();
}
