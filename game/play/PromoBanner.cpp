/*
 * Lowers a promo board over a screen and lets the player pull it by a rope. A small Box2D world
 * does the moving: a driver body slides vertically, open() and close() turn its motor round, and
 * update() steps the world and copies the driver's place to the board, the darkness behind it and
 * the leaves. Setup has to run in the order filter, board, physics, content, since later steps
 * read what earlier ones left. The first picture is built directly; later ones come through the
 * loader, which startNextContent() starts and update() polls.
 */
#include "game/play/PromoBanner.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/Banner.h"
#include "game/ads/BannerLinks.h"
#include "game/ads/BannerSystemManager.h"
#include "game/effects/LevelParticles.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/ContactListener.h"
#include "game/level/objects/Rope.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/play/PromoBannerParts.h"
#include "game/play/StartHubParts.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

using PhysicsUnits::kPixelsPerMeter;

// Places of the promo atlas.
enum PromoQuad : int32_t {
  kHookQuad = 0,
  kBackQuad = 1,
  kRailQuad = 2,
  kTitleQuad = 3,
  kCloseQuad = 4,
  kNextQuad = 5,
  kPrevQuad = 6,
  kWindowQuad = 7,
  kLeftLeavesQuad = 8,
  kButtonPlace = 9,
  kRopeTopPlace = 10,
  kHookPlace = 11,
  kRightLeavesQuad = 12,
};
constexpr int32_t kFirstLeafQuad = 20, kLastLeafQuad = 21;  // of the menu atlas
constexpr int32_t kTitleString = 37, kDefaultButtonString = 38;
constexpr float kSliderLimit = PromoBanner::kTravel / kPixelsPerMeter;
constexpr float kPulledLimit = (PromoBanner::kTravel + PromoBanner::kPullFurther) / kPixelsPerMeter;
constexpr float kStep = PhysicsUnits::kStep;
constexpr float kHoldHz = 2, kHoldDamping = 0.5f;
constexpr float kHoldAnchorX = 600;
constexpr float kDriverFromRight = 42, kHookRight = 30, kHookRopeShift = -45;
constexpr float kBlackHeight = 200;
constexpr float kDarkAreaMargin = 40;
constexpr float kTextButtonScale = 0.7f, kPickerPressed = 0.8f, kArrowMargin = 20;
// The overlay takes taps once the board is down; Box2D leaves the slider a hair off its limit.
constexpr float kFullyOpen = 0.99f;
constexpr float kFrontLeavesY = -50, kBackLeavesY = 200;

int32_t promo(int32_t quad) { return makeImageId(PromoBanner::kAtlas, quad); }
int32_t defaultPicture() { return makeImageId(PromoBanner::kDefaultPicture, 0); }
const ScreenSizeMgr& screen() { return ScreenSizeMgr::instance(); }

// The board's parts are placed from its top-left corner, so they slide with it.
void addToBoard(BaseElement* board, BaseElement* part) {
  part->parentAnchor = BaseElement::TOP | BaseElement::LEFT;
  board->addChild(part);
}

BaseElement* quadImage(int32_t quad) {
  Image* image = Image::createWithResIDQuad(promo(quad));
  setPositionToQuadOffset(image, promo(quad));
  return image;
}

// The dark area under the open board: takes every touch so the screen below stays still; a tap
// below the board, once it is fully down, closes it.
class DarkOverlay : public RectangleElement {
 public:
  static DarkOverlay* createFor(PromoBanner* owner) {
    auto* overlay = new DarkOverlay();
    overlay->init();
    overlay->banner = owner;
    overlay->ownColor = {0, 0, 0, 0};
    const Vector size = screen().extendedSize;
    overlay->setSize(size.x, size.y);
    overlay->x = -screen().offset.x;
    overlay->y = -screen().offset.y;
    // Starts untouchable; open() switches its touches on and close() off, so a closed board leaves
    // the screen below usable.
    overlay->setTouchMode(kTouchable, false);
    return qvAutorelease(overlay);
  }
  bool onTouchDown(float, float touchY, int32_t) override {
    // An open board has y = -offset.y, which puts the rail's lower edge at rail.y - offset.y; taps
    // count from 40 above that edge downwards.
    const Vector rail = getQuadOffset(promo(kRailQuad)) + getQuadSize(promo(kRailQuad));
    if (touchY > rail.y - kDarkAreaMargin - screen().offset.y && banner->openness() >= kFullyOpen) {
      banner->onButtonPressed(PromoBanner::kDarkArea);
    }
    return true;
  }
  bool onTouchMove(float, float, int32_t) override { return true; }
  bool onTouchUp(float, float, int32_t) override { return true; }

 private:
  PromoBanner* banner = nullptr;
};

void putInt(QvDictionary* params, const char* key, int32_t value) {
  params->setObjectForKey(QvNumber::numberWithInt(value), QvString::createWithUtf8(key, -1));
}
void putText(QvDictionary* params, const char* key, const std::string& value) {
  params->setObjectForKey(QvString::createWithStdString(value), QvString::createWithUtf8(key, -1));
}

}  // namespace

PromoBanner* PromoBanner::create(int32_t location, CurtainBannerSystem::Filter filter, PromoBannerDelegate* delegate) {
  auto* banner = new PromoBanner();
  // A failed init leaves the object half built, and release() then runs dealloc(), which therefore
  // checks the system, rope and hook for null.
  if (!banner->initWithLocation(location, std::move(filter), delegate)) {
    banner->release();
    return nullptr;
  }
  return qvAutorelease(banner);
}

bool PromoBanner::initWithLocation(int32_t where, CurtainBannerSystem::Filter accepts, PromoBannerDelegate* listener) {
  BaseElement::init();
  setName(U"PromoBanner"_qs);
  location = where;
  delegate = listener;
  curtainSystem = BannerSystemManager::instance()->getCurtainSystem(location);
  if (!curtainSystem) return false;
  filter = std::move(accepts);
  // Set before anything asks the system for banners, as both the test below and the arrows in
  // buildBoard() go by accepted banners.
  curtainSystem->setFilter(filter);
  // The pause menu gets no board without an accepted banner; elsewhere the default picture stands
  // in. The filter is taken off and the pointer cleared, so dealloc() leaves the system alone.
  if (location == kPauseMenu && !curtainSystem->hasAcceptedBanner()) {
    curtainSystem->setFilter(nullptr);
    curtainSystem = nullptr;
    return false;
  }
  curtainSystem->delegate = this;
  const Vector design = screen().designSize;
  setSize(design.x, design.y);
  // In the pause menu there is neither a dark overlay nor leaf layers, so later code tests these
  // pointers. The back layer is added before the board and the front layer after the hook, which
  // puts leaves on both sides.
  if (location != kPauseMenu) {
    overlay = DarkOverlay::createFor(this);
    addChild(overlay);
    backLayer = BaseElement::create();
    addChild(backLayer);
  }
  buildBoard();
  if (!buildPhysics()) return false;
  if (location != kPauseMenu) {
    frontLayer = BaseElement::create();
    addChild(frontLayer);
  }
  // A forced banner goes before the current one. If its image cannot be made, the default picture
  // is shown and shownBanner stays null.
  BaseBanner* first = curtainSystem->takeForcedBanner();
  if (!first) first = curtainSystem->getCurrentBanner();
  Image* picture = first ? first->createImage() : nullptr;
  placeContent(buildContent(first, picture ? picture->texture : nullptr), picture ? first : nullptr);
  closed = true;
  trace("built " + (shownBanner ? std::to_string(shownBanner->id) : std::string("default")));
  return true;
}

void PromoBanner::buildBoard() {
  const Vector offset = screen().offset;
  const Vector design = screen().designSize;
  const Vector rail = getQuadOffset(promo(kRailQuad)) + getQuadSize(promo(kRailQuad));
  board = BaseElement::create();
  board->setName(U"board"_qs);
  board->setSize(design.x, rail.y);
  board->y = -kTravel - offset.y;
  addChild(board);

  // Above the board's top edge: black, so a board pulled further down never shows a gap.
  auto* black = RectangleElement::create();
  const float side = std::max(screen().extendedSize.x, screen().extendedSize.y);
  black->setSize(side, kBlackHeight);
  black->ownColor = {0, 0, 0, 1};
  // Centred on the design width: a width of 320 and a side of 480 give x = -80.
  black->x = (design.x - side) / 2;
  black->y = -kBlackHeight;
  addToBoard(board, black);

  addToBoard(board, quadImage(kBackQuad));
  contentSlot = BaseElement::create();  // keeps the content's place in the board's order
  addToBoard(board, contentSlot);
  for (int32_t quad : {kWindowQuad, kRailQuad, kLeftLeavesQuad, kRightLeavesQuad, kTitleQuad, kRopeTopPlace}) {
    addToBoard(board, quadImage(quad));
  }
  Text* title = Text::createWithFont(UIFactory::kCaptionFont, gameString(kTitleString));
  title->fitToWidth(getQuadSize(promo(kTitleQuad)).x * 0.8f);
  setPositionToQuadCenter(title, promo(kTitleQuad));
  addToBoard(board, title);

  addToBoard(board, UIFactory::createPickerButton(promo(kCloseQuad), promo(kCloseQuad), kClose, this, true, kPickerPressed));
  nextButton = UIFactory::createPickerButton(promo(kNextQuad), promo(kNextQuad), kNext, this, true, kPickerPressed);
  prevButton = UIFactory::createPickerButton(promo(kPrevQuad), promo(kPrevQuad), kPrevious, this, true, kPickerPressed);
  for (Button* arrow : {nextButton, prevButton}) {
    arrow->setTouchIncrease(kArrowMargin, kArrowMargin, kArrowMargin, kArrowMargin);
    addToBoard(board, arrow);
  }
  enableArrows(severalBanners());
}

bool PromoBanner::buildPhysics() {
  const Vector offset = screen().offset;
  world = std::make_unique<b2World>(b2Vec2(0, PhysicsUnits::kGravityY));
  world->SetAllowSleeping(false);
  world->SetDestructionListener(&DestructionListener::instance());
  b2BodyDef ground;
  groundBody = world->CreateBody(&ground);

  MasterGameDesign& designs = MasterGameDesign::instance();
  const QvDictionary* driverDesign = designs.getDesign(U"curtain_driver"_qs);
  const float driverX = screen().designSize.x + offset.x - kDriverFromRight;
  // At rest the driver stands kDriverTop above the screen's top edge, tall screens included;
  // update() measures the opening from this height.
  const float driverY = -kDriverTop - offset.y;
  driverBody = driverDesign ? BodyBuilder::createBodyAt(world.get(), driverDesign, driverX / kPixelsPerMeter,
                                                         driverY / kPixelsPerMeter)
                            : nullptr;
  if (!driverBody) return false;

  b2PrismaticJointDef sliderDef;
  // The joint takes the driver's present place as translation 0 and y as its axis, so the limits
  // let it move down by kTravel pixels and not above its start.
  sliderDef.Initialize(groundBody, driverBody, driverBody->GetPosition(), b2Vec2(0, 1));
  sliderDef.enableLimit = true;
  sliderDef.lowerTranslation = 0;
  sliderDef.upperTranslation = kSliderLimit;
  sliderDef.enableMotor = true;
  sliderDef.maxMotorForce = kMotorForce;
  // A negative speed drives upwards, so the board is held shut from the first step.
  sliderDef.motorSpeed = -kMotorSpeed;
  sliderDef.collideConnected = true;
  slider = static_cast<b2PrismaticJoint*>(world->CreateJoint(&sliderDef));

  const Vector hookPlace = getQuadCenter(promo(kHookPlace));
  // The hook's height is read from the closed board, so buildBoard() must have run.
  hook = HookButton::create()->initWithWorld(world.get(), hookPlace.x + offset.x + kHookRight,
                                             hookPlace.y + board->y, kHook, this);
  if (!hook) return false;
  const float ropeLength = hookPlace.y - getQuadCenter(promo(kRopeTopPlace)).y;
  rope = Rope::create()->initWithBodies(world.get(), driverBody, hook->getBody(), ropeLength, {0, 0},
                                        {0, kHookRopeShift});
  if (!rope) return false;
  rope->setSoundsEnabled(false);
  addChild(rope);
  addChild(hook);
  return true;
}

BaseElement* PromoBanner::buildContent(BaseBanner* banner, Texture2D* texture) {
  // The default picture's quad sets the place and height for a banner's picture too, while the
  // width is that of the whole screen.
  const Vector place = getQuadOffset(defaultPicture());
  const Vector size = getQuadSize(defaultPicture());
  BaseElement* built = BaseElement::create();
  built->parentAnchor = TOP | LEFT;
  const float width = screen().extendedSize.x;
  built->setSize(width, size.y);
  built->x = (screen().designSize.x - width) / 2;
  built->y = place.y;

  Image* picture = texture ? Image::createWithTexture(texture) : nullptr;
  AnimatedButtonEx* button = nullptr;
  float buttonY = 0;
  if (banner && picture) {
    const std::string text = banner->getText();
    // A banner without text, or with the text #hidden, gets a picture but no link button.
    if (!text.empty() && text != "#hidden") {
      button = UIFactory::createAnimatedButton70WithText(QvString::createWithStdString(text), kLink, this);
      buttonY = getQuadOffset(promo(kButtonPlace)).y - place.y;
    }
    // Any picture fills the place of the default one, stretched to the screen's width.
    if (picture->width > 1 && picture->height > 1) picture->setScale(width / picture->width, size.y / picture->height);
  } else {
    picture = Image::createWithResIDQuad(defaultPicture());
    // Only the width is stretched, as the height is the quad's own; the lower bound of 1 keeps a
    // picture without a width from dividing by zero.
    picture->setScale(width / std::max(1.0f, picture->width), 1);
    button = UIFactory::createAnimatedButton70WithText(gameString(kDefaultButtonString), kDefault, this);
    buttonY = getQuadCenter(promo(kButtonPlace)).y - place.y;
  }
  picture->setAnchors(CENTER, CENTER);
  built->addChild(picture);
  if (button) {
    button->setScale(kTextButtonScale, kTextButtonScale);
    button->setAnchors(CENTER, TOP | HCENTER);
    button->y = buttonY;
    built->addChild(button);
  }
  return built;
}

// Drops the old content with its buttons and holds a reference to the banner now shown. A null
// banner means the default picture; the link button and the reports go by this.
void PromoBanner::placeContent(BaseElement* replacement, BaseBanner* banner) {
  contentSlot->removeAllChildren();
  contentSlot->addChild(replacement);
  content = replacement;
  qvRelease(shownBanner);
  shownBanner = qvRetain(banner);
}

void PromoBanner::startNextContent() {
  if (curtainSystem) loader_.start(curtainSystem->getCurrentBanner());
}

void PromoBanner::takeDecodedContent() {
  BaseBanner* banner = nullptr;
  Texture2D* texture = nullptr;
  if (!loader_.take(banner, texture)) return;
  // A banner whose texture did not come falls back to the default picture and is not recorded as
  // shown.
  placeContent(buildContent(banner, texture), texture ? banner : nullptr);
}

float PromoBanner::boardY() const { return board->y; }

void PromoBanner::update(float dt) {
  BaseElement::update(dt);
  if (!world) return;
  // onTouchDown() turns the motor off, so nothing but the slider's limits would hold an open board
  // during a drag. This soft spring ties the driver to a ground point at its rest height, with the
  // open travel as its length. It is made once per drag, and onTouchUp() destroys it.
  if (state == 1 && dragging && !holdSpring) {
    Box2DCompat::DistanceJointDef spring;
    spring.bodyA = groundBody;
    spring.bodyB = driverBody;
    spring.localAnchorA = b2Vec2(kHoldAnchorX / kPixelsPerMeter, (-kDriverTop - screen().offset.y) / kPixelsPerMeter);
    spring.length = kSliderLimit;
    spring.frequencyHz = kHoldHz;
    spring.dampingRatio = kHoldDamping;
    holdSpring = Box2DCompat::createDistanceJoint(world.get(), spring);
  }
  if (holdSpring) Box2DCompat::updateSpring(holdSpring, kHoldHz, kHoldDamping);
  // One fixed step per update, whatever dt is: the board's speed follows the update rate, and a
  // long frame does not upset the simulation.
  world->Step(kStep, PhysicsUnits::kVelocityIterations, PhysicsUnits::kPositionIterations);

  const float driverY = driverBody->GetPosition().y * kPixelsPerMeter;
  // Put in the rest height, -kDriverTop - offset.y, and y becomes -kTravel - offset.y, the closed
  // place; kTravel further down it is -offset.y, the open one.
  board->y = driverY - kTravel + kDriverTop;
  // Measured from the rest position, so that a tall screen opens it fully too.
  openness_ = std::max(0.0f, (driverY + kDriverTop + screen().offset.y) / kTravel);
  // A board pulled past its open place has an openness above 1, which must not darken the screen
  // further.
  if (overlay) overlay->ownColor = {0, 0, 0, kOverlayAlpha * std::min(1.0f, openness_)};
  updateLeaves();
  takeDecodedContent();
}

void PromoBanner::updateLeaves() {
  // Two thresholds keep one opening from counting twice: the flag is set above kLeavesAbove and
  // cleared below kRotateBelow, so a board swinging between them starts nothing. The flag is also
  // kept in the pause menu, where no leaves fall, because the rotation depends on it.
  if (!leavesShown && openness_ > kLeavesAbove) {
    leavesShown = true;
    if (frontLayer && backLayer) {
      const int32_t first = makeImageId(kMenuAtlas, kFirstLeafQuad), last = makeImageId(kMenuAtlas, kLastLeafQuad);
      const float centre = screen().designSize.x / 2;
      auto* front = LeavesDownFrontParticles::initWithImages(first, last);
      front->x = centre;
      front->y = kFrontLeavesY - screen().offset.y;
      front->delegate = this;
      frontLayer->addChild(front);
      front->startSystemWithParticles(LeavesDownFrontParticles::kCount);
      auto* back = LeavesDownBackParticles::initWithImages(first, last);
      back->x = centre;
      back->y = kBackLeavesY - screen().offset.y;
      back->delegate = this;
      backLayer->addChild(back);
      back->startSystemWithParticles(LeavesDownBackParticles::kCount);
    }
  } else if (leavesShown && openness_ < kRotateBelow) {
    // A full cycle: the next weighted banner waits behind the closed board.
    leavesShown = false;
    slider->SetLimits(0, kSliderLimit);
    if (!loader_.isRunning()) {
      curtainSystem->rotateToNextWeighted();
      startNextContent();
    }
  }
}

void PromoBanner::openAutomatically() { open(method ? method : "auto"); }

// The board only begins to move here; update() carries it down. The method is kept just long
// enough for reportShow() to log it, then cleared so the next opening does not inherit it.
void PromoBanner::open(const char* how) {
  if (delegate) delegate->onPromoBannerOpened();
  closed = false;
  slider->SetMotorSpeed(kMotorSpeed);
  slider->EnableMotor(true);
  slider->SetLimits(0, kSliderLimit);
  if (overlay) overlay->setTouchMode(kTouchable, true);
  state = 1;
  method = how;
  trace(std::string("opened ") + how);
  reportShow();
  method = nullptr;
}

// The board rises over the next updates, not in this call. The slider's limit is left as it is;
// updateLeaves() resets it once the board is nearly shut.
void PromoBanner::close() {
  if (delegate) delegate->onPromoBannerClosed();
  closed = true;
  slider->SetMotorSpeed(-kMotorSpeed);
  slider->EnableMotor(true);
  if (overlay) overlay->setTouchMode(kTouchable, false);
  state = 0;
  trace("closed");
  // A close is never reported: the next show names its own way.
  method = nullptr;
}

void PromoBanner::trace(const std::string& what) const {
  RoadTrace::line("promo banner " + std::to_string(location) + " " + what);
}

void PromoBanner::checkForceShow() {
  if (!curtainSystem || !curtainSystem->shouldForceShow()) return;
  // Raised only around open(), because logReport() reads it while the opening is logged.
  forcedShow = true;
  open("auto");
  forcedShow = false;
  curtainSystem->markForceShown();
}

bool PromoBanner::severalBanners() const { return curtainSystem && curtainSystem->hasSeveralAcceptedBanners(); }

void PromoBanner::enableArrows(bool enabled) {
  for (Button* arrow : {nextButton, prevButton}) {
    if (arrow) arrow->setEnabled(enabled);
  }
}

void PromoBanner::onBannersChanged(bool several) { enableArrows(several); }

void PromoBanner::onButtonPressed(int32_t buttonId) {
  switch (buttonId) {
    case kLink: {
      BaseBanner* banner = shownBanner;
      if (!banner) return;
      followBannerLink(banner->url, "promo banner", [this](const std::string& link) {
        if (delegate) delegate->onPromoBannerLink(link);
      });
      reportPress();
      return;  // the banner's own button makes no tap sound
    }
    case kDefault:
      reportPress();
      QvNative::ApplicationFunctionality::openAppStoreProduct(
          QvString::createWithStdString(QvF::AppConfiguration::instance().storeAppId));
      break;
    case kClose:
    case kHook:
    case kDarkArea:
      // These three controls toggle the board by the closed flag, which changes at the press and
      // not when the movement ends; a second press turns a moving board round.
      if (butterfly && butterfly->isPerched()) butterfly->flyAway();
      if (closed) {
        // The rope is named as the way of opening; with no method set, openAutomatically() reports
        // "auto".
        method = buttonId == kHook ? "rope" : method;
        openAutomatically();
      } else {
        close();
      }
      break;
    case kNext:
    case kPrevious:
      // Presses are ignored while a picture is loading, so the selection cannot run ahead of what
      // the loader brings; the tap still sounds.
      if (!loader_.isRunning() && severalBanners()) {
        if (buttonId == kNext) curtainSystem->selectNextBanner();
        else curtainSystem->selectPreviousBanner();
        startNextContent();
        method = buttonId == kNext ? "button_next" : "button_prev";
        // Logged after the start, so that reportedBanner() can give the banner being loaded and
        // not the old one.
        reportShow();
        method = nullptr;
      }
      break;
    default: return;
  }
  playTapSound();
}

void PromoBanner::playTapSound() {
  const int32_t sound = QvF::Random::uniform(2) == 0 ? StartHubParts::kTapSound : StartHubParts::kTapSound2;
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(sound, 0, 1);
}

bool PromoBanner::onTouchDown(float touchX, float touchY, int32_t touchIndex) {
  // The hook is asked before the children. With the motor off the rope can move the driver, and an
  // open board gets room for a pull past its usual limit.
  if (hook && hook->onTouchDown(touchX, touchY, touchIndex)) {
    slider->EnableMotor(false);
    dragging = true;
    if (state == 1) slider->SetLimits(0, kPulledLimit);
    return true;
  }
  return BaseElement::onTouchDown(touchX, touchY, touchIndex);
}

bool PromoBanner::onTouchMove(float touchX, float touchY, int32_t touchIndex) {
  if (hook) hook->onTouchMove(touchX, touchY, touchIndex);
  return BaseElement::onTouchMove(touchX, touchY, touchIndex);
}

bool PromoBanner::onTouchUp(float touchX, float touchY, int32_t touchIndex) {
  if (hook && hook->onTouchUp(touchX, touchY, touchIndex)) {
    // The motor runs on with the speed open() or close() last set, so a released board heads for
    // the side it was meant for. The spring goes with the drag and its pointer is cleared, which
    // lets update() make a new one.
    slider->EnableMotor(true);
    if (holdSpring) world->DestroyJoint(holdSpring);
    holdSpring = nullptr;
    dragging = false;
    return true;
  }
  return BaseElement::onTouchUp(touchX, touchY, touchIndex);
}

void PromoBanner::particlesFinished(ParticlesSystem* system) {
  if (system) system->markForRemoval();
}

// ---- Butterfly ----

void PromoBanner::addButterfly() {
  if (!hook || butterfly) return;
  butterfly = Butterfly::create()->initWithBanner(this);
  if (!butterfly) return;
  addChild(butterfly);
  updateButterfly();
}

bool PromoBanner::updateButterfly() {
  // Each call turns the butterfly between perched and flying off, but only at a closed board. True
  // means it has just been told to land.
  if (!closed || !butterfly) return false;
  if (!butterfly->isPerched()) {
    butterfly->land();
    return true;
  }
  butterfly->flyAway();
  return false;
}

// ---- Reports ----

void PromoBanner::reportShow() {
  // Without a banner nothing is counted, but the event is still logged, with banner_id -1.
  if (reportedBanner()) ProgressPrefs::incrementInt(BANNER_TIMES_SHOWN);
  logReport(location == kPauseMenu ? "PAUSEMENU_BANNER_SHOWN" : "MMENU_BANNER_SHOWN");
}

void PromoBanner::reportPress() {
  if (reportedBanner()) ProgressPrefs::incrementInt(BANNER_TIMES_CLICKED);
  logReport(location == kPauseMenu ? "PAUSEMENU_BANNER_PRESSED" : "MMENU_BANNER_PRESSED");
}

BaseBanner* PromoBanner::reportedBanner() const {
  // A banner still loading comes first, since it is about to replace the one shown; then the shown
  // one, and behind a default picture the system's current one.
  if (loader_.isRunning()) return loader_.banner();
  if (shownBanner) return shownBanner;
  return curtainSystem ? curtainSystem->getCurrentBanner() : nullptr;
}

void PromoBanner::logReport(const char* event) {
  const std::string name = event;
  const BaseBanner* banner = reportedBanner();
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [&](QvDictionary* params) {
    putInt(params, "banner_id", banner ? banner->id : -1);
    if (name == "MMENU_BANNER_SHOWN") putInt(params, "forced", forcedShow ? 1 : 0);
    if (name == "PAUSEMENU_BANNER_SHOWN") putText(params, "method", method ? method : "");
    if (location == kPauseMenu) {
      putText(params, "level_mission", delegate ? delegate->promoLevelMission() : std::string());
      putText(params, "ad_type", "regular");
    }
  });
}

void PromoBanner::dealloc() {
  if (curtainSystem) {
    // The system is not owned here, so it must forget this delegate and its filter before they are
    // gone.
    curtainSystem->delegate = nullptr;
    curtainSystem->setFilter(nullptr);
  }
  qvClear(shownBanner);
  // Rope and hook are also children, which BaseElement::dealloc() handles after the world is gone;
  // they have to let go of it first.
  if (rope) rope->leaveLevel();
  if (hook) {
    // A drag cut short by the banner going: its body goes with the world, never after it.
    hook->dropDragger();
    hook->destroyBody();
    hook->world = nullptr;
  }
  // The world destroys its joints itself, so these pointers are cleared and not destroyed one by
  // one.
  holdSpring = nullptr;
  slider = nullptr;
  world.reset();
  BaseElement::dealloc();
}
