#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

namespace Platform {
struct LocalNotification;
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

// The application delegate's part for local notifications is the game's: the program hands it
// here, and the host calls it for every notification the system delivers while the game runs.
using LocalNotificationHandler = std::function<void(const Platform::LocalNotification&)>;
void setLocalNotificationHandler(LocalNotificationHandler handler);
void applicationDidReceiveLocalNotification(const Platform::LocalNotification& notification);

// Positions in pixels of the drawable.
void touchBegan(int32_t touchId, float x, float y);
void touchMoved(int32_t touchId, float x, float y);
void touchEnded(int32_t touchId, float x, float y);
void touchCancelled(int32_t touchId, float x, float y);

// The platform's back key (Escape in the window, "back" in a script); whether a screen took it.
bool backKeyPressed();

}  // namespace Linux
}  // namespace QvF
