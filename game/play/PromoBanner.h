#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "game/ads/BannerPictureLoader.h"
#include "game/ads/CurtainBannerSystem.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ParticleSystemDelegate.h"

class BaseBanner;
class Butterfly;
class Button;
class HookButton;
class Rope;
class RectangleElement;
class Texture2D;

// Who hears what the promo banner does: the main menu and the level controller.
class PromoBannerDelegate {
 public:
  virtual ~PromoBannerDelegate() = default;
  // A link inside the game ("lk:cartoons", "lk:blueshop", ...).
  virtual void onPromoBannerLink(const std::string&) {}
  virtual void onPromoBannerOpened() {}
  virtual void onPromoBannerClosed() {}
  // The pause menu's reports name the level being played ("<level>_<mode>").
  virtual std::string promoLevelMission() const { return {}; }
};

// The curtain banner of the main menu (location 0) and of the pause menu (1): a board hanging
// above the screen on a physical slider, with a hook dangling from it on a rope. Pulling the
// hook, its button or the game itself opens it over a dark overlay; it shows the current banner
// of its location's curtain system. Its physics runs in a small world of its own, one fixed step
// per frame; the board's position, not its state, drives the overlay, the leaves and the turn to
// the next banner.
class PromoBanner : public BaseElement, public ButtonDelegate, public ParticleSystemDelegate,
                    public CurtainBannerSystemDelegate {
 public:
  enum ButtonId : int32_t { kLink = 0, kDefault = 1, kClose = 2, kHook = 3, kDarkArea = 4, kNext = 5, kPrevious = 6 };
  static constexpr int32_t kMainMenu = 0, kPauseMenu = 1;
  static constexpr int32_t kAtlas = 219, kDefaultPicture = 220, kMenuAtlas = 208;
  static constexpr float kTravel = 535;       // pixels from closed to open
  static constexpr float kPullFurther = 100;  // the open board pulled by its hook
  static constexpr float kDriverTop = 23;     // the driver's rest, pixels above the screen
  static constexpr float kMotorSpeed = 10, kMotorForce = 30;
  static constexpr float kOverlayAlpha = 0.7f;
  static constexpr float kLeavesAbove = 0.6f, kRotateBelow = 0.1f;

  // Null without a curtain system for the location, and in the pause menu when no banner passes
  // the filter (the system then keeps no filter).
  static PromoBanner* create(int32_t location, CurtainBannerSystem::Filter filter, PromoBannerDelegate* delegate);

  bool isClosed() const { return closed; }
  // Opens with the method already chosen, "auto" by default, and reports the show.
  void openAutomatically();
  void close();
  // Opens the curtain system's forced campaign once.
  void checkForceShow();
  void addButterfly();
  // With the board closed, a butterfly away lands (true) and a perched one flies off.
  bool updateButterfly();

  void update(float dt) override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchMove(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchUp(float touchX, float touchY, int32_t touchIndex) override;
  void dealloc() override;

  void onButtonPressed(int32_t buttonId) override;
  void particlesFinished(ParticlesSystem* system) override;
  void onBannersChanged(bool several) override;

  // For the menu, the debug sheets and tests.
  float openness() const { return openness_; }
  float boardY() const;
  bool isBuildingContent() const { return loader_.isRunning(); }
  bool areLeavesShown() const { return leavesShown; }
  BaseElement* getBoard() const { return board; }
  BaseElement* getContent() const { return content; }
  HookButton* getHook() const { return hook; }
  Butterfly* getButterfly() const { return butterfly; }
  Rope* getRope() const { return rope; }
  b2PrismaticJoint* getSlider() const { return slider; }
  // The banner the content shows (null: the default picture).
  BaseBanner* getShownBanner() const { return shownBanner; }

 private:
  bool initWithLocation(int32_t location, CurtainBannerSystem::Filter accepts, PromoBannerDelegate* listener);
  void buildBoard();
  bool buildPhysics();
  // The content for the banner and its picture (either may be null: the default picture).
  BaseElement* buildContent(BaseBanner* banner, Texture2D* picture);
  void placeContent(BaseElement* replacement, BaseBanner* banner);
  // The next content: its picture decodes away from the main thread, the rest is built here.
  void startNextContent();
  void takeDecodedContent();
  void open(const char* how);
  void updateLeaves();
  void reportShow();
  void reportPress();
  void logReport(const char* event);
  // The banner the reports name: the one coming in, else the one shown, else the curtain
  // system's current one.
  BaseBanner* reportedBanner() const;
  void playTapSound();
  // "promo banner LOCATION WHAT" in the road trace.
  void trace(const std::string& what) const;
  bool severalBanners() const;
  void enableArrows(bool enabled);

  CurtainBannerSystem* curtainSystem = nullptr;
  CurtainBannerSystem::Filter filter;
  PromoBannerDelegate* delegate = nullptr;
  int32_t location = kMainMenu;
  RectangleElement* overlay = nullptr;
  BaseElement* backLayer = nullptr;
  BaseElement* frontLayer = nullptr;
  BaseElement* board = nullptr;
  BaseElement* contentSlot = nullptr;
  BaseElement* content = nullptr;
  BaseBanner* shownBanner = nullptr;  // retained
  Button* nextButton = nullptr;
  Button* prevButton = nullptr;
  bool closed = true;
  int32_t state = 0;  // 0 closed or closing, 1 open or opening
  bool dragging = false;
  bool leavesShown = false;
  bool forcedShow = false;  // the show being reported is the forced campaign's
  float openness_ = 0;
  const char* method = nullptr;  // what opened, closed or paged it, while it is reported

  std::unique_ptr<b2World> world;
  b2Body* groundBody = nullptr;
  b2Body* driverBody = nullptr;
  b2PrismaticJoint* slider = nullptr;
  b2DistanceJoint* holdSpring = nullptr;
  HookButton* hook = nullptr;
  Rope* rope = nullptr;
  Butterfly* butterfly = nullptr;
  BannerPictureLoader loader_;
};
