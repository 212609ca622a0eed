#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Platform {
struct LocalNotification;
}

namespace QvF {
class ApplicationDelegate;
}

// The host's only way into the engine: each function applies one event to
// QvF::Application::instance() (touches go through the input manager). With a trace stream
// set, every call is also written there as one line, touches in design coordinates.
namespace QvF {
namespace Linux {

void setTraceStream(std::FILE* stream);

void applicationStart(float width, float height);
void applicationUpdate(float dt);
void applicationDraw();
void applicationResize(float width, float height);
void applicationWillResignActive();
void applicationDidEnterBackground();
void applicationWillEnterForeground();
void applicationDidBecomeActive();
void applicationWillTerminate();
void applicationDidReceiveMemoryWarning();
void applicationSignificantTimeChange();

// The calls the game answers itself go to the delegate the program installs (not owned).
void setApplicationDelegate(ApplicationDelegate* delegate);
// The address goes to the delegate; false when nothing took it.
bool applicationOpenUrl(const std::string& url);
void applicationDidRegisterUserNotificationSettings(int32_t types);
void applicationDidRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken);
void applicationDidFailToRegisterForRemoteNotifications(const std::string& error);
void applicationDidReceiveRemoteNotification(const std::string& payload);
// Hands the delegate what the push service answered since the last call, each by its call above.
void deliverPushServiceAnswers();
void applicationDidReceiveLocalNotification(const Platform::LocalNotification& notification);
// The delegate's mask; portrait only without one.
int32_t supportedInterfaceOrientations();

// Positions in pixels of the drawable.
void touchBegan(int32_t touchId, float x, float y);
void touchMoved(int32_t touchId, float x, float y);
void touchEnded(int32_t touchId, float x, float y);
void touchCancelled(int32_t touchId, float x, float y);

}  // namespace Linux
}  // namespace QvF
