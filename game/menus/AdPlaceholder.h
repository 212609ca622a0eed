#pragma once

#include <cstdint>
#include <functional>

#include "platform/AdNetworks.h"
#include "qvframework/core/TimerQueue.h"
#include "qvframework/ui/ButtonDelegate.h"

class BaseElement;
class Text;

// The full-screen placeholder of a network ad, drawn over every screen: the served creative
// (a tap on it is a click), "Advertisement", a countdown on the engine clock (5 s, or the ad's own
// time: a native ad's page shows 3 s) and a close button. It closes by itself when the countdown ends, early by its close button. The root
// controller draws it last and hands it the touches first while it shows.
class AdPlaceholder : public Platform::Ads::FullScreenPresenter, public ButtonDelegate {
 public:
  static constexpr double kSeconds = 5.0;
  static AdPlaceholder& instance();

  bool present(const Platform::Ads::FullScreenAd& ad, std::function<void()> clicked,
               std::function<void(bool early)> closed) override;
  bool isShown() const { return screen_ != nullptr; }
  // What it draws while shown (tests look into it); null otherwise.
  BaseElement* shownScreen() const { return screen_; }
  void update(float dt);
  void draw();
  // Whether it took the touch (every touch while it shows).
  bool onTouchDown(float x, float y, int32_t touchIndex);
  bool onTouchUp(float x, float y, int32_t touchIndex);
  bool onTouchMove(float x, float y, int32_t touchIndex);
  void onButtonPressed(int32_t buttonId) override;

  // The script's "ads skip|click|close": the next video closes at once (skipped); a tap on the
  // creative; the close button.
  void skipNextVideo() { skipNextVideo_ = true; }
  void click();
  void close(bool early);

 private:
  BaseElement* screen_ = nullptr;  // retained while shown
  Text* countdown_ = nullptr;      // in screen_
  double shownAt_ = 0;
  double seconds_ = kSeconds;
  int32_t secondsShown_ = -1;
  bool skipNow_ = false;
  bool skipNextVideo_ = false;
  QvF::TimerQueue::TimerId timer_ = 0;
  std::function<void()> clicked_;
  std::function<void(bool)> closed_;
};
