/*
 * Passes the host's events on to the engine: run and life cycle events go to the Application,
 * touches to the InputManager, and links, notifications and the orientation question to the
 * installed ApplicationDelegate. The delegate pointer is the state kept here; while it is null,
 * those calls do nothing or give a default answer. Life cycle and touch events are traced before
 * they are passed on, so their line stands ahead of what the engine writes while handling them.
 * Where the line reports a result, it follows the call.
 */
#include "qvframework/app/linux/Bridge.h"

#include <cstdarg>
#include <string>

#include "platform/LocalNotifications.h"
#include "platform/RemoteNotifications.h"

#include "qvframework/app/Application.h"
#include "qvframework/app/ApplicationDelegate.h"
#include "qvframework/app/linux/InputManager.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace QvF {
namespace Linux {
namespace {

// Null until setApplicationDelegate is called, and not owned, so the delegate has to outlive its
// use here or be replaced by null first.
ApplicationDelegate* applicationDelegate = nullptr;

// The attribute lets the compiler check the arguments against the format, as it does for printf.
__attribute__((format(printf, 1, 2))) void trace(const char* format, ...) {
  if (!RoadTrace::isOn()) return;
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // vsnprintf returns the length the whole text needs without its terminator, so 1023 still fits
  // the buffer and 1024 does not.
  if (length < static_cast<int>(sizeof text)) {
    RoadTrace::line(text);
    return;
  }
  // A long line (a push payload, an address) is formatted again at its full length.
  std::string whole(static_cast<std::size_t>(length) + 1, '\0');
  // The first vsnprintf used up the argument list, so it has to be started again before a second
  // pass.
  va_start(arguments, format);
  std::vsnprintf(whole.data(), whole.size(), format, arguments);
  va_end(arguments);
  // The extra character was room for the terminator that vsnprintf writes; a text of 1500
  // characters is formatted into 1501 and cut back to 1500.
  whole.pop_back();
  RoadTrace::line(whole);
}

// The position the tree will see, for the trace only: the input manager does the real
// conversion (and may drop the touch).
void traceTouch(const char* phase, int32_t touchId, float x, float y) {
  if (!RoadTrace::isOn()) return;
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  // Divides by the scale first and then takes off the offset: pixel 300 at scale 2 with offset 10
  // is traced as 140.
  trace("touch %s %d %g %g", phase, touchId, x / screen.scale.x - screen.offset.x,
        y / screen.scale.y - screen.offset.y);
}

using TouchCall = void (QvF::InputManager::*)(int32_t, float, float);

// The member pointer picks the handler, so the four touch functions share one path. The handler
// gets the untouched pixel position, not the converted one in the trace.
void forwardTouch(const char* phase, TouchCall call, int32_t touchId, float x, float y) {
  traceTouch(phase, touchId, x, y);
  (InputManager::instance().*call)(touchId, x, y);
}

// The callers use the result without a check, so an Application has to exist before the host sends
// its first event.
Application* app() { return Application::instance(); }

}  // namespace

void setTraceStream(std::FILE* stream) { RoadTrace::setStream(stream); }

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

void setApplicationDelegate(ApplicationDelegate* delegate) { applicationDelegate = delegate; }

bool applicationOpenUrl(const std::string& url) {
  // Asked before tracing, because the line names the outcome. Without a delegate the address
  // counts as not taken.
  const bool taken = applicationDelegate && applicationDelegate->openUrl(url, "");
  trace("open-url %s: %s", url.c_str(), taken ? "taken" : "not taken");
  return taken;
}

void applicationDidRegisterUserNotificationSettings(int32_t types) {
  trace("notification-settings %d", types);
  if (applicationDelegate) applicationDelegate->didRegisterUserNotificationSettings(types);
}

void applicationDidRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken) {
  // Only the token's length goes into the trace; the bytes go to the delegate alone.
  trace("push-token %zu bytes", deviceToken.size());
  if (applicationDelegate) applicationDelegate->didRegisterForRemoteNotifications(deviceToken);
}

void applicationDidFailToRegisterForRemoteNotifications(const std::string& error) {
  trace("push-token failed");
  if (applicationDelegate) applicationDelegate->didFailToRegisterForRemoteNotifications(error);
}

void applicationDidReceiveRemoteNotification(const std::string& payload) {
  trace("push %s", payload.c_str());
  if (applicationDelegate) applicationDelegate->didReceiveRemoteNotification(payload);
}

// Routes each answer through the public functions above, so it is traced and checked for a
// delegate just like a direct call. A new Answer::Kind needs its own case here, or its answers are
// dropped.
void deliverPushServiceAnswers() {
  using Answer = Platform::RemoteNotificationAnswer;
  for (const Answer& answer : Platform::takeRemoteNotificationAnswers()) {
    switch (answer.kind) {
      case Answer::Kind::SettingsRegistered: applicationDidRegisterUserNotificationSettings(answer.types); break;
      case Answer::Kind::TokenReceived: applicationDidRegisterForRemoteNotifications(answer.token); break;
      case Answer::Kind::RegistrationFailed: applicationDidFailToRegisterForRemoteNotifications(answer.error); break;
    }
  }
}

void applicationDidReceiveLocalNotification(const Platform::LocalNotification& notification) {
  std::string kinds;
  // Each key brings its own leading space: keys a and b give "notification a b", and an empty
  // userInfo gives plain "notification".
  for (const auto& entry : notification.userInfo) kinds += " " + entry.first;
  trace("notification%s", kinds.c_str());
  if (applicationDelegate) applicationDelegate->didReceiveLocalNotification(notification);
}

int32_t supportedInterfaceOrientations() {
  return applicationDelegate ? applicationDelegate->supportedInterfaceOrientations() : kOrientationPortrait;
}

void touchBegan(int32_t touchId, float x, float y) {
  // The phase words are the ones the script's touch command uses: down, move, up and cancel.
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
  // Traced after the call, since the line and the return value both tell whether the engine used
  // the key.
  const bool taken = app()->backKeyPressed();
  trace("back: %s", taken ? "taken" : "not taken");
  return taken;
}

}  // namespace Linux
}  // namespace QvF
