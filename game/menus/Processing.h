#pragma once

#include <cstdint>

#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/TimelineDelegate.h"

// Hears a tap on the busy overlay.
class ProcessingDelegate {
 public:
  virtual ~ProcessingDelegate() = default;
  virtual void onProcessingTapped() = 0;
};

// The modal busy overlay: a full-screen shade that fades in (timeline 0) and out (timeline 1)
// and swallows every touch. One overlay at a time is the current one.
class Processing : public RectangleElement, public TimelineDelegate {
 public:
  static constexpr float kShownAlpha = 0.7f;

  // Adds a freshly created overlay to the topmost view, fades it in and makes it current; the
  // caller's reference passes to the view.
  static void show(Processing* overlay);
  // The current overlay fades out; it stays current until it is destroyed.
  static void hide();
  static bool isShown();
  static Processing* current();

  virtual Processing* initWithDelegate(ProcessingDelegate* newDelegate);
  void dealloc() override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;

  ProcessingDelegate* delegate = nullptr;  // not retained
};

// The engine's plain overlay.
class BProcessing : public Processing {
 public:
  void timelineFinished(Timeline*) override {}
};

// The game's overlay: the shade, a spinning wheel and the waiting text (string 19); it leaves
// its parent when it has faded out.
class Krel2Processing : public Processing {
 public:
  static constexpr int32_t kAssets = 218;

  Processing* initWithDelegate(ProcessingDelegate* newDelegate) override;
  void timelineFinished(Timeline* timeline) override;
};

// Counts the requests for the overlay: the first shows it, the last release fades it out.
class Krel2ProcessingSupervisor : public ProcessingDelegate {
 public:
  static Krel2ProcessingSupervisor& instance();
  void show();
  void hide();
  bool isShown() const;
  void onProcessingTapped() override {}
  int32_t count() const { return counter_; }

 private:
  int32_t counter_ = 0;
};
