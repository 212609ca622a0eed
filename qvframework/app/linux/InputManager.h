#pragma once

#include "qvframework/app/InputManager.h"

namespace QvF {
namespace Linux {

class GLView;

// The input manager of this platform: forgetting touches is the GL view's business, and there
// is no accelerometer, so its sample stays 0.
class InputManager : public QvF::InputManager {
 public:
  static InputManager& instance();

  void cancelAllTouches() override;
  void startAccelerometer(float) override {}
  void stopAccelerometer() override {}

  void setView(GLView* view) { view_ = view; }

 private:
  GLView* view_ = nullptr;
};

}  // namespace Linux
}  // namespace QvF
