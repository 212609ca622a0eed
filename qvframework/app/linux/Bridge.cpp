#include "qvframework/app/linux/Bridge.h"

#include <cstdarg>
#include <string>

#include "platform/LocalNotifications.h"

#include "qvframework/app/Application.h"
#include "qvframework/app/linux/InputManager.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace QvF {
namespace Linux {
namespace {

std::FILE* traceStream = nullptr;
LocalNotificationHandler notificationHandler;

__attribute__((format(printf, 1, 2))) void trace(const char* format, ...) {
  if (!traceStream) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(traceStream, format, arguments);
  va_end(arguments);
  std::fputc('\n', traceStream);
  std::fflush(traceStream);
}

// The position the tree will see, for the trace only: the input manager does the real
// conversion (and may drop the touch).
void traceTouch(const char* phase, int32_t touchId, float x, float y) {
  if (!traceStream) return;
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  trace("touch %s %d %g %g", phase, touchId, x / screen.scale.x - screen.offset.x,
        y / screen.scale.y - screen.offset.y);
}

using TouchCall = void (QvF::InputManager::*)(int32_t, float, float);

void forwardTouch(const char* phase, TouchCall call, int32_t touchId, float x, float y) {
  traceTouch(phase, touchId, x, y);
  (InputManager::instance().*call)(touchId, x, y);
}

Application* app() { return Application::instance(); }

}  // namespace

void setTraceStream(std::FILE* stream) { traceStream = stream; }

void applicationStart(float width, float height) {
  trace("start %g %g", width, height);
  app()->onApplicationDidFinishLaunching(width, height);
}

void applicationUpdate(float dt) {
  trace("update %g", dt);
  app()->update(dt);
}

void applicationDraw() {
  trace("draw");
  app()->draw();
}

void applicationResize(float width, float height) {
  trace("resize %g %g", width, height);
  app()->resize(width, height);
}

void applicationWillResignActive() {
  trace("resign");
  app()->applicationWillResignActive();
}

void applicationDidEnterBackground() {
  trace("background");
  app()->onApplicationDidEnterBackground();
}

void applicationWillEnterForeground() {
  trace("foreground");
  app()->onApplicationWillEnterForeground();
}

void applicationDidBecomeActive() {
  trace("become");
  app()->applicationDidBecomeActive();
}

void applicationWillTerminate() {
  trace("terminate");
  app()->applicationWillTerminate();
}

void applicationDidReceiveMemoryWarning() {
  trace("memwarn");
  app()->onMemoryWarning();
}

void applicationSignificantTimeChange() {
  trace("timechange");
  app()->onSignificantTimeChange();
}

void setLocalNotificationHandler(LocalNotificationHandler handler) { notificationHandler = std::move(handler); }

void applicationDidReceiveLocalNotification(const Platform::LocalNotification& notification) {
  std::string kinds;
  for (const auto& entry : notification.userInfo) kinds += " " + entry.first;
  trace("notification%s", kinds.c_str());
  if (notificationHandler) notificationHandler(notification);
}

void touchBegan(int32_t touchId, float x, float y) {
  forwardTouch("down", &QvF::InputManager::touchBegan, touchId, x, y);
}

void touchMoved(int32_t touchId, float x, float y) {
  forwardTouch("move", &QvF::InputManager::touchMoved, touchId, x, y);
}

void touchEnded(int32_t touchId, float x, float y) {
  forwardTouch("up", &QvF::InputManager::touchEnded, touchId, x, y);
}

void touchCancelled(int32_t touchId, float x, float y) {
  forwardTouch("cancel", &QvF::InputManager::touchCancelled, touchId, x, y);
}

bool backKeyPressed() {
  const bool taken = app()->backKeyPressed();
  trace("back: %s", taken ? "taken" : "not taken");
  return taken;
}

}  // namespace Linux
}  // namespace QvF
