#pragma once

#include <cstdint>
#include <string>

#include "qvframework/core/Vector.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class Popup;

// What the owner of a popup hears from it.
class PopupDelegate {
 public:
  virtual ~PopupDelegate() = default;
  // The hide animation has finished; the popup is about to leave the scene.
  virtual void popupClosed(Popup* popup) = 0;
  // The close button (id 0) was pressed, or the back key closed the popup; it hides next.
  virtual void popupClosePressed(Popup* popup) = 0;
  // Any other button; the popup stays open and the delegate decides what follows.
  virtual void popupCustomButtonPressed(Popup* popup, int32_t buttonId) = 0;
};

// The base of every modal dialog box: it scales in and out, swallows every touch offered to it
// while modal, keeps its children from touches while it animates, answers the back key by its
// mode and reports its buttons to one delegate. Its buttons report to it as their delegate.
class Popup : public BaseElement, public TimelineDelegate, public ButtonDelegate {
 public:
  enum BackKeyMode : int32_t { kBackKeyCloses = 0, kBackKeySwallowed = 1, kBackKeyPassedOn = 2 };
  static constexpr float kShowDuration = 0.6f;
  static constexpr float kHideDuration = 0.3f;

  static Popup* create();

  virtual void createShowTimeline();
  virtual void createHideTimeline();
  virtual void playShowTimeline();
  virtual void playHideTimeline();
  // As wide as the middle piece, height high: the top and bottom pieces at the ends and the
  // tiled middle piece filling the space between them.
  virtual Popup* initWithFrameImages(int32_t topImageId, int32_t middleImageId, int32_t bottomImageId, float frameHeight);
  // The size of the atlas quad the image id names (0 x 0 when it is not loaded).
  virtual Popup* initWithQuadSize(int32_t imageId);
  virtual Popup* initWithSize(Vector size);
  void timelineFinished(Timeline* timeline) override;
  void onButtonPressed(int32_t buttonId) override;
  virtual void show();
  virtual void hide();
  // Leaves without the hide animation, for an owner that goes away at once: disabled (hidden and
  // no longer updated) and its closing traced.
  void closeAtOnce();

  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;

  // Adds the popup to the topmost view of the application's root and plays the show animation.
  void showInCurrentView();
  // The element's name, else "Popup": how the trace and test scripts call it.
  std::string roadName() const;
  // Child 0, where subclasses put their texts, images and buttons.
  BaseElement* getContent() const { return getChild(0); }

  bool modal = false;
  bool inTransition = false;
  int32_t backKeyMode = kBackKeyCloses;
  PopupDelegate* delegate = nullptr;  // not retained
  int32_t showTimelineIndex = 0;
  int32_t hideTimelineIndex = 1;

 protected:
  // Size, centre anchor, the content, both timelines; modal and animating.
  void initCommon(Vector size);

 private:
  bool timelineExistsAndPlays(int32_t index) const;

  // The last button pressed, which the trace names when the popup closes.
  int32_t lastButtonId = 0;
  // The closing is traced once, however the popup leaves.
  bool closeTraced = false;
  void traceClosed();
};
