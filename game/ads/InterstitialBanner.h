#pragma once

#include <cstdint>

#include "qvframework/core/Vector.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/TimelineDelegate.h"

class BaseBanner;
class Button;
class InterstitialBanner;

// The listener of a full-screen own banner: the main menu and the level controller. It also
// makes the banner's two buttons (their ids and delegate are set by the banner).
class InterstitialBannerDelegate {
 public:
  virtual ~InterstitialBannerDelegate() = default;
  // The picture or the action button was pressed.
  virtual void onInterstitialBannerPressed(InterstitialBanner*) {}
  virtual void onInterstitialBannerClosePressed(InterstitialBanner*) {}
  // The show animation ended.
  virtual void onInterstitialBannerShown(InterstitialBanner*) {}
  // The hide animation ended; the banner leaves its parent right after.
  virtual void onInterstitialBannerHidden(InterstitialBanner*) {}
  virtual Button* createActionButton(const BaseBanner* banner) = 0;
  virtual Button* createCloseButton(const BaseBanner* banner) = 0;
};

// How much the banner's picture is scaled on a screen: by width or by height, depending on the
// screen's height-to-width band (below 4:3 width, up to 14:9 height, up to 16:9 width, beyond
// height), so that the picture's art made for each band fills it.
float interstitialPictureScale(Vector screenPixels, Vector screenDesign, Vector picture);

// The full-screen own banner, covering the whole real screen. It grows in over 0.5 s; a tap
// anywhere outside its two buttons counts as the action button; the close button or the back
// key shrinks it away over 0.5 s, after which it leaves its parent.
class InterstitialBanner : public RectangleElement, public ButtonDelegate, public TimelineDelegate {
 public:
  static constexpr int32_t kCloseButton = 0;
  static constexpr int32_t kActionButton = 1;
  static constexpr int32_t kShowTimeline = 0;
  static constexpr int32_t kHideTimeline = 1;
  // The longest step one frame advances it, so a slow first frame still shows the animation.
  static constexpr float kMaxStep = 0.032f;

  // Null without a banner or a picture that can be shown.
  static InterstitialBanner* createWithBanner(BaseBanner* banner, InterstitialBannerDelegate* delegate);
  void dealloc() override;

  const BaseBanner* banner() const { return banner_; }

  void update(float dt) override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  void onButtonPressed(int32_t buttonId) override;
  void timelineFinished(Timeline* timeline) override;

 private:
  bool initWithBanner(BaseBanner* banner, InterstitialBannerDelegate* delegate);
  void addTimelines();
  void addButton(Button* button, int32_t id, int8_t anchor, float offsetY);

  BaseBanner* banner_ = nullptr;  // retained
  InterstitialBannerDelegate* delegate_ = nullptr;
  bool closing_ = false;
};
